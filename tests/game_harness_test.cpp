// The harness that lets tools and tests drive the game: key scripts, the key source the keyboard
// tables read, the sound observer, and the light table's work without a GL context.
#include "app/key_script.h"
#include "core/clock.h"
#include "core/keyboard.h"
#include "core/sound.h"
#include "platform/os_services.h"
#include "render/lights.h"
#include "tests/gl_test_context.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Pairs a script text with the events parseKeyScript must yield for it; the name labels the case
// in SCOPED_TRACE output.
struct ScriptCase {
    const char* name;
    const char* text;
    std::vector<KeyEvent> events;
};

// Order matters: events are compared position by position on frame, scancode and down, after the
// sizes are checked to match.
bool sameEvents(const std::vector<KeyEvent>& a, const std::vector<KeyEvent>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].frame != b[i].frame || a[i].scancode != b[i].scancode || a[i].down != b[i].down)
            return false;
    return true;
}

// Covers several events on one frame (their lines keep their order), key names in any letter case,
// trailing comments, CRLF endings and a script with no events at all.
TEST(KeyScript, ReadsEventsInFrameOrder)
{
    const ScriptCase cases[] = {
        {"the game's keys", "1 +RIGHT\n2 +SPACE\n3 +F1\n4 +RCTRL\n5 +LSHIFT\n6 +S\n",
         {{1, SDL_SCANCODE_RIGHT, true}, {2, SDL_SCANCODE_SPACE, true}, {3, SDL_SCANCODE_F1, true},
          {4, SDL_SCANCODE_RCTRL, true}, {5, SDL_SCANCODE_LSHIFT, true}, {6, SDL_SCANCODE_S, true}}},
        {"comments, blanks, spaces and CRLF", "# a walk\n\n  10   +left   # go\r\n20 -LEFT\n",
         {{10, SDL_SCANCODE_LEFT, true}, {20, SDL_SCANCODE_LEFT, false}}},
        {"one frame's lines kept in order", "5 +DOWN\n5 -DOWN\n30 +UP\n",
         {{5, SDL_SCANCODE_DOWN, true}, {5, SDL_SCANCODE_DOWN, false}, {30, SDL_SCANCODE_UP, true}}},
        {"digits, letters and F-keys at both ends", "7 +1\n7 +Q\n7 +0\n7 +9\n7 +a\n7 +Z\n7 +F12\n",
         {{7, SDL_SCANCODE_1, true}, {7, SDL_SCANCODE_Q, true}, {7, SDL_SCANCODE_0, true}, {7, SDL_SCANCODE_9, true},
          {7, SDL_SCANCODE_A, true}, {7, SDL_SCANCODE_Z, true}, {7, SDL_SCANCODE_F12, true}}},
        {"empty script", "# nothing\n", {}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KeyEvent> events;
        std::string error;
        ASSERT_TRUE(parseKeyScript(c.text, events, error)) << error;
        EXPECT_TRUE(sameEvents(events, c.events));
    }
}

TEST(KeyScript, RefusesMalformedLinesNamingThem)
{
    const char* bad[] = {
        "0 +RIGHT",        // frames start at 1
        "-3 +RIGHT",
        "x +RIGHT",
        "5 RIGHT",         // no sign
        "5 +",
        "5 +NOSUCHKEY",
        "5 +RIGHT extra",
        "5",
        "99999999999 +UP",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        // Seeded with one event so the size check below proves a failed parse leaves the caller's
        // vector as it was, rather than clearing it or appending to it.
        std::vector<KeyEvent> events = {{1, SDL_SCANCODE_A, true}};
        std::string error;
        EXPECT_FALSE(parseKeyScript(std::string("1 +UP\n") + line + "\n", events, error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_EQ(events.size(), 1u);  // untouched
    }
    std::vector<KeyEvent> events;
    std::string error;
    // A file that cannot be opened fails too, with the path in the message.
    EXPECT_FALSE(readKeyScript("/nonexistent/keys.txt", events, error));
    EXPECT_NE(error.find("/nonexistent/keys.txt"), std::string::npos);
    // A binary file's bytes come back escaped, never as raw control codes for the terminal.
    EXPECT_FALSE(parseKeyScript(std::string("5 +\x1b[2J\x01\\\xff\n"), events, error));
    // The unknown key is echoed with each non-printing byte, and the backslash, written as a \x
    // escape, followed by the list of valid key names.
    EXPECT_EQ(error.rfind("key script line 1: unknown key \"\\x1b[2J\\x01\\x5c\\xff\" (key names: ", 0), 0u) << error;
}

// Frames may repeat but never decrease; the message names the offending line and the earlier line
// whose frame it undercuts.
TEST(KeyScript, RefusesAFrameThatGoesBackNamingBothLines)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"20 +RIGHT\n10 -RIGHT\n", "key script line 2: frame 10 comes before frame 20 of line 1"},
        // Comments and blank lines count as lines; the line named is the last event's.
        {"5 +UP\n# up\n\n5 -UP\n9 +E # on\n3 -E\n", "key script line 6: frame 3 comes before frame 9 of line 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<KeyEvent> events = {{1, SDL_SCANCODE_A, true}};
        std::string error;
        EXPECT_FALSE(parseKeyScript(c.text, events, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(events.size(), 1u);  // untouched
    }
}

TEST(KeyScript, NamesAnUnknownKeyAndTheFile)
{
    // A well-formed line whose key is misspelt names the key rather than the line's form.
    // SDL's own key names ("Right Ctrl" has a blank, "CapsLock" and "F13" are none of the
    // script's) are no script names either.
    const char* misspelt[] = {"10 +RIGTH", "4 -Spacebar", "7 +F13X", "8 +F13", "9 +CAPSLOCK", "9 +["};
    for (const char* line : misspelt) {
        SCOPED_TRACE(line);
        std::vector<KeyEvent> events;
        std::string error;
        EXPECT_FALSE(parseKeyScript(std::string("1 +UP\n") + line + "\n", events, error));
        // The expected key text is everything after the first sign character in the line.
        const std::string key = std::string(line).substr(std::string(line).find_first_of("+-") + 1);
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find("unknown key \"" + key + "\""), std::string::npos) << error;
        // A misspelt key must be reported as an unknown key, not as a line of the wrong form.
        EXPECT_EQ(error.find("expected"), std::string::npos) << error;
    }

    // readKeyScript prefixes the message with the file's path; the temporary file is removed at
    // the end.
    const std::string path = ::testing::TempDir() + "mornglow-misspelt-keys.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("10 +RIGTH\n", file);
    std::fclose(file);
    std::vector<KeyEvent> events;
    std::string error;
    EXPECT_FALSE(readKeyScript(path, events, error));
    EXPECT_EQ(error.rfind(path + ": key script line 1: unknown key \"RIGTH\"", 0), 0u) << error;
    std::remove(path.c_str());
}

// applyKeyEvents sets or clears only the keys whose events carry the given frame; keys not named
// on that frame keep their state, so RIGHT stays down on frame 3.
TEST(KeyScript, AppliesOnlyTheEventsOfTheFrame)
{
    std::vector<KeyEvent> events;
    std::string error;
    ASSERT_TRUE(parseKeyScript("2 +RIGHT\n2 +SPACE\n3 -SPACE\n", events, error));
    std::vector<unsigned char> keys(KEY_SCRIPT_ARRAY_SIZE, 0);
    applyKeyEvents(events, 1, keys.data());
    EXPECT_EQ(keys[SDL_SCANCODE_RIGHT], 0);
    applyKeyEvents(events, 2, keys.data());
    EXPECT_EQ(keys[SDL_SCANCODE_RIGHT], 1);
    EXPECT_EQ(keys[SDL_SCANCODE_SPACE], 1);
    applyKeyEvents(events, 3, keys.data());
    EXPECT_EQ(keys[SDL_SCANCODE_RIGHT], 1);
    EXPECT_EQ(keys[SDL_SCANCODE_SPACE], 0);
}

// While a source array is set, updateKeyboardState reads it instead of SDL's state; pressed is 1
// only on the update where a key first shows as held, then falls back to 0 while held stays 1.
TEST(KeySource, KeyboardTablesFollowTheSetArrayThenSdlsAgain)
{
    // Cleared at both ends so no other test sees these key states.
    keyboardState = {};
    std::vector<unsigned char> keys(KEY_SCRIPT_ARRAY_SIZE, 0);
    keys[SDL_SCANCODE_SPACE] = 1;
    // An index past the tables is set to show that an array longer than the tables can be handed
    // in.
    keys[300] = 1;  // beyond the tables
    setKeySource(keys.data(), KEY_SCRIPT_ARRAY_SIZE);
    updateKeyboardState();
    EXPECT_EQ(keyboardState.held[SDL_SCANCODE_SPACE], 1);
    EXPECT_EQ(keyboardState.pressed[SDL_SCANCODE_SPACE], 1);
    updateKeyboardState();
    EXPECT_EQ(keyboardState.pressed[SDL_SCANCODE_SPACE], 0);

    // Back on SDL's array, where nothing is down without events.
    setKeySource(nullptr, 0);
    updateKeyboardState();
    EXPECT_EQ(keyboardState.held[SDL_SCANCODE_SPACE], 0);
    keyboardState = {};
}

// Kept at namespace scope so the observer lambda can record into it without capturing anything.
std::vector<int> heardSounds;

// Every index up to SOUND_COUNT is requested, then 4 again; the observer records each request,
// repeats included, and after it is set to nullptr the last request goes unrecorded.
TEST(SoundObserver, HearsEveryPlayRequestEvenWithoutAChunk)
{
    heardSounds.clear();
    soundObserver = [](int index) { heardSounds.push_back(index); };
    for (int i = 0; i < SOUND_COUNT; ++i)
        playSound(i);
    playSound(4);
    soundObserver = nullptr;
    playSound(1);
    EXPECT_EQ(heardSounds, (std::vector<int>{0, 1, 2, 3, 4, 5, 4}));
}

// No GL context current: the table work alone.
TEST(LightsWithoutContext, UploadKeepsTheTableAndFadesFlashLights)
{
    const NoCurrentGlContext noContext;
    ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // The virtual counter is set to 0 before the clock is started, so each later counter value
    // reads as the time elapsed since the start.
    useVirtualCounter(true);
    setVirtualCounter(0);
    initClockFrequency();
    startClock();
    lightTable = {};
    lightTable.enabled[0] = 1;
    lightTable.position[0][0] = 3.0f;
    lightTable.diffuse[0][1] = 0.5f;
    // Even with no context, uploadLights fills the flat per-light arrays (enabledF, posX, diffG)
    // from the table's fields; a disabled slot gets 0.
    uploadLights();
    EXPECT_EQ(lightTable.enabledF[0], 1.0f);
    EXPECT_EQ(lightTable.enabledF[1], 0.0f);
    EXPECT_EQ(lightTable.posX[0], 3.0f);
    EXPECT_EQ(lightTable.diffG[0], 0.5f);

    // The flash light lands in the last slot and begins with invRadius at 1/3.
    int slot = spawnFlashLightAt(100.0f, 200.0f, 180.0f, 0.0f, 0.0f);
    EXPECT_EQ(slot, LIGHT_COUNT - 1);
    EXPECT_EQ(lightTable.enabledF[slot], 1.0f);
    EXPECT_FLOAT_EQ(lightTable.invRadius[slot], 1.0f / 3.0f);
    // One second in: the light is still on and invRadius is still above 0.5.
    setVirtualCounter(1000LL * 1000000LL);  // one second: half faded
    uploadLights();
    EXPECT_EQ(lightTable.enabled[slot], 1);
    EXPECT_GT(lightTable.invRadius[slot], 0.5f);
    // Once two seconds have passed, the slot is switched off in both enabled and enabledF.
    setVirtualCounter(2001LL * 1000000LL);  // past two seconds: gone
    uploadLights();
    EXPECT_EQ(lightTable.enabled[slot], 0);
    EXPECT_EQ(lightTable.enabledF[slot], 0.0f);
    // The table and the real counter are restored so later tests start from neither.
    lightTable = {};
    useVirtualCounter(false);
}

}  // namespace

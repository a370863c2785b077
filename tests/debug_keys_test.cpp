// The debug and camera keys fed from key arrays: what each key changes (and that it changes
// nothing else), once per press for the toggles, every call for the held camera keys; and the
// debug keys' pressed table staying apart from the Win32 key table the main loop reads.
#include "app/console.h"
#include "app/debug_keys.h"
#include "app/frame.h"
#include "app/main_window.h"
#include "app/screenshot.h"
#include "platform/win32_window.h"
#include "core/clock.h"
#include "core/keyboard.h"
#include "tests/gl_test_context.h"
#include "platform/os_services.h"
#include "render/camera.h"
#include "render/lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// SDL scancodes.
constexpr int KEY_A = 4, KEY_B = 5, KEY_C = 6, KEY_D = 7, KEY_E = 8, KEY_I = 12, KEY_J = 13, KEY_K = 14,
              KEY_L = 15, KEY_O = 18, KEY_Q = 20, KEY_R = 21, KEY_S = 22, KEY_U = 24, KEY_W = 26, KEY_X = 27,
              KEY_Z = 29, KEY_SPACE = 44, KEY_F4 = 61, KEY_RIGHT = 79, KEY_UP = 82;

// Returns a DEBUG_KEY_COUNT-long array of zeros with a 1 at each listed scancode, so every
// scancode passed must be below DEBUG_KEY_COUNT. An empty list gives an all-up array, which the
// toggle and printing cases use to release every key.
std::vector<unsigned char> keysDown(const std::vector<int>& down)
{
    std::vector<unsigned char> keys(DEBUG_KEY_COUNT, 0);
    for (int k : down)
        keys[k] = 1;
    return keys;
}

// Everything the keys may change.
struct KeyEffects {
    // -1 after reset; B toggles it to 1 and back to -1.
    int shadowView;
    unsigned char clockRestart;
    unsigned char console;
    unsigned char roll;
    unsigned char screenshot;
    // The debug light's position, which reset sets to (10, 20, 30) so that a step of 5 on any axis
    // shows.
    float light[3];
    Camera camera;
};

// Copies the globals into a fresh snapshot. A case takes one before its call, applies its expected
// change to it, and compares it with one taken after the call.
KeyEffects currentEffects()
{
    KeyEffects e;
    e.shadowView = shadowDebugView;
    e.clockRestart = clockRestartRequest;
    e.console = consoleVisible;
    e.roll = cameraRollEnabled;
    e.screenshot = screenshotRequested;
    for (int i = 0; i < 3; ++i)
        e.light[i] = lightTable.position[DEBUG_LIGHT][i];
    e.camera = mainCamera;
    return e;
}

// Flags compare exactly and light axes with EXPECT_FLOAT_EQ. Eye, centre and up compare per axis
// within 1e-6, because the camera's moved pose is compared against poses written as literals such
// as -0.33f.
void expectEffects(const KeyEffects& actual, const KeyEffects& expected)
{
    EXPECT_EQ(actual.shadowView, expected.shadowView);
    EXPECT_EQ(actual.clockRestart, expected.clockRestart);
    EXPECT_EQ(actual.console, expected.console);
    EXPECT_EQ(actual.roll, expected.roll);
    EXPECT_EQ(actual.screenshot, expected.screenshot);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(actual.light[i], expected.light[i]) << "light axis " << i;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual.camera.eye[i], expected.camera.eye[i], 1e-6) << "eye " << i;
        EXPECT_NEAR(actual.camera.centre[i], expected.camera.centre[i], 1e-6) << "centre " << i;
        EXPECT_NEAR(actual.camera.up[i], expected.camera.up[i], 1e-6) << "up " << i;
    }
}

// Resets in both SetUp and TearDown, so each test starts from known globals and leaves them behind
// for the next test.
class DebugKeysTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Clearing the debug key tables makes a key held in an earlier case count as a fresh press.
    // Clearing win32Keys lets the first test check that no debug key sets anything in that table.
    static void reset()
    {
        clearDebugKeyTables();
        keyboardState = {};
        shadowDebugView = -1;
        clockRestartRequest = 0;
        consoleVisible = 0;
        cameraRollEnabled = 0;
        screenshotRequested = 0;
        lightTable.position[DEBUG_LIGHT][0] = 10.0f;
        lightTable.position[DEBUG_LIGHT][1] = 20.0f;
        lightTable.position[DEBUG_LIGHT][2] = 30.0f;
        // Eye at the origin, centre at (0, 0, -1), up +y; the camera cases' expected poses are
        // offsets from this pose.
        mainCamera.set(0, 0, 0, 0, 0, -1, 0, 1, 0);  // looking down -z
        for (bool& key : win32Keys)
            key = false;
    }
};

// The name feeds SCOPED_TRACE. A change that does nothing asserts that the held keys leave every
// effect as it was.
struct KeyCase {
    const char* name;
    std::vector<int> keys;
    void (*change)(KeyEffects&);
};

TEST_F(DebugKeysTest, EachDebugKeyActsOncePerPress)
{
    const KeyCase cases[] = {
        {"B shows the shadow view", {KEY_B}, [](KeyEffects& e) { e.shadowView = 1; }},
        {"Space requests a clock restart", {KEY_SPACE}, [](KeyEffects& e) { e.clockRestart = 1; }},
        {"Z shows the console", {KEY_Z}, [](KeyEffects& e) { e.console = 1; }},
        {"R turns the camera roll on", {KEY_R}, [](KeyEffects& e) { e.roll = 1; }},
        {"L moves light 7 along +x", {KEY_L}, [](KeyEffects& e) { e.light[0] += 5; }},
        {"J along -x", {KEY_J}, [](KeyEffects& e) { e.light[0] -= 5; }},
        {"I along +y", {KEY_I}, [](KeyEffects& e) { e.light[1] += 5; }},
        {"K along -y", {KEY_K}, [](KeyEffects& e) { e.light[1] -= 5; }},
        {"O along +z", {KEY_O}, [](KeyEffects& e) { e.light[2] += 5; }},
        {"U along -z", {KEY_U}, [](KeyEffects& e) { e.light[2] -= 5; }},
        {"L and J together cancel", {KEY_L, KEY_J}, [](KeyEffects&) {}},
        {"X, the Win32 Escape code as a scancode, does nothing", {KEY_X}, [](KeyEffects&) {}},
        {"camera keys are not debug keys", {KEY_W, KEY_F4, KEY_C}, [](KeyEffects&) {}},
    };
    // SetUp runs once for the whole test, so each case resets by itself. Without it, a key held in
    // the previous case would still be held, and "L and J together" would see only J as a new
    // press.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        KeyEffects expected = currentEffects();
        c.change(expected);
        const std::vector<unsigned char> down = keysDown(c.keys);
        // Held over three calls: it acts on the first only.
        for (int call = 0; call < 3; ++call) {
            // Checked after every one of the three calls: a toggle that acted again would flip
            // back, and a light move that repeated would add another 5.
            handleDebugKeysFrom(down.data(), DEBUG_KEY_COUNT);
            expectEffects(currentEffects(), expected);
        }
        // The debug keys keep their own pressed table: no case may set any entry of the table the
        // main loop reads.
        for (int key = 0; key < WIN32_KEY_COUNT; ++key)
            ASSERT_FALSE(win32Keys[key]) << "win32Keys[" << key << "]";
    }
}

// B, Z and R are pressed together, and each press flips all three. The shadow view goes 1, -1, 1,
// while the console and the roll go 1, 0, 1.
TEST_F(DebugKeysTest, TogglesAlternateWithEachPress)
{
    const std::vector<unsigned char> b = keysDown({KEY_B, KEY_Z, KEY_R});
    const std::vector<unsigned char> none = keysDown({});
    const int shadowViews[] = {1, -1, 1};
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        handleDebugKeysFrom(b.data(), DEBUG_KEY_COUNT);
        EXPECT_EQ(shadowDebugView, shadowViews[press]);
        EXPECT_EQ(consoleVisible, press % 2 == 0 ? 1 : 0);
        EXPECT_EQ(cameraRollEnabled, press % 2 == 0 ? 1 : 0);
        // Releasing every key between presses is what makes the next call a new press; held keys
        // would not act again.
        handleDebugKeysFrom(none.data(), DEBUG_KEY_COUNT);
    }
}

TEST_F(DebugKeysTest, ShortOrMissingKeyArraysCountAsUp)
{
    handleDebugKeysFrom(nullptr, 0);
    // Five entries, indices 0 to 4 all down. A (4) is inside the array, while B (5) lies past its
    // end.
    std::vector<unsigned char> shortArray(KEY_B, 1);  // ends just before B
    handleDebugKeysFrom(shortArray.data(), static_cast<int>(shortArray.size()));
    // B beyond the array's length counts as up, so the shadow view stays off even though A is
    // recorded as held.
    EXPECT_EQ(shadowDebugView, -1);
    EXPECT_EQ(debugKeys.held[KEY_A], 1);
    EXPECT_EQ(debugKeys.held[KEY_B], 0);
}

// Moves repeat while held, so one call per case is enough. From the reset pose, W shifts eye and
// centre by 0.33 along -z (eye z -0.33, centre z -1.33), and the other keys shift them along their
// own axes.
TEST_F(DebugKeysTest, CameraKeysMoveWhileHeldAndActOnPresses)
{
    const KeyCase cases[] = {
        {"W moves forward", {KEY_W},
         [](KeyEffects& e) { e.camera.set(0, 0, -0.33f, 0, 0, -1.33f, 0, 1, 0); }},
        {"S moves back", {KEY_S}, [](KeyEffects& e) { e.camera.set(0, 0, 0.33f, 0, 0, -0.67f, 0, 1, 0); }},
        {"A strafes left", {KEY_A}, [](KeyEffects& e) { e.camera.set(-0.33f, 0, 0, -0.33f, 0, -1, 0, 1, 0); }},
        {"D strafes right", {KEY_D}, [](KeyEffects& e) { e.camera.set(0.33f, 0, 0, 0.33f, 0, -1, 0, 1, 0); }},
        {"Q moves down", {KEY_Q}, [](KeyEffects& e) { e.camera.set(0, -0.33f, 0, 0, -0.33f, -1, 0, 1, 0); }},
        {"E moves up", {KEY_E}, [](KeyEffects& e) { e.camera.set(0, 0.33f, 0, 0, 0.33f, -1, 0, 1, 0); }},
        {"W and S together cancel", {KEY_W, KEY_S}, [](KeyEffects&) {}},
        {"C only reports the pose", {KEY_C}, [](KeyEffects&) {}},
        {"F4 requests a screenshot", {KEY_F4}, [](KeyEffects& e) { e.screenshot = 1; }},
        {"debug keys are not camera keys", {KEY_B, KEY_Z, KEY_SPACE, KEY_L}, [](KeyEffects&) {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        KeyEffects expected = currentEffects();
        c.change(expected);
        const std::vector<unsigned char> down = keysDown(c.keys);
        // Only the camera handler runs here, so debug keys such as B or L must leave every effect
        // untouched.
        handleCameraKeysFrom(down.data(), DEBUG_KEY_COUNT);
        expectEffects(currentEffects(), expected);
    }
}

TEST_F(DebugKeysTest, HeldMovesRepeatButPressesDoNot)
{
    const std::vector<unsigned char> down = keysDown({KEY_W, KEY_F4});
    handleCameraKeysFrom(down.data(), DEBUG_KEY_COUNT);
    EXPECT_EQ(screenshotRequested, 1);
    // Cleared here as the frame clears it after taking the shot. The second call then shows
    // whether F4 asks again while it is held.
    screenshotRequested = 0;  // served by the frame
    handleCameraKeysFrom(down.data(), DEBUG_KEY_COUNT);
    EXPECT_EQ(screenshotRequested, 0) << "F4 held: no second shot";
    // Two moves of a third of the view direction each.
    EXPECT_NEAR(mainCamera.eye[2], -0.33f - 0.33f, 1e-5);
    EXPECT_NEAR(mainCamera.centre[2], -1.33f - 0.33f, 1e-5);
}

// Right alone prints nothing, because the arrow line needs both Right and Up. The A line always
// comes first, whatever order the keys are listed in.
TEST_F(DebugKeysTest, PrintedKeyStates)
{
    const struct {
        std::vector<int> keys;
        const char* printed;
    } cases[] = {
        {{KEY_A}, "<A> is pressed.\n"},
        {{KEY_RIGHT, KEY_UP}, "Right and Up Keys Pressed.\n"},
        {{KEY_RIGHT}, ""},
        {{KEY_UP, KEY_A, KEY_RIGHT}, "<A> is pressed.\nRight and Up Keys Pressed.\n"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> down = keysDown(c.keys);
        testing::internal::CaptureStdout();
        printPressedKeysFrom(down.data(), DEBUG_KEY_COUNT);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

TEST_F(DebugKeysTest, LiveKeyArrayIsFetchedWhenFirstNeeded)
{
    // With the pointer null, handleDebugKeys must fetch SDL's live key array by itself before it
    // reads any key.
    keyStatePointer = nullptr;
    handleDebugKeys();
    EXPECT_NE(keyStatePointer, nullptr);
    EXPECT_EQ(shadowDebugView, -1) << "no key is down in SDL's array here";
}

// Put in as the main loop's frame routine for one pass, so the pass draws nothing; it always
// returns 1.
int passThrough()
{
    return 1;
}

// X pressed on the debug keys, then a main-loop pass: the loop goes on.
TEST_F(DebugKeysTest, XPressedDoesNotEndTheMainLoop)
{
    REQUIRE_GL_CONTEXT();
    const std::vector<unsigned char> x = keysDown({KEY_X});
    handleDebugKeysFrom(x.data(), DEBUG_KEY_COUNT);
    // X is recorded as pressed in the debug table before the pass runs. The pass then shows
    // whether that entry is mistaken for the Win32 Escape key.
    ASSERT_EQ(debugKeys.pressed[KEY_X], 1);

    mainWindow = glTestContext().window;
    mainLoopFrameRoutine = passThrough;
    quitRequested = 0;
    frameCounter = 0;
    presentCounter = 0;
    windowActive = 1;
    // A virtual counter held at 0 gives the clock a fixed reading for the pass.
    useVirtualCounter(true);
    setVirtualCounter(0);
    initClockFrequency();
    startClock();
    const bool goesOn = runMainLoopPass();
    // The globals are put back before the expectations, so a failing check does not leave the next
    // tests with this window or frame routine.
    mainLoopFrameRoutine = renderFrame;
    mainWindow = nullptr;
    useVirtualCounter(false);
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(quitRequested, 0);
    quitRequested = 0;
}

}  // namespace

// Routines the program keeps but never calls, without drawing: the live forms of the debug
// camera keys and the key printer, the window's spare hooks, the music shutdown, the missile's
// line sparks, the mouse look, the old light-0 defaults and the flyover's camera-path recorder.
// Each is checked against what it must do, with values worked out by hand.
#include "app/debug_keys.h"
#include "app/main_window.h"
#include "app/music.h"
#include "app/screenshot.h"
#include "core/clock.h"
#include "core/keyboard.h"
#include "game/missiles.h"
#include "platform/music_stream.h"
#include "platform/os_services.h"
#include "platform/win32_window.h"
#include "render/camera.h"
#include "render/lights.h"
#include "scenes/flyover_scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// SDL scancodes.
constexpr int KEY_A = 4, KEY_C = 6, KEY_P = 19, KEY_W = 26, KEY_1 = 30, KEY_F4 = 61, KEY_RIGHT = 79, KEY_UP = 82,
              KEY_LEFT_SHIFT = 225;

std::vector<unsigned char> keysDown(std::initializer_list<int> down, int count = KEY_TABLE_SIZE)
{
    std::vector<unsigned char> keys(count, 0);
    for (int k : down)
        keys[k] = 1;
    return keys;
}

// Runs on a virtual clock at `ms` milliseconds after its start.
void clockAt(double ms)
{
    setVirtualCounter(static_cast<long long>(ms * 1.0e6));
}

struct VirtualClock {
    VirtualClock()
    {
        useVirtualCounter(true);
        setVirtualCounter(0);
        initClockFrequency();
        startClock();
    }
    ~VirtualClock() { useVirtualCounter(false); }
};

// The live camera keys read the game's key tables through the gated poll: held W moves the
// camera a third of its view direction, F4 asks for a shot; during the view-restart wipe no
// key acts.
TEST(UnreachedInputRoutines, CameraKeysReadTheGatedKeyTables)
{
    const Camera saved = mainCamera;
    const unsigned char savedShot = screenshotRequested;
    const std::vector<unsigned char> keys = keysDown({KEY_W, KEY_F4});
    updateKeyboardStateFrom(nullptr, 0);
    setKeySource(keys.data(), KEY_TABLE_SIZE);

    struct Case {
        unsigned char wipe;
        float eyeZ;
        unsigned char shot;
    };
    const Case cases[] = {{1, 0.0f, 0}, {0, -0.33f, 1}};
    for (const Case& c : cases) {
        mainCamera.set(0, 0, 0, 0, 0, -1, 0, 1, 0);
        screenshotRequested = 0;
        viewRestartActive = c.wipe;
        handleCameraKeys();
        EXPECT_NEAR(mainCamera.eye[2], c.eyeZ, 1e-6f) << "wipe " << int(c.wipe);
        EXPECT_NEAR(mainCamera.centre[2], c.eyeZ - 1.0f, 1e-6f) << "wipe " << int(c.wipe);
        EXPECT_EQ(screenshotRequested, c.shot) << "wipe " << int(c.wipe);
    }
    viewRestartActive = 0;
    setKeySource(nullptr, 0);
    updateKeyboardStateFrom(nullptr, 0);
    mainCamera = saved;
    screenshotRequested = savedShot;
}

// The live printer reads the array keyStatePointer shows.
TEST(UnreachedInputRoutines, KeyPrinterReadsTheKeyStatePointer)
{
    initKeyStatePointer();
    const unsigned char* saved = keyStatePointer;
    const struct {
        std::initializer_list<int> keys;
        const char* printed;
    } cases[] = {
        {{KEY_A, KEY_RIGHT, KEY_UP}, "<A> is pressed.\nRight and Up Keys Pressed.\n"},
        {{KEY_UP}, ""},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> keys = keysDown(c.keys, SDL_NUM_SCANCODES);
        keyStatePointer = keys.data();
        testing::internal::CaptureStdout();
        printPressedKeys();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
    keyStatePointer = saved;
}

// The spare window hooks touch nothing the main loop reads: 'q' typed is no quit.
TEST(UnreachedInputRoutines, SpareWindowHooksLeaveTheLoopAlone)
{
    const unsigned char quit = quitRequested;
    const unsigned char active = windowActive;
    const bool escape = win32Keys[WIN32_KEY_ESCAPE];
    emptyCallback();
    for (char c : {'q', 'x', 'q'})
        handleCharKey(c);
    EXPECT_EQ(quitRequested, quit);
    EXPECT_EQ(windowActive, active);
    EXPECT_EQ(win32Keys[WIN32_KEY_ESCAPE], escape);
}

// After freeMusic the stream and the device are gone: the stream no longer plays and no new
// stream opens until the device is opened again.
TEST(UnreachedInputRoutines, FreeMusicClosesTheStreamAndTheDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    loadMusic();
    ASSERT_NE(musicStream, 0u) << "mornglow.mp3 in the working directory";
    freeMusic();
    EXPECT_FALSE(playMusicStream(musicStream, false));
    EXPECT_EQ(openMusicStream(std::fopen("mornglow.mp3", "rb")), 0u);
    musicStream = 0;
}

// Sparks evenly spaced from the start towards the end point, each in the first free slot, with
// a speed of one step of the line plus a jitter of -0.95..1 per axis; a full pool skips them.
TEST(UnreachedInputRoutines, MissileSparksLineUpInTheFreeSlots)
{
    VirtualClock clock;
    clockAt(1234);
    clearHomingMissiles();
    missileSparks.active[1] = 1;  // taken: the sparks go to 0, 2, 3, 4, 5
    spawnMissileSparks(10.0f, 20.0f, 110.0f, 70.0f, 5);
    const int slots[] = {0, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        const int s = slots[i];
        EXPECT_EQ(missileSparks.active[s], 1) << i;
        EXPECT_FLOAT_EQ(missileSparks.x[s], 10.0f + 20.0f * i) << i;
        EXPECT_FLOAT_EQ(missileSparks.y[s], 20.0f + 10.0f * i) << i;
        EXPECT_GE(missileSparks.velocityX[s], 20.0f - 0.95f - 1e-4f) << i;
        EXPECT_LE(missileSparks.velocityX[s], 20.0f + 1.0f + 1e-4f) << i;
        EXPECT_GE(missileSparks.velocityY[s], 10.0f - 0.95f - 1e-4f) << i;
        EXPECT_LE(missileSparks.velocityY[s], 10.0f + 1.0f + 1e-4f) << i;
        EXPECT_DOUBLE_EQ(missileSparks.birthMs[s], 1234.0) << i;
    }
    EXPECT_EQ(missileSparks.active[6], 0);

    for (int s = 0; s < MISSILE_SPARK_COUNT - 2; ++s)
        missileSparks.active[s] = 1;
    missileSparks.active[MISSILE_SPARK_COUNT - 2] = 0;
    missileSparks.active[MISSILE_SPARK_COUNT - 1] = 0;
    spawnMissileSparks(0.0f, 0.0f, 40.0f, 0.0f, 4);  // two find a slot, two are skipped
    EXPECT_FLOAT_EQ(missileSparks.x[MISSILE_SPARK_COUNT - 2], 0.0f);
    EXPECT_FLOAT_EQ(missileSparks.x[MISSILE_SPARK_COUNT - 1], 10.0f);
    EXPECT_EQ(missileSparks.active[MISSILE_SPARK_COUNT - 1], 1);
    clearHomingMissiles();
}

// The mouse, wherever it is, read against a screen centre placed around it: 100 pixels above
// the centre raises centre.y by 0.2 without a turn; far above it stops at eye.y + 8; at the
// centre nothing moves; 100 pixels right of it turns the view 0.1 radian.
TEST(UnreachedInputRoutines, MouseLookPitchesClampsAndTurns)
{
    const Camera saved = mainCamera;
    const int cursorShown = SDL_ShowCursor(-1);
    struct Case {
        int dx, dy;  // the mouse from the centre
        float centreX, centreY, centreZ;
    };
    const float turn = 0.1f;
    const Case cases[] = {
        {0, -100, 0.0f, 1.2f, -4.0f},
        {0, -10000, 0.0f, 9.0f, -4.0f},
        {0, 0, 0.0f, 1.0f, -4.0f},
        {100, 0, static_cast<float>(std::cos(turn) * 0 - std::sin(turn) * -4.0), 1.0f,
         static_cast<float>(std::cos(turn) * -4.0)},
    };
    for (const Case& c : cases) {
        mainCamera.set(0, 1, 0, 0, 1, -4, 0, 1, 0);
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        mainCamera.mouseLook(2 * (x - c.dx), 2 * (y - c.dy));
        EXPECT_NEAR(mainCamera.centre[0], c.centreX, 1e-5f) << c.dx << "," << c.dy;
        EXPECT_NEAR(mainCamera.centre[1], c.centreY, 1e-5f) << c.dx << "," << c.dy;
        EXPECT_NEAR(mainCamera.centre[2], c.centreZ, 1e-5f) << c.dx << "," << c.dy;
        EXPECT_EQ(mainCamera.eye[1], 1.0f);
    }
    SDL_ShowCursor(cursorShown);
    mainCamera = saved;
}

TEST(UnreachedInputRoutines, OldLightZeroDefaults)
{
    const LightTable saved = lightTable;
    std::memset(&lightTable, 0, sizeof lightTable);
    lightTable.orbitOffset[0][1] = 3.0f;
    setLight0DefaultsOld();
    const float ambient[4] = {0.1f, 0.1f, 0.3f, 1.0f};
    const float diffuse[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float position[4] = {-7.0f, 7.0f, -2.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(lightTable.ambient[0][k], ambient[k]) << k;
        EXPECT_FLOAT_EQ(lightTable.diffuse[0][k], diffuse[k]) << k;
        EXPECT_FLOAT_EQ(lightTable.specular[0][k], specular[k]) << k;
        EXPECT_FLOAT_EQ(lightTable.position[0][k], position[k]) << k;
    }
    EXPECT_FLOAT_EQ(lightTable.mapSelect[0], 0.99609375f);
    EXPECT_FLOAT_EQ(lightTable.invRadius[0], 20.73f);
    EXPECT_FLOAT_EQ(lightTable.orbitPhase[0], 0.0f);
    EXPECT_FLOAT_EQ(lightTable.orbitSpeed[0], 0.1f);
    EXPECT_FLOAT_EQ(lightTable.orbitOffset[0][1], 0.0f);
    EXPECT_EQ(lightTable.enabled[0], 1);
    EXPECT_EQ(lightTable.enabled[1], 0) << "only light 0 is set";
    lightTable = saved;
}

// Keys 1..4 store the camera as control points 0..3; P starts the playback, which puts the
// camera on the first point at once and on the last once the 300-frame flight is over; P again
// stops it and the camera stays where it is.
TEST(UnreachedInputRoutines, CameraPathRecorderStoresAndPlaysBack)
{
    VirtualClock clock;
    const Camera saved = mainCamera;
    const unsigned char savedPlayback = pathPlayback;
    pathPlayback = 0;
    auto press = [](std::initializer_list<int> down) {
        updateKeyboardStateFrom(nullptr, 0);
        const std::vector<unsigned char> keys = keysDown(down);
        updateKeyboardStateFrom(keys.data(), KEY_TABLE_SIZE);
        recordCameraPath();
    };
    for (int k = 0; k < 4; ++k) {
        mainCamera.set(10.0f * k, 1, 2, 10.0f * k, 1, -3, 0, 1, 0);
        press({KEY_1 + k});
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(recordedPos[k][0], 10.0f * k);
        EXPECT_FLOAT_EQ(recordedView[k][2], -3.0f);
    }
    clockAt(1000);
    press({KEY_P});
    EXPECT_EQ(pathPlayback, 1);
    EXPECT_FLOAT_EQ(flyoverSegmentStartMs, 1000.0f);
    EXPECT_NEAR(mainCamera.eye[0], 0.0f, 1e-5f);
    clockAt(1000 + 6000);
    press({});
    EXPECT_NEAR(mainCamera.eye[0], 30.0f, 1e-4f);
    EXPECT_NEAR(mainCamera.centre[0], 30.0f, 1e-4f);
    press({KEY_P});
    EXPECT_EQ(pathPlayback, 0);
    mainCamera.set(-5, 0, 0, -5, 0, -1, 0, 1, 0);
    press({KEY_C, KEY_LEFT_SHIFT});  // the written path goes to the diagnostic log only
    EXPECT_EQ(mainCamera.eye[0], -5.0f);

    updateKeyboardStateFrom(nullptr, 0);
    pathPlayback = savedPlayback;
    mainCamera = saved;
}

}  // namespace

/*
 * Turns key states into debug actions and camera moves. handleDebugKeysFrom keeps its own held,
 * pressed and previous tables and fires each action only on the call where a key goes down.
 * applyCameraKeys reads the game's keyboard tables instead, moving the camera on every frame a key
 * is held. Each entry point has a From variant that takes a given key array. Its live twin pumps
 * SDL events and reads SDL's keyboard state, fetched once and kept in keyStatePointer.
 */
#include "app/debug_keys.h"

#include "app/console.h"     // consoleVisible
#include "app/frame.h"       // cameraRollEnabled
#include "app/screenshot.h"  // screenshotRequested
#include "core/clock.h"      // clockRestartRequest
#include "core/data_files.h" // debugLog
#include "core/frame_values.h" // shadowDebugView
#include "core/keyboard.h"   // the game's key tables
#include "render/camera.h"   // mainCamera
#include "render/lights.h"   // lightTable

#include <SDL.h>
#include <cstdio>
#include <cstring>

DebugKeyTables debugKeys = {};
const unsigned char* keyStatePointer = nullptr;
// Set together with keyStatePointer; keyIn treats entries at or past this count as up.
static int keyStateCount = 0;

namespace {

// Entries past the array count as up.
bool keyIn(const unsigned char* keys, int keyCount, int key)
{
    return keys && key < keyCount && keys[key] != 0;
}

const unsigned char* liveKeys(int& keyCount)
{
    // Pumping events brings SDL's keyboard array up to date before it is read.
    SDL_PumpEvents();
    if (!keyStatePointer)
        initKeyStatePointer();
    // With no array the count is 0, so keyIn reports every key as up.
    keyCount = keyStatePointer ? keyStateCount : 0;
    return keyStatePointer;
}

void moveLight(int axis, float step)
{
    lightTable.position[DEBUG_LIGHT][axis] += step;
}

}  // namespace

void initKeyStatePointer()
{
    keyStatePointer = SDL_GetKeyboardState(&keyStateCount);
}

void clearDebugKeyTables()
{
    std::memset(&debugKeys, 0, sizeof debugKeys);
}

void handleDebugKeysFrom(const unsigned char* keys, int keyCount)
{
    for (int i = 0; i < DEBUG_KEY_COUNT; ++i) {
        debugKeys.held[i] = keyIn(keys, keyCount, i) ? 1 : 0;
        // A key counts as pressed only when it is held now and was not held on the previous call.
        // For example, B held over three calls flips shadowDebugView once.
        debugKeys.pressed[i] = (debugKeys.held[i] && !debugKeys.previous[i]) ? 1 : 0;
    }
    // Copied after the loop so every pressed entry is compared with the earlier call, not with
    // this one.
    std::memcpy(debugKeys.previous, debugKeys.held, sizeof debugKeys.previous);

    const unsigned char* pressed = debugKeys.pressed;
    if (pressed[SDL_SCANCODE_B])
        shadowDebugView = -shadowDebugView;
    if (pressed[SDL_SCANCODE_SPACE])
        clockRestartRequest = 1;
    if (pressed[SDL_SCANCODE_Z])
        consoleVisible = !consoleVisible;
    if (pressed[SDL_SCANCODE_R])
        cameraRollEnabled = !cameraRollEnabled;
    if (pressed[SDL_SCANCODE_L])
        moveLight(0, DEBUG_LIGHT_STEP);
    if (pressed[SDL_SCANCODE_J])
        moveLight(0, -DEBUG_LIGHT_STEP);
    if (pressed[SDL_SCANCODE_I])
        moveLight(1, DEBUG_LIGHT_STEP);
    if (pressed[SDL_SCANCODE_K])
        moveLight(1, -DEBUG_LIGHT_STEP);
    if (pressed[SDL_SCANCODE_O])
        moveLight(2, DEBUG_LIGHT_STEP);
    if (pressed[SDL_SCANCODE_U])
        moveLight(2, -DEBUG_LIGHT_STEP);
}

void handleDebugKeys()
{
    int keyCount = 0;
    const unsigned char* keys = liveKeys(keyCount);
    handleDebugKeysFrom(keys, keyCount);
}

static void applyCameraKeys()
{
    const unsigned char* held = keyboardState.held;
    const unsigned char* pressed = keyboardState.pressed;
    // Held keys act on every frame, so the camera keeps moving DEBUG_CAMERA_STEP per frame for as
    // long as the key stays down.
    if (held[SDL_SCANCODE_W])
        mainCamera.move(DEBUG_CAMERA_STEP);
    if (held[SDL_SCANCODE_S])
        mainCamera.move(-DEBUG_CAMERA_STEP);
    if (held[SDL_SCANCODE_A])
        mainCamera.strafe(-DEBUG_CAMERA_STEP);
    if (held[SDL_SCANCODE_D])
        mainCamera.strafe(DEBUG_CAMERA_STEP);
    if (held[SDL_SCANCODE_Q])
        mainCamera.moveVertical(-DEBUG_CAMERA_STEP);
    if (held[SDL_SCANCODE_E])
        mainCamera.moveVertical(DEBUG_CAMERA_STEP);
    if (pressed[SDL_SCANCODE_C]) {
        const Camera& c = mainCamera;
        // Logs eye, centre and up as a single line written like an array initializer.
        debugLog("camerapos[]={%f, %f, %f,  %f, %f, %f,  %f, %f, %f};\n", c.eye[0], c.eye[1], c.eye[2],
                 c.centre[0], c.centre[1], c.centre[2], c.up[0], c.up[1], c.up[2]);
    }
    if (pressed[SDL_SCANCODE_F4])
        screenshotRequested = 1;
}

void handleCameraKeysFrom(const unsigned char* keys, int keyCount)
{
    // The game's tables are updated first, so applyCameraKeys acts on this call's keys.
    updateKeyboardStateFrom(keys, keyCount);
    applyCameraKeys();
}

void handleCameraKeys()
{
    pollKeyboardState();
    applyCameraKeys();
}

void printPressedKeysFrom(const unsigned char* keys, int keyCount)
{
    if (keyIn(keys, keyCount, SDL_SCANCODE_A))
        std::puts("<A> is pressed.");
    if (keyIn(keys, keyCount, SDL_SCANCODE_RIGHT) && keyIn(keys, keyCount, SDL_SCANCODE_UP))
        std::puts("Right and Up Keys Pressed.");
}

void printPressedKeys()
{
    int keyCount = 0;
    const unsigned char* keys = liveKeys(keyCount);
    printPressedKeysFrom(keys, keyCount);
}

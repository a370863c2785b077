/*
 * Runs one frame. It maps the music position to a timeline scene and runs that scene's entry hooks
 * when the state changes. It then draws the scene, or a game step, into screenTarget1, and draws
 * the overlays on framebuffer 0. The timeline is a single table of scene end positions, read by
 * the state lookup, the begin-position lookup and the music-time search in stateStartSeconds. When
 * timelineDrivesState is 0, the frame routine leaves demoState alone.
 */
#include "app/frame.h"

#include "core/clock.h"
#include "app/console.h"
#include "app/legacy_states.h"
#include "core/data_files.h"
#include "app/main_loop_state.h"  // frameRoutineEnabled, quitRequested
#include "app/music.h"
#include "app/screenshot.h"
#include "game/game.h"
#include "core/keyboard.h"
#include "gfx/render_targets.h"
#include "gfx/shadow_map.h"
#include "platform/gl_api.h"
#include "render/camera.h"
#include "render/lights.h"
#include "render/overlay.h"
#include "render/screen_passes.h"
#include "scenes/scenes.h"

#include <SDL_scancode.h>
#include <cmath>

int demoState = STATE_GAME;
// Starts different from demoState's initial value, so the first frame always counts as a state
// change and sets sceneStartMs.
int prevDemoState = 0;
unsigned char cameraRollEnabled = 0;
unsigned char timelineDrivesState = 1;

// A running sum and count of per-frame rates, emptied after every FPS_SAMPLES frames.
static float fpsSum = 0.0f;
static int fpsSamples = 0;

static constexpr int FPS_SAMPLES = 10;

// The scenes in timeline order, each with the position it ends at. Every scene but the flyover
// keeps its end position; the flyover gives way to the logo glow at 45.5 itself.
struct TimelineEntry {
    int state;
    const char* name;
    float endT;
    // False makes endT itself belong to the next scene.
    bool endIncluded;
};

static const TimelineEntry TIMELINE[] = {
    {STATE_PICTURE, "picture", 3.0f, true},
    {STATE_PALETTE_LOGO, "palette_logo", 8.0f, true},
    {STATE_RADIAL_BLUR, "radial_blur", 11.5f, true},
    {STATE_DISCO_BALL, "disco_ball", 15.5f, true},
    {STATE_TUNNEL, "tunnel", 23.75f, true},
    {STATE_RINGS, "rings", 29.5f, true},
    {STATE_PLASMA, "plasma", 31.5f, true},
    {STATE_FLYOVER, "flyover", 45.5f, false},
    {STATE_LOGO_GLOW, "logo_glow", INFINITY, true},
};
static constexpr int TIMELINE_SCENES = static_cast<int>(sizeof(TIMELINE) / sizeof(TIMELINE[0]));

static int timelineIndexOf(int state)
{
    for (int i = 0; i < TIMELINE_SCENES; ++i)
        if (TIMELINE[i].state == state)
            return i;
    return -1;
}

int timelineStateAt(float t)
{
    for (const TimelineEntry& entry : TIMELINE)
        if (entry.endIncluded ? t <= entry.endT : t < entry.endT)
            return entry.state;
    return STATE_GAME;  // only a NaN position gets here
}

float timelineStateBeginT(int state)
{
    int i = timelineIndexOf(state);
    // The game state (index -1) and the first scene both get -infinity; the flyover gets 31.5, the
    // end of the plasma.
    return i > 0 ? TIMELINE[i - 1].endT : -INFINITY;
}

int timelineStateAtMusicMs(double musicMs)
{
    float rows = static_cast<float>(musicMs) * MUSIC_ROWS_PER_MS;
    // rows * 0.03125 is rows / 32, the timeline's 32-row unit. The offset is subtracted in double
    // and the result is rounded to float, as renderFrame does with musicTime.
    return timelineStateAt(static_cast<float>(static_cast<double>(rows * 0.03125f) - TIMELINE_OFFSET));
}

// The first whole millisecond of music time whose frame falls into the state.
double stateStartSeconds(int state)
{
    int i = timelineIndexOf(state);
    if (i < 0)
        return -1.0;
    if (i == 0)
        return 0.0;
    // The previous scene's end is turned back into music rows; for the palette logo that is (3.0 +
    // 0.45) * 32 = 110.4.
    double rows = (static_cast<double>(TIMELINE[i - 1].endT) + TIMELINE_OFFSET) * 32.0;
    // The estimate lands within a few milliseconds of the cut; walk to its first millisecond.
    int ms = static_cast<int>(rows / static_cast<double>(MUSIC_ROWS_PER_MS));
    // Steps back out of the state, then forward to its first millisecond, whichever side of the
    // cut the estimate fell on.
    while (timelineStateAtMusicMs(ms) == state)
        --ms;
    while (timelineStateAtMusicMs(ms) != state)
        ++ms;
    return ms / 1000.0;
}

const char* stateSceneName(int state)
{
    int i = timelineIndexOf(state);
    // Any state outside the table, STATE_LEGACY_MODELS included, is named game.
    return i < 0 ? "game" : TIMELINE[i].name;
}

void rotateCameraUp(float* v, float angleX, float angleY, float angleZ)
{
    float x = v[0];
    float y = v[1];
    float z = v[2];
    float ca = std::cos(angleX), sa = std::sin(angleX);
    float y1 = y * ca - z * sa;
    float z1 = y * sa + z * ca;
    float cb = std::cos(angleY), sb = std::sin(angleY);
    float x2 = x * cb + z1 * sb;
    float z2 = z1 * cb - x * sb;
    float cc = std::cos(angleZ), sc = std::sin(angleZ);
    // With only angleZ set, as renderFrame uses it, up (0, 1, 0) turned by 0.01 becomes about
    // (-0.01, 0.99995, 0).
    v[0] = x2 * cc - y1 * sc;
    v[1] = x2 * sc + y1 * cc;
    v[2] = z2;
}

void clearScreen()
{
    // Framebuffer 0 is bound first, so the window is cleared rather than a render target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// A box centred on the origin, 20 by 20 by 40, with every face's normal pointing inward.
void drawInwardBox()
{
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);  // back face at z = -20, normal toward +z
    glVertex3f(-10.0f, -10.0f, -20.0f);
    glVertex3f(10.0f, -10.0f, -20.0f);
    glVertex3f(10.0f, 10.0f, -20.0f);
    glVertex3f(-10.0f, 10.0f, -20.0f);
    glNormal3f(0.0f, 0.0f, -1.0f);
    glVertex3f(-10.0f, -10.0f, 20.0f);
    glVertex3f(-10.0f, 10.0f, 20.0f);
    glVertex3f(10.0f, 10.0f, 20.0f);
    glVertex3f(10.0f, -10.0f, 20.0f);
    glNormal3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-10.0f, -10.0f, -20.0f);
    glVertex3f(-10.0f, 10.0f, -20.0f);
    glVertex3f(-10.0f, 10.0f, 20.0f);
    glVertex3f(-10.0f, -10.0f, 20.0f);
    glNormal3f(-1.0f, 0.0f, 0.0f);
    glVertex3f(10.0f, -10.0f, -20.0f);
    glVertex3f(10.0f, -10.0f, 20.0f);
    glVertex3f(10.0f, 10.0f, 20.0f);
    glVertex3f(10.0f, 10.0f, -20.0f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glVertex3f(-10.0f, -10.0f, -20.0f);
    glVertex3f(-10.0f, -10.0f, 20.0f);
    glVertex3f(10.0f, -10.0f, 20.0f);
    glVertex3f(10.0f, -10.0f, -20.0f);
    glNormal3f(0.0f, -1.0f, 0.0f);
    glVertex3f(-10.0f, 10.0f, -20.0f);
    glVertex3f(10.0f, 10.0f, -20.0f);
    glVertex3f(10.0f, 10.0f, 20.0f);
    glVertex3f(-10.0f, 10.0f, 20.0f);
    glEnd();
}

static void drawSceneOfState(int state)
{
    switch (state) {
    case STATE_PICTURE: drawPictureScene(); break;
    case STATE_PALETTE_LOGO: drawPaletteLogoScene(); break;
    case STATE_RADIAL_BLUR: drawRadialBlurScene(); break;
    case STATE_DISCO_BALL: drawDiscoBallScene(); break;
    case STATE_TUNNEL: drawTunnelScene(); break;
    case STATE_RINGS: drawRingsScene(); break;
    case STATE_PLASMA: drawPlasmaScene(); break;
    case STATE_FLYOVER: drawFlyoverScene(); break;
    case STATE_LOGO_GLOW: drawLogoGlowScene(); break;
    case STATE_LEGACY_MODELS: drawLegacyState(); break;
    default: break;
    }
}

static void runGameStep()
{
    // The editor, the orbit lights and a game restart are set up once, before the first gameFrame.
    if (gameFirstFrame) {
        initEditor();
        presetRandomOrbitLights();
        restartGame();
        gameFirstFrame = 0;
    }
    int t0 = clockNowMs();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    gameFrame();
    int t1 = clockNowMs();
    // A frame shorter than the clock's resolution (every frame on the virtual clock) counts as
    // 1 ms, so the average stays finite.
    int frameMs = t1 - t0 > 0 ? t1 - t0 : 1;
    fpsSum += 1000.0f / static_cast<float>(frameMs);
    if (++fpsSamples >= FPS_SAMPLES) {
        // Published once every FPS_SAMPLES frames. For example, ten 16 ms frames add 62.5 each, so
        // fpsAverage = 625 / 10 = 62.5.
        fpsAverage = fpsSum / static_cast<float>(FPS_SAMPLES);
        fpsSum = 0.0f;
        fpsSamples = 0;
    }
}

int renderFrame()
{
    // Returns 0 without drawing until the frame routine is enabled, and 1 after each drawn frame.
    if (!frameRoutineEnabled)
        return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget1.framebuffer);

    rotateCameraUp(mainCamera.up, 0.0f, 0.0f, cameraRollEnabled ? 0.01f : 0.0f);

    loadFrameView();
    // Bound again after loadFrameView, so the scenes draw into screenTarget1 whatever that call
    // left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget1.framebuffer);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);

    beatFlags = pollMusicRowClock();
    timelineT = static_cast<float>(static_cast<double>(musicTime) - TIMELINE_OFFSET);
    float t = timelineT;

    if (keyboardState.pressed[SDL_SCANCODE_RETURN])
        restartFlyoverFirstFrame();
    if (keyboardState.pressed[SDL_SCANCODE_SPACE])
        debugLog("switch at %f\n", static_cast<double>(timelineT));

    if (timelineDrivesState) {
        demoState = timelineStateAt(t);
        if (demoState == STATE_FLYOVER)
            updateFlyoverScene(t - timelineStateBeginT(STATE_FLYOVER));
        if (t > TIMELINE_END)
            quitRequested = 1;
    }

    if (demoState != prevDemoState) {
        prevDemoState = demoState;
        sceneStartMs = clockNowMs();
        if (demoState == STATE_PICTURE)
            enterPictureScene();
        if (demoState == STATE_FLYOVER)
            enterFlyoverScene();
        // These two are seen through the frame's projection, so their camera goes in before
        // their first draw; otherwise that frame shows the previous scene's camera.
        if (demoState == STATE_TUNNEL) {
            enterTunnelScene();
            loadFrameProjection();
        }
        if (demoState == STATE_RINGS) {
            enterRingsScene();
            loadFrameProjection();
        }
    }

    // STATE_GAME runs a game step. Every other state goes to drawSceneOfState, which draws nothing
    // for states outside its switch.
    if (demoState == STATE_GAME)
        runGameStep();
    else
        drawSceneOfState(demoState);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawCornerOverlay();
    drawConsole();
    if (shadowDebugView >= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawShadowMapView();
    }
    glFlush();

    endPathCameraFrame();

    // Served last, after the overlays have been drawn and flushed.
    serveScreenshotRequest();
    return 1;
}

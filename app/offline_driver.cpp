/*
 * Runs the demo's frame routine on the virtual performance counter instead of real time, so each
 * frame lands on an exact music or game time. startDemoOffline must come first. Music frames then
 * set the counter from musicStartMs and clockState.clockStart, and game frames set it from the
 * zero noted by startGameOffline. Quit events are drained separately.
 */
#include "app/offline_driver.h"

#include "core/clock.h"
#include "app/frame.h"
#include "app/main_window.h"
#include "app/music.h"
#include "core/sound.h"
#include "app/startup.h"
#include "platform/os_services.h"

#include <SDL.h>
#include <cmath>

// Counter ticks per millisecond used to turn a time into a virtual counter value; 16.5 ms becomes
// 16500000 ticks.
static constexpr double TICKS_PER_MS = 1.0e6;

static long long gameClockZero = 0;

bool startDemoOffline()
{
    useVirtualCounter(true);
    setVirtualCounter(0);
    // The last argument 0 keeps an SDL_AUDIODRIVER already set in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!createMainWindow())
        return false;
    initClockFrequency();
    if (!initDemo())
        return false;
    frameRoutineEnabled = 1;
    initSound();
    return true;
}

// Moves the virtual clock to the music time without drawing.
static void setMusicTimeMs(double musicMs)
{
    // Example: musicStartMs 2000 and musicMs 500 give 2500 ms, so the counter becomes clockStart +
    // 2500000000.
    double clockMs = static_cast<double>(musicStartMs) + musicMs;
    setVirtualCounter(clockState.clockStart + static_cast<long long>(std::llround(clockMs * TICKS_PER_MS)));
}

void seekMusicTimeMs(double musicMs, double stepMs)
{
    // Polling one step early leaves lastPolledRow, musicTime and timelineT where the previous
    // frame would have left them, so the next poll at musicMs gathers only that step's beat rows.
    setMusicTimeMs(musicMs - stepMs);
    pollMusicRowClock();
    timelineT = static_cast<float>(static_cast<double>(musicTime) - TIMELINE_OFFSET);
}

void driveFrameAt(double musicMs, double stepMs)
{
    setMusicTimeMs(musicMs);
    frameDt = framesOfMs(static_cast<float>(stepMs));
    renderFrame();
}

void startGameOffline()
{
    timelineDrivesState = 0;
    demoState = STATE_GAME;
    gameClockZero = readPerformanceCounter();
}

void driveGameFrame(int frame)
{
    // Frame 60 lands at 60 x 16.667 ms = 1000 ms, which is 1000000000 ticks after the game's zero.
    setVirtualCounter(gameClockZero + std::llround(static_cast<double>(frame) * GAME_FRAME_MS * TICKS_PER_MS));
    frameDt = framesOfMs(static_cast<float>(GAME_FRAME_MS));
    renderFrame();
}

bool offlineQuitRequested()
{
    // Static, so a quit seen once stays reported after its event has been drained.
    static bool quitSeen = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            quitSeen = true;
    return quitSeen;
}

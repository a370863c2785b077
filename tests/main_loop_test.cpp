/*
 * Runs runMainLoopPass one pass at a time on the shared GL test window, with a virtual counter for
 * time and recordFrame in place of the frame routine. The cases check that a fresh start skips the
 * routine on the first four passes while every pass presents, that frameDt comes from the last
 * pass's length, that a quit request ends the loop on the pass after it, that key taps shorter
 * than a pass still count, and that the frame and present counters wrap. SetUp resets every global
 * the loop reads before any pass, and TearDown puts renderFrame back.
 */
#include "core/clock.h"
#include "app/frame.h"
#include "app/main_window.h"
#include "core/keyboard.h"
#include "tests/gl_test_context.h"
#include "platform/os_services.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The pass numbers on which the frame routine ran, in order.
std::vector<int> framePasses;
int passNumber = 0;
// -1 matches no pass, so by default the routine never asks to quit.
int quitAtPass = -1;

// Stands in for the frame routine: it notes the current pass, sets quitRequested on quitAtPass,
// and always returns 1.
int recordFrame()
{
    framePasses.push_back(passNumber);
    if (passNumber == quitAtPass)
        quitRequested = 1;
    return 1;
}

// Main-loop passes on the shared test window, a virtual clock and a recording frame routine.
class MainLoopPasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        mainWindow = glTestContext().window;
        mainLoopFrameRoutine = recordFrame;
        framePasses.clear();
        passNumber = 0;
        quitAtPass = -1;
        quitRequested = 0;
        frameCounter = 0;
        presentCounter = 0;
        nowMs = prevMs = 0;
        // From here on, time comes only from setVirtualCounter, starting at 0, so every pass
        // length is exact.
        useVirtualCounter(true);
        setVirtualCounter(0);
        initClockFrequency();
        startClock();
    }
    void TearDown() override
    {
        mainLoopFrameRoutine = renderFrame;
        mainWindow = nullptr;
        useVirtualCounter(false);
    }
    static bool pass(double advanceMs = 16.0)
    {
        ++passNumber;
        // Each millisecond of advance is 1e6 counts of the virtual counter, which the loop reads
        // back as time: a 16 ms pass gives a frameDt of 0.06 × 16 = 0.96 sixtieths of a second.
        setVirtualCounter(static_cast<long long>((nowMs + advanceMs) * 1.0e6));
        return runMainLoopPass();
    }
};

TEST_F(MainLoopPasses, FirstFourPassesOnlyClear)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(pass());
    // Passes 1 to 4 only clear, yet all six are presented.
    EXPECT_EQ(framePasses, (std::vector<int>{5, 6}));
    EXPECT_EQ(presentCounter, 6);
}

TEST_F(MainLoopPasses, FrameDtIsTheLengthOfThePreviousPassInSixtiethsOfASecond)
{
    pass(16.0);
    EXPECT_FLOAT_EQ(frameDt, 0.06f * 16.0f);
    pass(1000.0);  // a one-second stall
    EXPECT_FLOAT_EQ(frameDt, 60.0f);
}

TEST_F(MainLoopPasses, QuitFromTheFrameRoutineEndsAtTheNextPass)
{
    quitAtPass = 7;
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(pass());
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(presentCounter, 7);  // the quitting frame was still presented and timed
    // The pass after the quitting one returns false without calling the routine again, so 7 stays
    // the last pass recorded.
    EXPECT_FALSE(pass());
    EXPECT_EQ(framePasses.back(), 7);
}

TEST_F(MainLoopPasses, QuitEventsAreAllConsumed)
{
    for (int i = 0; i < 3; ++i) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    EXPECT_TRUE(pass());  // the pass that sees them still runs
    EXPECT_EQ(quitRequested, 1);
    SDL_Event left;
    // Peeking finds no SDL_QUIT left, so the one pass drained all three.
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
    EXPECT_FALSE(pass());
}

void pushKey(Uint32 type, SDL_Scancode scancode)
{
    SDL_Event event = {};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

TEST_F(MainLoopPasses, KeyTapsOverBeforeThePassStillCount)
{
    // Down and up again while the previous frame ran: SDL's key array shows nothing by now.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
    pushKey(SDL_KEYUP, SDL_SCANCODE_F1);
    // Reset so that the pressed flag checked below can come only from this pass's events.
    keyboardState = {};
    EXPECT_TRUE(pass());
    EXPECT_EQ(quitRequested, 0);
    // The tap shows as pressed on the first update, although the key is already up; the next
    // update finds it neither pressed nor held.
    updateKeyboardState();
    EXPECT_EQ(keyboardState.pressed[SDL_SCANCODE_F1], 1);
    updateKeyboardState();
    EXPECT_EQ(keyboardState.held[SDL_SCANCODE_F1], 0);

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    pushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(pass());  // the pass that sees it still runs
    EXPECT_EQ(quitRequested, 1);
    EXPECT_FALSE(pass());
    // keyboardState is global, so it is cleared here and later cases see no key.
    keyboardState = {};
}

TEST_F(MainLoopPasses, CountersCycleWithoutEverStopping)
{
    frameCounter = 10000;
    presentCounter = 100;
    ASSERT_TRUE(pass());
    // After one pass, 10000 has wrapped to 1000 and 100 to 10. The routine also ran on this first
    // pass, because presentCounter was already past the start.
    EXPECT_EQ(frameCounter, 1000);
    EXPECT_EQ(framePasses.size(), 1u);
    EXPECT_EQ(presentCounter, 10);
}

}  // namespace

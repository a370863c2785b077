/*
 * Checks the show's timeline and the music beat clock against fixed tables. The timeline tests
 * pass times in seconds or music milliseconds to timelineStateAt, timelineStateAtMusicMs and
 * timelineStateBeginT, and compare the scene states that come back. The beat-clock tests move a
 * virtual counter to a chosen music row, then poll the row clock. The poll returns the accent
 * flags of the rows walked since the previous poll and updates musicRow, lastPolledRow and
 * musicTime. Before each beat-clock test the fixture resets the row clock and sets timelineT to 0,
 * and timelineT chooses the accent pattern.
 */
#include "core/clock.h"
#include "app/frame.h"
#include "app/music.h"
#include "app/offline_driver.h"
#include "tests/virtual_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Timeline, BoundsBelongToTheEarlierState)
{
    // Each time is paired with the state it must give. A time equal to a cut stays in the earlier
    // scene, and -0.45 s, before the show's zero, still gives the picture.
    const struct {
        float t;
        int state;
    } cases[] = {
        {-0.45f, STATE_PICTURE}, {3.0f, STATE_PICTURE},         {3.001f, STATE_PALETTE_LOGO},
        {8.0f, STATE_PALETTE_LOGO}, {8.001f, STATE_RADIAL_BLUR}, {11.5f, STATE_RADIAL_BLUR},
        {11.51f, STATE_DISCO_BALL}, {15.5f, STATE_DISCO_BALL},  {15.51f, STATE_TUNNEL},
        {23.75f, STATE_TUNNEL},     {23.76f, STATE_RINGS},      {29.5f, STATE_RINGS},
        {29.51f, STATE_PLASMA},     {31.5f, STATE_PLASMA},      {31.51f, STATE_FLYOVER},
        {45.49f, STATE_FLYOVER},    {45.5f, STATE_LOGO_GLOW},   {60.0f, STATE_LOGO_GLOW},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timelineStateAt(c.t), c.state) << "t " << c.t;
}

// Just below, at and just above every cut. The flyover alone gives way at its bound itself.
TEST(Timeline, EveryCutComparesAsItAlwaysHas)
{
    const struct {
        float bound;
        int below;
        int at;
        int above;
    } cuts[] = {
        {3.0f, STATE_PICTURE, STATE_PICTURE, STATE_PALETTE_LOGO},
        {8.0f, STATE_PALETTE_LOGO, STATE_PALETTE_LOGO, STATE_RADIAL_BLUR},
        {11.5f, STATE_RADIAL_BLUR, STATE_RADIAL_BLUR, STATE_DISCO_BALL},
        {15.5f, STATE_DISCO_BALL, STATE_DISCO_BALL, STATE_TUNNEL},
        {23.75f, STATE_TUNNEL, STATE_TUNNEL, STATE_RINGS},
        {29.5f, STATE_RINGS, STATE_RINGS, STATE_PLASMA},
        {31.5f, STATE_PLASMA, STATE_PLASMA, STATE_FLYOVER},
        {45.5f, STATE_FLYOVER, STATE_LOGO_GLOW, STATE_LOGO_GLOW},
    };
    for (const auto& c : cuts) {
        // std::nextafter moves one float below or above the bound, so the checks bracket the cut
        // as tightly as a float allows; for 3.0f the first check uses the largest float under 3.
        EXPECT_EQ(timelineStateAt(std::nextafter(c.bound, -INFINITY)), c.below) << "below " << c.bound;
        EXPECT_EQ(timelineStateAt(c.bound), c.at) << "at " << c.bound;
        EXPECT_EQ(timelineStateAt(std::nextafter(c.bound, INFINITY)), c.above) << "above " << c.bound;
        // The later state's begin time must equal the bound exactly, so both functions agree on
        // where each cut lies.
        EXPECT_EQ(timelineStateBeginT(c.above), c.bound) << stateSceneName(c.above) << " follows on from the cut";
    }
    // Infinite times clamp to the first and last states, and the first state has no start of its
    // own.
    EXPECT_EQ(timelineStateAt(-INFINITY), STATE_PICTURE);
    EXPECT_EQ(timelineStateAt(INFINITY), STATE_LOGO_GLOW);
    EXPECT_EQ(timelineStateBeginT(STATE_PICTURE), -INFINITY);
}

TEST(Timeline, SceneStartTimesOpenTheirStates)
{
    const int states[] = {STATE_PICTURE, STATE_PALETTE_LOGO, STATE_RADIAL_BLUR, STATE_DISCO_BALL, STATE_TUNNEL,
                          STATE_RINGS,   STATE_PLASMA,       STATE_FLYOVER,     STATE_LOGO_GLOW};
    // STATE_GAME is not in the list, so it marks that no earlier scene exists yet and the first
    // state's backward checks are skipped.
    int previous = STATE_GAME;
    for (int state : states) {
        double startMs = stateStartSeconds(state) * 1000.0;
        EXPECT_EQ(timelineStateAtMusicMs(startMs), state) << stateSceneName(state);
        if (previous != STATE_GAME) {
            EXPECT_EQ(timelineStateAtMusicMs(startMs - 1.0), previous) << stateSceneName(state) << ": the first ms";
            EXPECT_EQ(timelineStateAtMusicMs(startMs - 20.0), previous) << stateSceneName(state);
        }
        previous = state;
    }
}

// The beat clock on a virtual counter: music started at clock 0.
class BeatClock : public VirtualClock {
protected:
    void SetUp() override
    {
        VirtualClock::SetUp();
        resetMusicRowClock();
        timelineT = 0.0f;
    }
    static int pollAtRow(double row)
    {
        // Dividing the row by MUSIC_ROWS_PER_MS gives the music time in ms at which that row
        // falls, and the virtual counter is set there before the poll.
        atMs(row / static_cast<double>(MUSIC_ROWS_PER_MS));
        return pollMusicRowClock();
    }
};

TEST_F(BeatClock, FirstPollVisitsOnlyRowOne)
{
    EXPECT_EQ(pollAtRow(0.0), 0);
    EXPECT_EQ(musicRow, 1);
    EXPECT_EQ(lastPolledRow, 1);
}

TEST_F(BeatClock, FlagsOfRowsPassedSincePreviousPoll)
{
    pollAtRow(14.5);                 // musicRow 15
    EXPECT_EQ(pollAtRow(16.5), 0x09);  // passes row 16 (delivered one row early: musicRow 17)
    EXPECT_EQ(pollAtRow(16.7), 0);     // same row again: nothing
    pollAtRow(30.5);
    // From musicRow 31 the walk reaches 64, crossing rows 32 and 48; row 64 wraps to row 0 of the
    // next 64-row turn, and the flags of all three are ORed.
    EXPECT_EQ(pollAtRow(63.5), 0x0F | 0x09);  // rows 32, 48 and row 0 of the next turn
}

TEST_F(BeatClock, PatternComesFromThePreviousTimelinePosition)
{
    // The poll at 50.5 leaves musicRow at 51, so the next poll walks rows 52 and 53 and returns
    // the flag that pattern 23 gives row 52.
    timelineT = 23.2f;  // pattern 23 has extra accents on rows 52, 56 and 60
    pollAtRow(50.5);
    EXPECT_EQ(pollAtRow(52.5), 0x02);
    timelineT = 11.0f;  // pattern 11: row 16 holds only bit 0
    pollAtRow(14.5);
    EXPECT_EQ(pollAtRow(15.5), 0x01);
}

TEST_F(BeatClock, LongStallCoversLessThanOneTurn)
{
    pollAtRow(10.5);                       // musicRow 11
    // 72 rows later musicRow is 19: the walk covers rows 12 to 19 only, not the bar starts of the
    // full turn in between.
    EXPECT_EQ(pollAtRow(10.5 + 72.0), 0x09);
}

TEST_F(BeatClock, MusicTimeCountsThirtyTwoRowUnits)
{
    pollAtRow(64.0);
    // At 32 rows per unit, row 64 gives 64 / 32 = 2.0, and the tolerance allows for float
    // rounding.
    EXPECT_NEAR(musicTime, 2.0f, 1e-3f);
}

}  // namespace

// The light table: every preset's lights and the generator state it leaves, the flash-light
// fade, orbits, and the upload into fixed-function GL lights and into program uniform arrays.
#include "core/clock.h"
#include "tests/gl_test_context.h"
#include "platform/crt_random.h"
#include "platform/os_services.h"
#include "render/lights.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A GL context (presets upload), a zeroed table and the clock on a virtual counter at 0 ms.
class LightTableTest : public ::testing::Test {
protected:
    // Every test starts from the same state: a virtual counter reading 0, an identity modelview,
    // no pending GL errors and a zeroed table. The real clock state is saved first so TearDown can
    // hand it back, and the virtual counter does not outlive the test.
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        // Copied before the counter is switched, because the calls below overwrite clockState and
        // TearDown restores exactly this copy.
        savedClock = clockState;
        useVirtualCounter(true);
        // The counter is set to 0 before the frequency is read and the clock started, so the start
        // time is 0. Later atMs values then read as milliseconds since start: a flash spawned at
        // atMs(1234) records 1234.
        setVirtualCounter(0);
        initClockFrequency();
        startClock();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // glGetError returns one recorded error per call, so it is drained until clear. Several
        // tests compare glGetError with GL_NO_ERROR, and an error left by earlier GL work would
        // fail them.
        while (glGetError() != GL_NO_ERROR) {
        }
        // The table is global state shared with the code under test; zeroing it here keeps one
        // test's lights, flashes and copies out of the next.
        lightTable = {};
    }
    void TearDown() override
    {
        // Switched off before clockState is restored, so the restored state is not read against
        // the virtual counter.
        useVirtualCounter(false);
        clockState = savedClock;
    }
    // Milliseconds times 1e6 become counter ticks: atMs(1000.0) sets 1,000,000,000, which the fade
    // tests read as one second after start.
    static void atMs(double ms) { setVirtualCounter(static_cast<long long>(ms * 1.0e6)); }

    ClockState savedClock = {};
};

// The table without what only uploadLights writes (enabledF and the uniform copies).
LightTable withoutUploadedCopies(LightTable t)
{
    // The table arrives by value, so clearing enabledF and the twelve per-channel copies here
    // never touches the caller's table. Two tables compared after this can differ only in what the
    // presets themselves write.
    std::memset(t.enabledF, 0, sizeof t.enabledF);
    // Pointers to the twelve per-channel arrays, each LIGHT_COUNT floats, so one loop can clear
    // them all.
    float* copies[] = {t.ambR, t.ambG, t.ambB, t.diffR, t.diffG, t.diffB,
                       t.specR, t.specG, t.specB, t.posX, t.posY, t.posZ};
    for (float* c : copies)
        std::memset(c, 0, sizeof(float) * LIGHT_COUNT);
    return t;
}

bool sameTable(const LightTable& a, const LightTable& b)
{
    // A byte comparison of the whole struct compares floats bit for bit: 0.0 and -0.0 count as
    // different, and a NaN counts as equal to an identical NaN. Every table it sees comes from
    // zero-initialisation, memset or a copy.
    return std::memcmp(&a, &b, sizeof(LightTable)) == 0;
}

// One expected light: which preset, which slot, and the values that slot must hold after
// applyLightPreset(preset) runs on a zeroed table with the generator seeded to 99.
struct PresetLightCase {
    int preset;
    int light;
    float mapSelect;
    float ambient[4], diffuse[4], specular[4];
    float position[4], startPosition[4];
    float invRadius, orbitPhase, orbitSpeed;
    float orbitOffset[3];
    // Checked against both enabled and its float mirror enabledF. The second check shows that
    // these presets upload as well as fill the table.
    int enabled;
    int nextDraw;  // the generator's next result after the preset
};

// Worked out by hand from the preset descriptions and the runtime generator (seed s, then
// s = s x 214013 + 2531011 and each draw is bits 16..30), the values written as the
// descriptions give them (r%300/1000 + 0.2 as 0.299): preset 2 shows lights 0 and 7 of the
// fixed layout and light 13 from the draws (x lowered by 5000); presets 2 and 3 step the orbit
// once (the phase advanced by its speed, less a turn past 6.2831855), preset 3's positions are
// 70 sin(phase + offset).
const PresetLightCase PRESET_CASES[] = {
    {1, 0, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.03f, 46.8f, 0.06334f, {2.123f, 7.261f, 4.508f}, 1, 23236},
    {1, 1, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.03f, 77.1f, 0.0343f, {6.853f, 4.767f, 4.694f}, 0, 23236},
    {1, 13, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.03f, 93.2f, 0.05994f, {0.773f, 6.425f, 5.782f}, 0, 23236},
    {2, 0, 0.328125f, {0.291f, 0.241f, 0.42f, 1.0f}, {0.299f, 0.397f, 0.669f, 1.0f}, {0.722f, 0.805f, 0.709f, 1.0f}, {355.0f, 599.0f, 535.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.000001f, 84.55787f, 0.04106f, {7.402f, 7.718f, 4.253f}, 1, 3361},
    {2, 7, 0.76953125f, {0.217f, 0.299f, 0.369f, 1.0f}, {0.423f, 0.284f, 0.542f, 1.0f}, {0.832f, 0.871f, 0.741f, 1.0f}, {554.0f, 173.0f, 515.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.000001f, 78.35629f, 0.03948f, {4.348f, 7.41f, 7.612f}, 1, 3361},
    {2, 13, 0.625f, {0.194f, 0.246f, 0.328f, 1.0f}, {0.396f, 0.338f, 0.64f, 1.0f}, {0.702f, 0.777f, 0.845f, 1.0f}, {-4807.0f, 545.0f, 174.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.000001f, 58.84259f, 0.02578f, {1.952f, 4.243f, 2.966f}, 0, 3361},
    {3, 0, 0.99609375f, {0.1f, 0.1f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {6.0f, -1.0f, -20.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 10.73f, 0.0f, 0.1f, {0.0f, 0.0f, 0.0f}, 1, 28964},
    {3, 1, 0.56640625f, {0.297f, 0.165f, 0.499f, 1.0f}, {0.402f, 0.29f, 0.623f, 1.0f}, {0.779f, 0.729f, 0.948f, 1.0f}, {15.83249f, 43.54239f, -69.36436f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.005f, 1.75144f, 0.05144f, {1.162f, 7.002f, 9.379f}, 1, 28964},
    {3, 13, 0.83203125f, {0.183f, 0.282f, 0.439f, 1.0f}, {0.318f, 0.361f, 0.514f, 1.0f}, {0.794f, 0.712f, 0.891f, 1.0f}, {52.73912f, -62.08841f, 69.88809f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.005f, 70.65657f, 0.03976f, {7.03f, 8.974f, 6.369f}, 1, 28964},
    {5, 0, 0.99609375f, {0.1f, 0.1f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {6.0f, -1.0f, -20.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 10.73f, 0.0f, 0.1f, {0.0f, 0.0f, 0.0f}, 1, 29074},
    {5, 1, 0.578125f, {0.245f, 0.261f, 0.395f, 1.0f}, {0.017f, 0.417f, 1.168f, 1.0f}, {1.002f, 0.923f, 1.0f, 1.0f}, {3.0f, -67.0f, -26.0f, 1.0f}, {3.0f, -67.0f, -26.0f, 1.0f}, 0.005f, 6.1f, 0.01422f, {8.94f, 5.194f, 2.717f}, 1, 29074},
    {5, 13, 0.6328125f, {0.187f, 0.214f, 0.382f, 1.0f}, {0.115f, 0.479f, 1.062f, 1.0f}, {0.92f, 1.011f, 0.955f, 1.0f}, {-31.0f, -67.0f, 51.0f, 1.0f}, {-31.0f, -67.0f, 51.0f, 1.0f}, 0.005f, 86.0f, 0.03004f, {6.429f, 4.971f, 3.424f}, 1, 29074},
    {6, 0, 0.99609375f, {0.1f, 0.1f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {6.0f, -1.0f, -20.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 10.73f, 0.0f, 0.1f, {0.0f, 0.0f, 0.0f}, 1, 29074},
    {6, 1, 0.578125f, {0.245f, 0.261f, 0.395f, 1.0f}, {1.017f, 0.917f, 0.968f, 1.0f}, {0.952f, 0.873f, 1.0f, 1.0f}, {3.0f, -67.0f, -26.0f, 1.0f}, {3.0f, -67.0f, -26.0f, 1.0f}, 0.005f, 6.1f, 0.01422f, {8.94f, 5.194f, 2.717f}, 1, 29074},
    {6, 13, 0.6328125f, {0.187f, 0.214f, 0.382f, 1.0f}, {0.915f, 0.879f, 1.062f, 1.0f}, {0.97f, 0.861f, 1.055f, 1.0f}, {-31.0f, -67.0f, 51.0f, 1.0f}, {-31.0f, -67.0f, 51.0f, 1.0f}, 0.005f, 86.0f, 0.03004f, {6.429f, 4.971f, 3.424f}, 1, 29074},
    {66, 0, 0.99609375f, {0.1f, 0.1f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {6.0f, -1.0f, -20.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 10.73f, 0.0f, 0.1f, {0.0f, 0.0f, 0.0f}, 1, 3176},
    {66, 1, 0.59375f, {0.225f, 0.125f, 0.49f, 1.0f}, {0.932f, 0.844f, 1.08f, 1.0f}, {1.024f, 0.985f, 1.02f, 1.0f}, {88.0f, -25.0f, -43.0f, 1.0f}, {88.0f, -25.0f, -43.0f, 1.0f}, 0.005f, 10.5f, 0.04164f, {1.487f, 6.618f, 11.287f}, 1, 3176},
    {66, 13, 0.43359375f, {0.191f, 0.115f, 0.356f, 1.0f}, {1.011f, 0.896f, 1.011f, 1.0f}, {0.946f, 0.842f, 1.088f, 1.0f}, {57.0f, -3.0f, -28.0f, 1.0f}, {57.0f, -3.0f, -28.0f, 1.0f}, 0.005f, 95.0f, 0.0157f, {5.828f, 0.968f, 0.479f}, 1, 3176},
    {10, 0, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {0.1f, 0.3f, 1.0f, 1.0f}, {0.1f, 0.3f, 1.0f, 1.0f}, {0.0f, 7.0f, -27.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.01f, 93.2f, 0.05994f, {0.773f, 6.425f, 5.782f}, 1, 23236},
    {10, 1, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {-23.0f, 4.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0001f, 46.8f, 0.06334f, {2.123f, 7.261f, 4.508f}, 1, 23236},
    {10, 13, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {-23.0f, 4.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0001f, 25.0f, 0.02988f, {6.796f, 7.028f, 4.066f}, 0, 23236},
    {11, 0, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 10.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.005f, 80.1f, 0.00894f, {10.865f, 6.199f, 5.602f}, 1, 3332},
    {11, 1, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 10.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.005f, 59.0f, 0.03946f, {7.979f, 4.929f, 11.948f}, 0, 3332},
    {11, 13, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 10.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.005f, 42.3f, 0.03298f, {2.959f, 5.457f, 4.749f}, 0, 3332},
};

// Each row starts from a zeroed table and a fixed seed, applies its preset and checks one slot
// field by field. It also takes one draw, which shows where the preset left the generator.
TEST_F(LightTableTest, PresetsGiveTheirLightsAndLeaveTheGeneratorWhereTheyStop)
{
    for (const PresetLightCase& c : PRESET_CASES) {
        SCOPED_TRACE("preset " + std::to_string(c.preset) + " light " + std::to_string(c.light));
        lightTable = {};
        crtSrand(99);  // the preset reseeds: what came before must not matter
        applyLightPreset(c.preset);
        // One draw after the preset must equal nextDraw. Since the preset reseeds, the seed 99 set
        // just before cannot affect it.
        EXPECT_EQ(crtRand(), c.nextDraw);
        // Fields that are sums of decimals use EXPECT_FLOAT_EQ. Fields copied straight from a
        // layout or a draw are compared exactly.
        int i = c.light;
        // Sums of two decimals land within a rounding step or two of the written value.
        EXPECT_FLOAT_EQ(lightTable.mapSelect[i], c.mapSelect);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(lightTable.ambient[i][k], c.ambient[k]) << k;
            EXPECT_FLOAT_EQ(lightTable.diffuse[i][k], c.diffuse[k]) << k;
            EXPECT_FLOAT_EQ(lightTable.specular[i][k], c.specular[k]) << k;
            EXPECT_EQ(lightTable.startPosition[i][k], c.startPosition[k]) << k;
            if (c.preset == 3) {  // 70 sin of a single-precision phase near 80: off by up to 70 x 8e-6
                EXPECT_NEAR(lightTable.position[i][k], c.position[k], 1e-3) << k;
            } else {
                EXPECT_EQ(lightTable.position[i][k], c.position[k]) << k;
            }
        }
        EXPECT_FLOAT_EQ(lightTable.invRadius[i], c.invRadius);
        if (c.preset == 2 || c.preset == 3) {  // stepped: written to five decimals
            EXPECT_NEAR(lightTable.orbitPhase[i], c.orbitPhase, 1e-4);
        } else {
            EXPECT_FLOAT_EQ(lightTable.orbitPhase[i], c.orbitPhase);
        }
        EXPECT_FLOAT_EQ(lightTable.orbitSpeed[i], c.orbitSpeed);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(lightTable.orbitOffset[i][k], c.orbitOffset[k]) << k;
        EXPECT_EQ(lightTable.enabled[i], c.enabled);
        EXPECT_EQ(lightTable.enabledF[i], c.enabled ? 1.0f : 0.0f);
    }
}

// Presets switch on a run of low slots and leave the rest off. The test checks every one of the
// LIGHT_COUNT slots, not only the boundary.
TEST_F(LightTableTest, WhichLightsEachPresetTurnsOn)
{
    struct OnCase {
        int preset;
        int firstOff;  // lights 0 .. firstOff - 1 on, the rest off
    };
    // For example {10, 2} means lights 0 and 1 on and lights 2 to 13 off. {1, 1} and {11, 1} leave
    // only light 0 on.
    const OnCase cases[] = {{1, 1}, {2, 8}, {3, 14}, {4, 14}, {5, 14}, {6, 14}, {66, 14}, {10, 2}, {11, 1}};
    for (const OnCase& c : cases) {
        SCOPED_TRACE("preset " + std::to_string(c.preset));
        lightTable = {};
        applyLightPreset(c.preset);
        for (int i = 0; i < LIGHT_COUNT; ++i)
            EXPECT_EQ(lightTable.enabled[i], i < c.firstOff ? 1 : 0) << i;
    }
}

TEST_F(LightTableTest, ScatterPresetsPlaceLightsOneToThirteenInTheirBox)
{
    // Presets 5, 6 and 66 share the scatter layout. The table is not cleared between them, so each
    // must overwrite every slot it is checked on.
    for (int preset : {5, 6, 66}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        applyLightPreset(preset);
        EXPECT_EQ(lightTable.position[0][3], 0.0f);  // light 0 stays directional
        for (int i = 1; i < LIGHT_COUNT; ++i) {
            const float* p = lightTable.position[i];
            // Half-open bounds: x and y lie in (-90, 90] and z in (-125, 55].
            EXPECT_TRUE(p[0] > -90 && p[0] <= 90 && p[1] > -90 && p[1] <= 90 && p[2] > -125 && p[2] <= 55) << i;
            EXPECT_EQ(p[3], 1.0f) << i;
            // startPosition matches position bit for bit, which shows the scattered point is
            // copied as the light's start.
            EXPECT_EQ(std::memcmp(lightTable.startPosition[i], p, sizeof(float) * 4), 0) << i;
        }
    }
}

TEST_F(LightTableTest, ReapplyingAPresetGivesTheSameTable)
{
    // Reapplying a preset must give the same table even with an extra draw in between. This shows
    // each of these presets reseeds before drawing and depends on nothing left in the table.
    for (int preset : {1, 2, 3, 5, 6, 10, 11, 66}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        applyLightPreset(preset);
        LightTable first = lightTable;
        (void)crtRand();
        applyLightPreset(preset);
        EXPECT_TRUE(sameTable(first, lightTable));
    }
}

// Presets 6 and 66 share light 0, the radii, the on switches and the point-light w. They differ
// only in the drawn colours.
TEST_F(LightTableTest, Preset66DiffersFromSixOnlyInTheDrawnValues)
{
    applyLightPreset(6);
    LightTable six = lightTable;
    lightTable = {};
    applyLightPreset(66);
    LightTable other = lightTable;
    // Light 0 uses a fixed colour in both presets, so its diffuse matches byte for byte.
    EXPECT_EQ(std::memcmp(six.diffuse[0], other.diffuse[0], sizeof six.diffuse[0]), 0);
    EXPECT_EQ(six.invRadius[0], other.invRadius[0]);
    int differing = 0;
    for (int i = 1; i < LIGHT_COUNT; ++i) {
        EXPECT_EQ(six.invRadius[i], other.invRadius[i]);
        EXPECT_EQ(six.enabled[i], other.enabled[i]);
        EXPECT_EQ(six.position[i][3], other.position[i][3]);
        differing += std::memcmp(six.diffuse[i], other.diffuse[i], sizeof six.diffuse[i]) != 0;
    }
    // Every light from 1 to 13 must differ, that is 13 of the 14, so no drawn light may match
    // preset 6 by chance.
    EXPECT_EQ(differing, LIGHT_COUNT - 1);
}

TEST_F(LightTableTest, PresetRandomOrbitLightsMatchesPresetTwoAndItsFixedLayout)
{
    // The direct call after seeding 5 must give the same table as preset 2 byte for byte, copies
    // included. So whatever preset 2 adds beyond this call, the uploaded copies come out the same.
    crtSrand(5);
    presetRandomOrbitLights();
    LightTable direct = lightTable;
    lightTable = {};
    applyLightPreset(2);
    EXPECT_TRUE(sameTable(direct, lightTable));
    // The fixed layout replaces x, y, z and R, G, B only; the fourth components keep theirs.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lightTable.position[i][3], 0.0f) << i;
        EXPECT_EQ(lightTable.ambient[i][3], 1.0f) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lightTable.spotDirection[i][k], 0.0f) << i;
    }
    // Two spot values from the fixed layout that preset 2 writes over the drawn ones for lights 0
    // to 7.
    EXPECT_EQ(lightTable.position[3][0], 460.0f);
    EXPECT_EQ(lightTable.specular[5][2], 0.968f);
}

TEST_F(LightTableTest, UnknownPresetNumbersLeaveTableAndGeneratorAlone)
{
    // Every byte is set to the same non-zero pattern, so any write by an unknown preset, even a
    // zero, changes the comparison.
    std::memset(&lightTable, 0x3C, sizeof lightTable);
    LightTable before = lightTable;
    for (int number : {-1, 0, 7, 8, 9, 12, 65, 67, 100}) {
        SCOPED_TRACE("preset " + std::to_string(number));
        // The draw the generator gives right after seed 42 is recorded, then the generator is
        // reseeded to 42. If the unknown preset reseeded or drew, the next draw would no longer
        // match.
        crtSrand(42);
        int expected = crtRand();
        crtSrand(42);
        applyLightPreset(number);
        EXPECT_EQ(crtRand(), expected);
        EXPECT_TRUE(sameTable(before, lightTable));
    }
}

TEST_F(LightTableTest, PresetFourIsPresetThreeWithoutTheUpload)
{
    // Preset 6 goes first, so the copies and GL light 1 hold known non-zero values that an upload
    // by preset 4 would change.
    applyLightPreset(6);
    LightTable uploaded = lightTable;
    GLfloat glDiffuse[4] = {};
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, glDiffuse);

    applyLightPreset(4);
    LightTable four = lightTable;
    // Nothing uploaded: copies and GL lights still show preset 6.
    EXPECT_EQ(std::memcmp(four.diffR, uploaded.diffR, sizeof four.diffR), 0);
    EXPECT_EQ(std::memcmp(four.posX, uploaded.posX, sizeof four.posX), 0);
    GLfloat glDiffuseAfter[4] = {};
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, glDiffuseAfter);
    EXPECT_EQ(std::memcmp(glDiffuse, glDiffuseAfter, sizeof glDiffuse), 0);
    // Confirms that the captured GL diffuse really is preset 6's light 1, so the unchanged
    // comparison above is meaningful.
    EXPECT_EQ(glDiffuse[0], uploaded.diffuse[1][0]);

    // Preset 3 starts from the same table preset 4 started from. After the copies are masked out,
    // any remaining difference comes from the presets alone.
    lightTable = uploaded;
    applyLightPreset(3);
    EXPECT_TRUE(sameTable(withoutUploadedCopies(four), withoutUploadedCopies(lightTable)));

    // Uploading preset 4's table by hand fills the copies and the GL light, which shows that only
    // the upload step separates preset 4 from preset 3.
    lightTable = four;
    uploadLights();
    EXPECT_EQ(lightTable.diffR[1], four.diffuse[1][0]);
    EXPECT_EQ(lightTable.posZ[13], four.position[13][2]);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, glDiffuseAfter);
    EXPECT_EQ(glDiffuseAfter[0], four.diffuse[1][0]);
}

TEST_F(LightTableTest, UniformCopiesFollowOnlyTheLightsThatAreOn)
{
    // Every copy is filled with -7, a value no preset writes, so any slot the upload touches
    // stands out.
    float* copies[] = {lightTable.ambR, lightTable.ambG, lightTable.ambB, lightTable.diffR,
                       lightTable.diffG, lightTable.diffB, lightTable.specR, lightTable.specG,
                       lightTable.specB, lightTable.posX, lightTable.posY, lightTable.posZ};
    for (float* c : copies)
        for (int i = 0; i < LIGHT_COUNT; ++i)
            c[i] = -7.0f;
    // Only lights 0 and 1 are on, so only their copies may change. The checks pick values from
    // both lights and from position, diffuse and specular.
    applyLightPreset(10);  // lights 0 and 1 on
    EXPECT_EQ(lightTable.posZ[0], -27.0f);
    EXPECT_EQ(lightTable.diffG[0], 0.3f);
    EXPECT_EQ(lightTable.posX[1], -23.0f);
    EXPECT_EQ(lightTable.specB[1], 1.0f);
    // Slots 2 to 13 in all twelve arrays must still hold -7: an upload skips a light that is off,
    // and does not clear it.
    for (float* c : copies)
        for (int i = 2; i < LIGHT_COUNT; ++i)
            EXPECT_EQ(c[i], -7.0f) << i;
}

TEST_F(LightTableTest, StepLightOrbitsReducesThePhaseOnceAndDrawsThreeCoordinatesPerLight)
{
    // Each case gives a start phase, a speed and the phase expected after one step. The four cases
    // repeat over the slots as i % 4.
    struct PhaseCase {
        float phase, speed, expected;
    };
    const PhaseCase cases[] = {
        {1.0f, 0.5f, 1.5f},                      // below a turn: no reduction
        {6.2f, 0.1f, (6.2f + 0.1f) - 6.2831855f},  // just past a turn
        {20.0f, 0.5f, 20.5f - 6.2831855f},       // far past: reduced once only
        {6.2831855f, 0.0f, 6.2831855f},          // exactly a turn: not past it
    };
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        const PhaseCase& c = cases[i % 4];
        lightTable.orbitPhase[i] = c.phase;
        lightTable.orbitSpeed[i] = c.speed;
    }
    crtSrand(777);
    // Replays 3 x LIGHT_COUNT = 42 draws from seed 777 and keeps the 43rd, the draw that should
    // come next if the step used three draws per light.
    for (int n = 0; n < 3 * LIGHT_COUNT; ++n)
        (void)crtRand();
    int next = crtRand();
    crtSrand(777);
    stepLightOrbits();
    // Matching the 43rd draw shows stepLightOrbits consumed exactly 42 draws, no more and no
    // fewer.
    EXPECT_EQ(crtRand(), next);
    // Seed 777: the first draw is 2575 (by hand, (777 x 214013 + 2531011) >> 16 & 0x7fff).
    EXPECT_EQ(lightTable.position[0][0], 150.0f + 2575 % 500);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        EXPECT_FLOAT_EQ(lightTable.orbitPhase[i], cases[i % 4].expected) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(lightTable.position[i][k] >= 150.0f && lightTable.position[i][k] < 650.0f);
        EXPECT_EQ(lightTable.position[i][3], 0.0f);
    }
}

// Each coordinate is 70 sin of something: within 70 of the origin, and over 39 coordinates some
// come close to it (the largest worked out by hand is 69.888, light 13's z; lights 1 and 13 are
// placed exactly in PRESET_CASES).
TEST_F(LightTableTest, OrbitPresetMovesLightsOnARadiusOf70)
{
    applyLightPreset(3);
    float largest = 0.0f;
    // Light 0 is skipped here because it keeps its fixed direction, checked after the loop.
    for (int i = 1; i < LIGHT_COUNT; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::fabs(lightTable.position[i][k]), 70.0f) << i;
            largest = std::max(largest, std::fabs(lightTable.position[i][k]));
        }
        EXPECT_EQ(lightTable.position[i][3], 0.0f) << i;
    }
    // A bound of 69 fails if the radius were applied smaller or the sines collapsed toward zero.
    EXPECT_GT(largest, 69.0f);
    EXPECT_EQ(lightTable.position[0][2], -20.0f);  // light 0 keeps its defaults
}

TEST_F(LightTableTest, FlashLightsTakeTheHighestFreeSlots)
{
    // Preset 10 turns on lights 0 and 1 only, so slots 2 to 13 are free for flashes.
    applyLightPreset(10);
    // The search runs downward from the top slot: 13 first, then 12.
    EXPECT_EQ(spawnFlashLightAt(100, 100, 50, 0, 0), 13);
    EXPECT_EQ(spawnFlashLightAt(100, 100, 50, 0, 0), 12);
    lightTable.enabled[11] = 1;  // a light that is on is passed over
    // Nine spawns take slots 10 to 2 in order, skipping the manually enabled 11.
    for (int expected = 10; expected >= 2; --expected)
        EXPECT_EQ(spawnFlashLightAt(0, 0, 0, 0, 0), expected);
    // With every slot on, the spawn returns -1.
    EXPECT_EQ(spawnFlashLightAt(0, 0, 0, 0, 0), -1);

    applyLightPreset(6);  // all 14 on
    LightTable before = lightTable;
    // A full table returns -1 and changes nothing, not even the flash fields or the copies.
    EXPECT_EQ(spawnFlashLightAt(100, 100, 50, 0, 0), -1);
    EXPECT_TRUE(sameTable(before, lightTable));
}

TEST_F(LightTableTest, FlashLightIsCyanAtTheObjectsCentre)
{
    struct PlaceCase {
        float x, y, height, cameraX, cameraY;
        float lightX, lightY;
    };
    // Each case gives an object position, its height and the camera offset, with the light x and y
    // expected from the existing worked arithmetic.
    const PlaceCase cases[] = {
        // Centre y 360 + 90 at the pull line 450: x = 110 / 1000 x 2048 x 5.6 / 1980,
        // y = -90 / 1000 x 2048 x 3 / 1080.
        {1045, 360, 180, 0, 0, 0.6371556f, -0.512f},
        // Camera moved, centre y 757.5 pulled by (450 - 757.5) x 20 / 449.99997 = -13.6666676:
        // x = 565 / 1000 x 2048 x 5.6 / 1980, y = 203.8333324 / 1000 x 2048 x 3 / 1080.
        {2000, 1000, 115, 500, 300, 3.2726626f, 1.1595852f},
    };
    for (const PlaceCase& c : cases) {
        lightTable = {};
        // The spawn time is taken from the clock, so flashStartMs must come out as exactly 1234.
        atMs(1234.0);
        int slot = spawnFlashLightAt(c.x, c.y, c.height, c.cameraX, c.cameraY);
        // ASSERT stops the case if the slot differs, because every check below reads slot 13.
        ASSERT_EQ(slot, 13);
        EXPECT_FLOAT_EQ(lightTable.position[13][0], c.lightX);
        EXPECT_FLOAT_EQ(lightTable.position[13][1], c.lightY);
        EXPECT_EQ(lightTable.position[13][2], 0.75f);
        EXPECT_EQ(lightTable.position[13][3], 0.0f);
        const float cyan[4] = {0.0f, 1.0f, 1.0f, 1.0f};
        EXPECT_EQ(std::memcmp(lightTable.ambient[13], cyan, sizeof cyan), 0);
        EXPECT_EQ(std::memcmp(lightTable.diffuse[13], cyan, sizeof cyan), 0);
        EXPECT_EQ(std::memcmp(lightTable.specular[13], cyan, sizeof cyan), 0);
        // Same mapSelect that the preset 3 layout gives its light 0.
        EXPECT_EQ(lightTable.mapSelect[13], 0.99609375f);
        EXPECT_EQ(lightTable.flashActive[13], 1);
        EXPECT_EQ(lightTable.flashStartMs[13], 1234.0);
        // Uploaded at once.
        EXPECT_EQ(lightTable.enabledF[13], 1.0f);
        EXPECT_EQ(lightTable.posX[13], lightTable.position[13][0]);
        EXPECT_EQ(lightTable.diffG[13], 1.0f);
        // The radius at spawn is 3 (inverse 1/3), the value the fade cases start from at 0 ms.
        EXPECT_FLOAT_EQ(lightTable.invRadius[13], 1.0f / 3.0f);
    }
}

TEST_F(LightTableTest, FlashLightRadiusShrinksOverTwoSecondsThenGoesOut)
{
    struct FadeCase {
        double afterMs;
        bool on;
        float invRadius, tolerance;
    };
    // Each case gives the time after the spawn, whether the light should still be on, and the
    // expected inverse radius with its tolerance.
    const FadeCase cases[] = {
        {0.0, true, 1.0f / 3.0f, 1e-6f},
        {1000.0, true, 1.0f / 1.5f, 1e-6f},  // 60 frames of 0.025: v = 1.5
        // 119.94 frames: v = 2.9985 and the radius 0.0015, where a step of the single-precision
        // frame length moves the inverse by a few hundredths.
        {1999.0, true, 1.0f / 0.0015f, 0.5f},
        {2000.0, false, 0.0f, 0.0f},  // v reaches 3 exactly when the two seconds are over
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.afterMs);
        lightTable = {};
        // Spawning at 5000 ms rather than 0 shows the fade is measured from flashStartMs, not from
        // the clock's start.
        atMs(5000.0);
        ASSERT_EQ(spawnFlashLightAt(0, 0, 0, 0, 0), 13);
        atMs(5000.0 + c.afterMs);
        // The fade is applied during the upload, which updates radius, enabled, flashActive and
        // enabledF together.
        uploadLights();
        EXPECT_EQ(lightTable.enabled[13], c.on ? 1 : 0);
        EXPECT_EQ(lightTable.flashActive[13], c.on ? 1 : 0);
        EXPECT_EQ(lightTable.enabledF[13], c.on ? 1.0f : 0.0f);
        if (c.on) {
            EXPECT_NEAR(lightTable.invRadius[13], c.invRadius, c.tolerance);
        }
    }
    // The freed slot is taken again.
    EXPECT_EQ(spawnFlashLightAt(0, 0, 0, 0, 0), 13);
}

TEST_F(LightTableTest, APresetDoesNotCancelAFadingFlashLight)
{
    // Preset 10 leaves slot 13 free for the flash.
    applyLightPreset(10);
    ASSERT_EQ(spawnFlashLightAt(0, 0, 0, 0, 0), 13);
    atMs(1000.0);
    applyLightPreset(6);  // turns slot 13 on with its own radius; the fade overrides it
    EXPECT_EQ(lightTable.enabled[13], 1);
    EXPECT_FLOAT_EQ(lightTable.invRadius[13], 1.0f / 1.5f);  // v = 1.5 a second in
    atMs(2000.0);
    // At two seconds the fade ends. Slot 13 is switched off even though preset 6 turns it on,
    // while slot 12, untouched by the flash, stays on.
    applyLightPreset(6);
    EXPECT_EQ(lightTable.enabled[13], 0);
    EXPECT_EQ(lightTable.enabledF[13], 0.0f);
    EXPECT_EQ(lightTable.enabled[12], 1);
}

TEST_F(LightTableTest, SavedPositionsComeBackAndTransformsFollowTheirLayouts)
{
    // saveLightPositions keeps a copy of the positions, and restoreLightPositions writes it back
    // into position and into the posY copy as well.
    applyLightPreset(6);
    saveLightPositions();
    float saved = lightTable.position[4][1];
    lightTable.position[4][1] = 1000.0f;
    restoreLightPositions();
    EXPECT_EQ(lightTable.position[4][1], saved);
    EXPECT_EQ(lightTable.posY[4], saved);

    // A translation by (1, 2, 3) in column-major layout; read row-major it is a projective map.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    float a[4] = {10, 20, 30, 5};
    // The input w of 5 does not scale the translation. x gains exactly 1 (not 5), giving 11, 22,
    // 33, and w is written as 1.
    transformPointByMatrixA(m, a);
    const float expectedA[4] = {11, 22, 33, 1};
    EXPECT_EQ(std::memcmp(a, expectedA, sizeof a), 0);
    float b[4] = {10, 20, 30, 5};
    // Reading the same matrix the other way leaves x, y and z unchanged, with w again written as
    // 1.
    transformPointByMatrixB(m, b);
    const float expectedB[4] = {10, 20, 30, 1};
    EXPECT_EQ(std::memcmp(b, expectedB, sizeof b), 0);
    float rows[4];
    const float p[4] = {1, 1, 1, 1};
    // Each output is a row of m, read row-major, dotted with p. Row 3 is (1, 2, 3, 1), so 1 + 2 +
    // 3 + 1 = 7; rows 0 to 2 give 1.
    matrixRowsDotPoint(rows, m, p);
    const float expectedRows[4] = {1, 1, 1, 7};
    EXPECT_EQ(std::memcmp(rows, expectedRows, sizeof rows), 0);

    lightTable.position[2][0] = 4;
    lightTable.position[2][1] = 5;
    lightTable.position[2][2] = 6;
    lightTable.position[2][3] = 1;
    // Slot 2 at (4, 5, 6) moves by the translation to (5, 7, 9), and its w is written as 0.
    transformLightPosition(m, 2);
    const float expectedLight[4] = {5, 7, 9, 0};
    EXPECT_EQ(std::memcmp(lightTable.position[2], expectedLight, sizeof expectedLight), 0);
    LightTable before = lightTable;
    // Indices LIGHT_COUNT and -1 lie outside the table, and the byte comparison shows neither call
    // wrote anything.
    transformLightPosition(m, LIGHT_COUNT);
    transformLightPosition(m, -1);
    EXPECT_TRUE(sameTable(before, lightTable));
}

TEST_F(LightTableTest, QuadricIsMadeOnceAndMarkersDrawWithoutIt)
{
    // Deletes any quadric left by an earlier test, so the test can see when one is created.
    if (lightQuadric) {
        gluDeleteQuadric(lightQuadric);
        lightQuadric = nullptr;
    }
    applyLightPreset(6);  // makes no quadric of its own
    EXPECT_EQ(lightQuadric, nullptr);
    // The first marker draw creates the quadric without raising a GL error.
    drawLightMarkers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_NE(lightQuadric, nullptr);
    GLUquadric* first = lightQuadric;
    // Later presets, including a repeat of 10, keep the same quadric rather than replacing it.
    for (int preset : {1, 2, 3, 4, 10, 10})
        applyLightPreset(preset);
    EXPECT_EQ(lightQuadric, first);
}

// --- Fixed-function lights -------------------------------------------------------------------

TEST_F(LightTableTest, FixedFunctionLightsStopAtTheImplementationLimitWithoutErrors)
{
    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // GL guarantees at least 8 fixed-function lights. The loop checks the first min(GL_MAX_LIGHTS,
    // 14) of them.
    ASSERT_GE(maxLights, 8);
    applyLightPreset(6);  // all 14 on
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (int i = 0; i < maxLights && i < LIGHT_COUNT; ++i) {
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << i;
        GLfloat diffuse[4] = {}, linear = 0, cutoff = 0;
        glGetLightfv(GL_LIGHT0 + i, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT0 + i, GL_LINEAR_ATTENUATION, &linear);
        glGetLightfv(GL_LIGHT0 + i, GL_SPOT_CUTOFF, &cutoff);
        EXPECT_EQ(std::memcmp(diffuse, lightTable.diffuse[i], sizeof diffuse), 0) << i;
        // Each uploaded GL light gets linear attenuation 0.1 and a 180 degree cutoff, which GL
        // treats as no spot cone.
        EXPECT_FLOAT_EQ(linear, 0.1f);
        EXPECT_EQ(cutoff, 180.0f);
    }
    // The uniform side holds all 14 lights even when GL has fewer slots: every enabledF is 1, and
    // slot 13's copy is written.
    for (int i = 0; i < LIGHT_COUNT; ++i)
        EXPECT_EQ(lightTable.enabledF[i], 1.0f) << i;
    EXPECT_EQ(lightTable.posX[13], lightTable.position[13][0]);

    applyLightPreset(11);  // only light 0 on
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    // Preset 11 switches off the GL lights that preset 6 had turned on.
    for (int i = 1; i < maxLights && i < LIGHT_COUNT; ++i)
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << i;
}

TEST_F(LightTableTest, FixedFunctionPositionIsInModelviewSpaceAndTheCopiesAreNot)
{
    // GL transforms a light position by the modelview current when glLightfv is called. The
    // translation is in place during the preset and reset afterwards, so the stored eye position
    // keeps the offset.
    glTranslatef(1.0f, 2.0f, 3.0f);
    applyLightPreset(6);
    glLoadIdentity();
    GLfloat eye[4] = {};
    glGetLightfv(GL_LIGHT1, GL_POSITION, eye);
    EXPECT_FLOAT_EQ(eye[0], lightTable.position[1][0] + 1.0f);
    EXPECT_FLOAT_EQ(eye[1], lightTable.position[1][1] + 2.0f);
    EXPECT_FLOAT_EQ(eye[2], lightTable.position[1][2] + 3.0f);
    // The uniform copies hold the table's own position, with no modelview applied.
    EXPECT_EQ(lightTable.posX[1], lightTable.position[1][0]);
    EXPECT_EQ(lightTable.posZ[1], lightTable.position[1][2]);
}

// --- Uniform arrays --------------------------------------------------------------------------

const char* const UNIFORM_NAMES[LIGHT_UNIFORM_ARRAY_COUNT] = {
    "lightsEnabled",  "lightsinvRadius", "lightMapSelect", "lightsPosx",      "lightsPosy",
    "lightsPosz",     "lightsAmbientr",  "lightsAmbientg", "lightsAmbientb",  "lightsDiffuser",
    "lightsDiffuseg", "lightsDiffuseb",  "lightsSpecularr", "lightsSpecularg", "lightsSpecularb",
};

// Index k matches UNIFORM_NAMES[k], so the checks pair each GLSL name with the table array the
// upload should have sent.
const float* tableArray(int k)
{
    const LightTable& t = lightTable;
    const float* arrays[LIGHT_UNIFORM_ARRAY_COUNT] = {t.enabledF, t.invRadius, t.mapSelect, t.posX,  t.posY,
                                                      t.posZ,     t.ambR,      t.ambG,      t.ambB,  t.diffR,
                                                      t.diffG,    t.diffB,     t.specR,     t.specG, t.specB};
    return arrays[k];
}

// A fragment shader that reads every entry of the named arrays, declared in the given order
// after `padding` unused-by-us floats, so different programs place the arrays differently.
std::string fragmentSource(const std::vector<int>& arrays, int padding)
{
    // Every declared array is read in main, because a uniform the shader never uses can be dropped
    // by the linker and then has no location to check.
    std::string s = "#version 450 compatibility\n";
    if (padding > 0)
        s += "uniform float padding[" + std::to_string(padding) + "];\n";
    for (int k : arrays)
        s += std::string("uniform float ") + UNIFORM_NAMES[k] + "[14];\n";
    s += "void main() {\n  float s = 0.0;\n  for (int i = 0; i < 14; ++i) {\n";
    if (padding > 0)
        s += "    s += padding[i];\n";
    for (int k : arrays)
        s += std::string("    s += ") + UNIFORM_NAMES[k] + "[i];\n";
    s += "  }\n  gl_FragColor = vec4(s);\n}\n";
    return s;
}

// EXPECT rather than ASSERT, so the shader name is returned even when compilation fails, and the
// source is printed with the failure.
GLuint compileShader(GLenum kind, const std::string& source)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok) << source;
    return shader;
}

// The shaders are detached and deleted after linking; the linked program keeps its own executable
// code.
GLuint linkProgram(const std::vector<int>& arrays, int padding)
{
    GLuint program = glCreateProgram();
    GLuint vs = compileShader(GL_VERTEX_SHADER, "#version 450 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n");
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource(arrays, padding));
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok);
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// All LIGHT_UNIFORM_ARRAY_COUNT indices in table order, 0 to 14.
std::vector<int> allArrays()
{
    std::vector<int> v;
    for (int k = 0; k < LIGHT_UNIFORM_ARRAY_COUNT; ++k)
        v.push_back(k);
    return v;
}

// Every entry of array k as the program holds it equals the table's.
void expectArrayInProgram(GLuint program, int k)
{
    // Each element is looked up by its own name, name[i]. This checks every entry the upload
    // wrote, not only the start of the array.
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        std::string name = std::string(UNIFORM_NAMES[k]) + "[" + std::to_string(i) + "]";
        GLint location = glGetUniformLocation(program, name.c_str());
        ASSERT_GE(location, 0) << name;
        GLfloat value = -1.0f;
        glGetUniformfv(program, location, &value);
        EXPECT_EQ(value, tableArray(k)[i]) << name;
    }
}

void expectArrayUntouched(GLuint program, int k)
{
    // GL sets uniforms to zero at link time, so 0 here means no upload reached the array.
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        std::string name = std::string(UNIFORM_NAMES[k]) + "[" + std::to_string(i) + "]";
        GLfloat value = -1.0f;
        glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), &value);
        EXPECT_EQ(value, 0.0f) << name;
    }
}

void dropProgram(GLuint program)
{
    // Clears whatever the upload code remembered for this program name before the name is deleted,
    // since glCreateProgram may later return the same name.
    forgetProgramUniforms(program);
    glDeleteProgram(program);
}

TEST_F(LightTableTest, UniformArraysReachEachProgramAtItsOwnLocations)
{
    std::vector<int> reversed = allArrays();
    std::reverse(reversed.begin(), reversed.end());
    // Reversed order and 30 padding floats give program b different locations, which the ASSERT_NE
    // confirms before any upload.
    GLuint a = linkProgram(allArrays(), 0);
    GLuint b = linkProgram(reversed, 30);
    ASSERT_NE(glGetUniformLocation(a, "lightsEnabled"), glGetUniformLocation(b, "lightsEnabled"));

    applyLightPreset(6);
    uploadLightUniforms(a);
    for (int k = 0; k < LIGHT_UNIFORM_ARRAY_COUNT; ++k)
        expectArrayInProgram(a, k);

    // New values, and the second program: each keeps its own locations.
    applyLightPreset(66);
    // Uploading to b before a shows each program gets its own locations, whatever order the
    // uploads come in.
    uploadLightUniforms(b);
    uploadLightUniforms(a);
    for (int k = 0; k < LIGHT_UNIFORM_ARRAY_COUNT; ++k) {
        expectArrayInProgram(a, k);
        expectArrayInProgram(b, k);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    dropProgram(a);
    dropProgram(b);
}

TEST_F(LightTableTest, SwitchUniformsLeaveTheColourArraysAndMissingNamesAreSkipped)
{
    // Only the switch set and one position array; the other twelve names are absent.
    GLuint program = linkProgram({0, 1, 2, 3}, 0);
    applyLightPreset(10);
    uploadLightSwitchUniforms(program);
    for (int k = 0; k < 3; ++k)
        expectArrayInProgram(program, k);
    // The switch upload leaves the position array at GL's initial 0.
    expectArrayUntouched(program, 3);
    // The full upload fills the position array and skips the eleven names the program lacks, with
    // no GL error.
    uploadLightUniforms(program);
    expectArrayInProgram(program, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    uploadLightUniforms(0);  // no program: nothing to write
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    dropProgram(program);
}

// Relinking the same program object moves its uniforms. After forgetProgramUniforms, the next
// upload must look the locations up again and write them where they now are.
TEST_F(LightTableTest, ARelinkedProgramIsLookedUpAgainOnceForgotten)
{
    GLuint program = linkProgram(allArrays(), 0);
    applyLightPreset(6);
    uploadLightUniforms(program);

    // Link the same program object again with the arrays elsewhere.
    std::vector<int> reversed = allArrays();
    std::reverse(reversed.begin(), reversed.end());
    GLuint vs = compileShader(GL_VERTEX_SHADER, "#version 450 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n");
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource(reversed, 30));
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Shaders are left attached and deleted here, so they are freed only when the program is
    // deleted.
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);

    // Without this call the upload could reuse the locations found before the relink.
    forgetProgramUniforms(program);
    applyLightPreset(66);
    uploadLightUniforms(program);
    for (int k = 0; k < LIGHT_UNIFORM_ARRAY_COUNT; ++k)
        expectArrayInProgram(program, k);
    dropProgram(program);
}

TEST_F(LightTableTest, UploadsStayCorrectBeyondTheLocationCacheCapacity)
{
    std::vector<GLuint> programs;
    // Six programs more than the cache holds. Odd ones get 30 padding floats, so neighbouring
    // programs have different locations.
    for (int n = 0; n < PROGRAM_UNIFORM_CACHE_CAPACITY + 6; ++n)
        programs.push_back(linkProgram({0, 1, 2}, (n % 2) * 30));
    applyLightPreset(6);
    for (GLuint p : programs)
        uploadLightSwitchUniforms(p);
    // A second round with new values. Any program whose remembered locations no longer fit would
    // receive the wrong entries here.
    applyLightPreset(10);
    for (GLuint p : programs)
        uploadLightSwitchUniforms(p);
    // Checks the first program, reached again after all later ones, and the last one.
    for (size_t n : {size_t(0), programs.size() - 1})
        for (int k = 0; k < 3; ++k)
            expectArrayInProgram(programs[n], k);
    for (GLuint p : programs)
        dropProgram(p);
}

}  // namespace

// The built programs themselves: the demo end to end, and the capture tool over the timeline.
#include "app/frame.h"
#include "tests/gl_test_context.h"
#include "png_read.h"
#include "program_runner.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

TEST(GlContext, IsFourFiveCompatibilityAtFullHd)
{
    REQUIRE_GL_CONTEXT();
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(major * 10 + minor, 45);
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(glTestContext().window, &w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

TEST(DemoProgram, PlaysToTheEndAndExitsByItself)
{
    // The show follows the music, 175 s; the ceiling only stops a run that never ends (status
    // 124), far beyond a start-up and the show on a loaded machine.
    ProgramRun run = runProgram("SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 timeout 540 " BINARY_DIR "/demo </dev/null");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_GT(run.seconds, 174.0);
    EXPECT_EQ(run.output.rfind("a a1 b b1 b2 b3 b4 b5 c d e f g ", 0), 0u) << run.output.substr(0, 200);
    EXPECT_NE(run.output.find("a1\na2\na3\n"), std::string::npos);
}

// Far beyond a start-up on a loaded machine: only a run that never finishes it waits this long.
constexpr double START_UP_CEILING_SECONDS = 300.0;

// A scratch working directory for the demo, optionally with the run directory's data files linked in.
std::filesystem::path scratchRunDir(const char* name, bool withData)
{
    if (withData)
        return makeScratchRunFolder(name);
    std::filesystem::path dir = scratchPath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(DemoProgram, MissingSoundtrackLeavesASilentDemoOnItsClock)
{
    std::filesystem::path dir = scratchRunDir("mornglow-no-music", true);
    // A short run, ended through the quit path (SIGTERM arrives as a quit event) once the
    // start-up has printed its last line.
    ProgramRun run = runProgramUntilOutput("cd '" + dir.string() + "' && exec env SDL_AUDIODRIVER=dummy " BINARY_DIR
                                           "/demo </dev/null", "a3\n", START_UP_CEILING_SECONDS);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output.rfind("a a1 b b1 b2 b3 b4 b5 c d e f g ", 0), 0u);
    EXPECT_NE(run.output.find("a1\na2\na3\n"), std::string::npos);
}

TEST(DemoProgram, MissingDataFolderEndsWithTheLoadersMessages)
{
    std::filesystem::path dir = scratchRunDir("mornglow-no-data", false);
    // A copy of the program with no run directory beside it to fall back on.
    std::filesystem::copy_file(BINARY_DIR "/demo", dir / "demo");
    ProgramRun run = runProgram("cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy timeout 60 ./demo </dev/null 2>&1");
    // A missing model ends the program like the loaders say, never through a crash.
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("unreadable: built-in base texture used for loading.tga"), std::string::npos);
    EXPECT_NE(run.output.find("Either vertex shader or fragment shader file not found."), std::string::npos);
    EXPECT_NE(run.output.find("can't open file "), std::string::npos) << run.output;
}

struct SceneProbe {
    double seconds;
    int state;
};

// One time inside each scene window, about half a second after its cut (the scenes start at
// 0, 12.09, 29.61, 41.87, 55.88, 84.79, 104.93, 111.94 and 160.99 s): each time is stepped
// from its scene's start, and a later one would only cost frames. Whole-second steps make that
// the cut's frame and the probe's.
const SceneProbe SCENE_PROBES[] = {
    {0.5, STATE_PICTURE}, {12.5, STATE_PALETTE_LOGO}, {30.0, STATE_RADIAL_BLUR},
    {42.5, STATE_DISCO_BALL}, {56.5, STATE_TUNNEL}, {85.5, STATE_RINGS},
    {105.5, STATE_PLASMA}, {112.5, STATE_FLYOVER}, {161.5, STATE_LOGO_GLOW},
};

TEST(CaptureTool, WritesOnePictureOfTheRightStatePerTime)
{
    std::filesystem::path out = scratchPath("mornglow-capture-test");
    std::filesystem::remove_all(out);
    std::string times;
    for (const SceneProbe& probe : SCENE_PROBES)
        times += (times.empty() ? "" : ",") + std::to_string(probe.seconds);
    ProgramRun run = runProgram(std::string(BINARY_DIR) + "/demo-capture --step-ms 1000 --out '" + out.string() +
                                "' --at " + times);
    ASSERT_EQ(run.exitStatus, 0) << run.output;

    std::istringstream lines(run.output);
    std::string line;
    std::vector<std::vector<uint8_t>> centres;
    size_t index = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("capture ", 0) != 0)
            continue;
        ASSERT_LT(index, std::size(SCENE_PROBES));
        const SceneProbe& probe = SCENE_PROBES[index++];
        long long ms = 0;
        int state = 0;
        char file[512] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "capture %lld state %d %511s", &ms, &state, file), 3) << line;
        EXPECT_EQ(ms, static_cast<long long>(probe.seconds * 1000.0));
        EXPECT_EQ(state, probe.state) << line;
        RgbaPicture picture;
        ASSERT_TRUE(readPng(file, picture)) << file;
        EXPECT_EQ(picture.width, 1920);
        EXPECT_EQ(picture.height, 1080);
        const uint8_t* centre = picture.at(960, 540);
        centres.push_back({centre[0], centre[1], centre[2]});
    }
    EXPECT_EQ(index, std::size(SCENE_PROBES));
    for (size_t a = 0; a < centres.size(); ++a)
        for (size_t b = a + 1; b < centres.size(); ++b)
            EXPECT_NE(centres[a], centres[b]) << "scenes " << a << " and " << b << " look the same";
}

// Mean luma of each 120 x 120 block: enough to tell a shifted or black picture from the scene's
// own, coarse enough that the tunnel's roll and scroll between two frames count little.
std::vector<float> blockLuma(const RgbaPicture& picture)
{
    constexpr int BLOCK = 120;
    std::vector<float> blocks;
    for (int by = 0; by + BLOCK <= picture.height; by += BLOCK)
        for (int bx = 0; bx + BLOCK <= picture.width; bx += BLOCK) {
            float sum = 0.0f;
            for (int y = by; y < by + BLOCK; ++y)
                for (int x = bx; x < bx + BLOCK; ++x) {
                    const uint8_t* p = picture.at(x, y);
                    sum += 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
                }
            blocks.push_back(sum / (BLOCK * BLOCK));
        }
    return blocks;
}

// The darkest frame a lit scene may show, as the mean of its block lumas: the first frames of
// the tunnel and the rings measure about 55 and 30, a black frame 0.
constexpr float MIN_SCENE_LUMA = 10.0f;

// Why two frames, a scene's first and one 50 ms later, are not the lit scene seen through one
// camera, or "" when they are: both lit, and their blocks close (measured: about 6 for the
// tunnel and 1 for the rings frame to frame, 43 and 17 through the previous scene's camera).
std::string cutFramesDisagree(const RgbaPicture& first, const RgbaPicture& next)
{
    const std::vector<float> a = blockLuma(first), b = blockLuma(next);
    float difference = 0.0f, meanA = 0.0f, meanB = 0.0f;
    for (size_t k = 0; k < a.size(); ++k) {
        difference += std::fabs(a[k] - b[k]);
        meanA += a[k];
        meanB += b[k];
    }
    difference /= static_cast<float>(a.size());
    meanA /= static_cast<float>(a.size());
    meanB /= static_cast<float>(a.size());
    std::ostringstream why;
    if (meanA < MIN_SCENE_LUMA || meanB < MIN_SCENE_LUMA)
        why << "too dark to be the scene: mean luma " << meanA << " and " << meanB;
    else if (difference >= 12.0f)
        why << "the frames differ by " << difference << " a block";
    return why.str();
}

// A scene that sets its camera while it draws is seen through it from its very first frame:
// the first frame of the scene looks like the one after it, not like the previous scene's view.
TEST(CaptureTool, FirstFrameOfASceneIsSeenThroughItsOwnCamera)
{
    const int states[] = {STATE_TUNNEL, STATE_RINGS};
    std::filesystem::path out = scratchPath("mornglow-cut-frames");
    std::filesystem::remove_all(out);
    std::string times;
    std::vector<std::pair<long long, long long>> pairs;
    for (int state : states) {
        const long long first = std::llround(stateStartSeconds(state) * 1000.0);
        pairs.push_back({first, first + 50});
        times += (times.empty() ? "" : ",") + std::to_string(first / 1000.0) + "," + std::to_string((first + 50) / 1000.0);
    }
    // The frame after the cut walks on from the cut's own, as in the show.
    ProgramRun run = runProgram(std::string(BINARY_DIR) + "/demo-capture --walk-on --step-ms 50 --out '" + out.string() +
                                "' --at " + times);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    for (size_t i = 0; i < pairs.size(); ++i) {
        RgbaPicture first, next;
        ASSERT_TRUE(readPng((out / ("frame_" + std::to_string(pairs[i].first) + ".png")).string(), first));
        ASSERT_TRUE(readPng((out / ("frame_" + std::to_string(pairs[i].second) + ".png")).string(), next));
        EXPECT_EQ(cutFramesDisagree(first, next), "") << "state " << states[i] << " at " << pairs[i].first << " ms";
    }
}

// The check above refuses two black frames (a scene that drew nothing) and a lit frame beside a
// black one, and takes two equal lit frames.
TEST(CaptureTool, CutFrameCheckNeedsTwoLitFrames)
{
    auto filled = [](uint8_t level) {
        RgbaPicture picture;
        picture.width = 1920;
        picture.height = 1080;
        picture.pixels.assign(static_cast<size_t>(1920) * 1080 * 4, level);
        return picture;
    };
    const RgbaPicture black = filled(0), grey = filled(90);
    EXPECT_NE(cutFramesDisagree(black, black), "");
    EXPECT_NE(cutFramesDisagree(grey, black), "");
    EXPECT_EQ(cutFramesDisagree(grey, grey), "");
}

// --walk-on goes on from the frame of the time before in the same scene. The opening scene
// restarts its clock on its first frame 2 s or more after the cut: walked from the cut in
// whole-second steps that is the frame at 2 s, walked on from 1.5 s the one at 2.5 s. So the
// walk-on frame at 6 s is the plain walk's frame at 5.5 s, not its frame at 6 s.
TEST(CaptureTool, WalkOnGoesOnFromTheFrameOfTheTimeBefore)
{
    const std::filesystem::path plainOut = scratchPath("mornglow-walk-plain"), onOut = scratchPath("mornglow-walk-on");
    for (const std::filesystem::path& out : {plainOut, onOut})
        std::filesystem::remove_all(out);
    const std::string capture = std::string(BINARY_DIR) + "/demo-capture --step-ms 1000 --out '";
    const ProgramRun plain = runProgram(capture + plainOut.string() + "' --at 5.5,6");
    ASSERT_EQ(plain.exitStatus, 0) << plain.output;
    const ProgramRun on = runProgram(capture + onOut.string() + "' --walk-on --at 1.5,6");
    ASSERT_EQ(on.exitStatus, 0) << on.output;
    RgbaPicture plainEarlier, plainSame, walkedOn;
    ASSERT_TRUE(readPng((plainOut / "frame_5500.png").string(), plainEarlier));
    ASSERT_TRUE(readPng((plainOut / "frame_6000.png").string(), plainSame));
    ASSERT_TRUE(readPng((onOut / "frame_6000.png").string(), walkedOn));

    // Pixels apart by more than a level, and pixels lit at all (a black pair would be equal).
    auto differing = [](const RgbaPicture& a, const RgbaPicture& b) {
        size_t count = 0;
        for (size_t i = 0; i < a.pixels.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a.pixels[i + c] - b.pixels[i + c]) > 1) {
                    ++count;
                    break;
                }
        return count;
    };
    size_t lit = 0;
    for (size_t i = 0; i < walkedOn.pixels.size(); i += 4)
        lit += walkedOn.pixels[i] > 24 || walkedOn.pixels[i + 1] > 24 || walkedOn.pixels[i + 2] > 24;
    const size_t pixels = static_cast<size_t>(1920) * 1080;
    EXPECT_GT(lit, pixels / 100) << "the picture is not lit";
    EXPECT_EQ(differing(walkedOn, plainEarlier), 0u);
    EXPECT_GT(differing(walkedOn, plainSame), pixels / 100);
    for (const std::filesystem::path& out : {plainOut, onOut})
        std::filesystem::remove_all(out);
}

}  // namespace

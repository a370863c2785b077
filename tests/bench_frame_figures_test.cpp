// The bench's frame figures (nearest-rank percentiles, the longest frame) and its per-frame
// CSV, which appears whole or not at all.
#include "bench/frame_stats.h"
#include "tests/png_read.h"
#include "tests/program_runner.h"  // runProgram, scratchPath

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Nearest-rank percentiles over the sorted times, with the longest frame given as its 1-based
// position. For the ten frames, p50 takes rank ceil(0.5 x 10) = 5, which is value 5, and p95 takes
// rank ceil(9.5) = 10, which is value 10. In {3, 7, 7, 1} the first 7 sits at index 1, so the
// longest frame is 2. An empty list gives zeros throughout, including the frame number.
TEST(BenchFrameFigures, PercentilesAndTheLongestFrame)
{
    std::vector<double> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.push_back((i * 37) % 100 + 1.0);  // 1 to 100, shuffled; 100 at index 27
    const struct {
        const char* what;
        std::vector<double> times;
        FrameSummary expected;
    } cases[] = {
        {"no frames", {}, {0, 0, 0, 0, 0}},
        {"one frame", {5.0}, {5.0, 5.0, 5.0, 5.0, 1}},
        {"a hundred frames", hundred, {50.0, 95.0, 99.0, 100.0, 28}},
        {"ten frames: the top percentiles are the longest", {4, 2, 9, 1, 10, 3, 8, 5, 7, 6}, {5, 10, 10, 10, 5}},
        {"equal longest frames: the first", {3, 7, 7, 1}, {3, 7, 7, 7, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is summarised on its own, and SCOPED_TRACE names the case in any failure.
        FrameSummary s = summarizeFrames(c.times);
        EXPECT_EQ(s.p50, c.expected.p50);
        EXPECT_EQ(s.p95, c.expected.p95);
        EXPECT_EQ(s.p99, c.expected.p99);
        EXPECT_EQ(s.max, c.expected.max);
        EXPECT_EQ(s.longestFrame, c.expected.longestFrame);
    }
    // With {2.0, 1.0} sorted to 1, 2, p50 is rank 1, which is 1.000, and p95 and p99 are rank 2,
    // which is 2.000. The longest frame is the first one, so it is 1. Each key carries the prefix,
    // and times are printed with three decimals.
    EXPECT_EQ(frameFigures("cpu_", {2.0, 1.0}),
              "cpu_p50_ms 1.000 cpu_p95_ms 2.000 cpu_p99_ms 2.000 cpu_max_ms 2.000 cpu_longest_frame 1");
}

// Reads the whole file into one string by streaming its buffer.
std::string fileText(const std::filesystem::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(BenchFrameFigures, CsvIsWholeOrAbsent)
{
    // A fresh, empty scratch directory, so the count of its entries below sees only this test's
    // files.
    const std::filesystem::path dir = scratchPath("bench-csv");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "frames.csv";
    std::string error;
    {
        FrameCsv csv;
        ASSERT_TRUE(csv.open(path.string(), error)) << error;
        // Rows are numbered from 1 within each scene, follow in the order added, and print cpu
        // then wall time with four decimals.
        csv.addFrames("tunnel", {0.5, 0.25}, {1.5, 1.25});
        csv.addFrames("idle", {2.0}, {3.0});
        ASSERT_TRUE(csv.close(error)) << error;
    }
    EXPECT_EQ(fileText(path), "scene,frame,cpu_ms,wall_ms\ntunnel,1,0.5000,1.5000\ntunnel,2,0.2500,1.2500\n"
                              "idle,1,2.0000,3.0000\n");
    {
        // A run that ends before close() (a failed start-up) leaves the old file and no part file.
        FrameCsv csv;
        ASSERT_TRUE(csv.open(path.string(), error));
        // This writer goes out of scope without close(), which stands in for a run cut short.
        csv.addFrames("plasma", {1.0}, {1.0});
    }
    // The earlier file is still in place: it starts with the header and the tunnel rows, not the
    // plasma row.
    EXPECT_EQ(fileText(path).rfind("scene,frame,cpu_ms,wall_ms\ntunnel,1,", 0), 0u);
    // Exactly one entry, frames.csv, so the abandoned run left no extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    FrameCsv unwritable;
    // Opening fails when the parent directory does not exist, and the error names the path
    // followed by a reason.
    EXPECT_FALSE(unwritable.open((dir / "missing" / "frames.csv").string(), error));
    EXPECT_EQ(error.rfind("cannot write " + (dir / "missing" / "frames.csv").string() + ": ", 0), 0u) << error;
    std::filesystem::remove_all(dir);
}

// The plot script draws a CSV the bench wrote; a file that is not one is named in one line.
TEST(BenchFrameFigures, PlotScriptDrawsTheCsv)
{
    const std::filesystem::path dir = scratchPath("bench-plot");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    {
        FrameCsv csv;
        ASSERT_TRUE(csv.open((dir / "frames.csv").string(), error));
        std::vector<double> cpu, wall;
        for (int i = 0; i < 50; ++i) {
            // CPU times cycle through 1.0 to 1.6 ms. Wall times cycle through 2.0 to 2.8 ms,
            // except frame 21 (i = 20), which is a 40 ms spike.
            cpu.push_back(1.0 + (i % 7) * 0.1);
            wall.push_back(i == 20 ? 40.0 : 2.0 + (i % 5) * 0.2);  // one spike
        }
        csv.addFrames("tunnel", cpu, wall);
        // A second scene with the two series swapped, so the plot gets more than one scene.
        csv.addFrames("rings", wall, cpu);
        ASSERT_TRUE(csv.close(error));
    }
    // A CSV whose first line is not the bench header, used for the refusal case at the end.
    std::ofstream(dir / "other.csv") << "a,b\n1,2\n";
    // The script path and each argument are wrapped in single quotes, because runProgram is given
    // one command line.
    const std::string script = std::string("python3 '") + SOURCE_DIR + "/tools/plot/plot_frame_times.py' ";
    const std::string png = (dir / "frames.png").string();
    ProgramRun run = runProgram(script + "'" + (dir / "frames.csv").string() + "' '" + png + "'");
    ASSERT_EQ(run.exitStatus, 0);
    RgbaPicture picture;
    ASSERT_TRUE(readPng(png, picture));
    // The plot is always written at 1600 x 600, whatever the data.
    EXPECT_EQ(picture.width, 1600);
    EXPECT_EQ(picture.height, 600);

    // A FIFO under the picture's name is refused and left; a link is written at its target,
    // beside a user's own NAME.part that stays as it was.
    const std::filesystem::path pipe = dir / "pipe.png", link = dir / "link.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // 2>&1 sends the script's error message into run.output so it can be compared.
    run = runProgram(script + "'" + (dir / "frames.csv").string() + "' '" + pipe.string() + "' 2>&1");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "plot_frame_times: cannot write " + pipe.string() + ": is not a regular file\n");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    std::filesystem::create_symlink("linked.png", link);
    std::ofstream(dir / "link.png.part") << "mine";
    run = runProgram(script + "'" + (dir / "frames.csv").string() + "' '" + link.string() + "'");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(readPng((dir / "linked.png").string(), picture));
    EXPECT_EQ(fileText(dir / "link.png.part"), "mine");
    // Seven entries: the failed runs added nothing, and the linked write left no part file of its
    // own.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 7)
        << "frames.csv, frames.png, other.csv, pipe.png, link.png, linked.png, link.png.part";

    run = runProgram(script + "'" + (dir / "other.csv").string() + "' '" + (dir / "other.png").string() + "' 2>&1");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "plot_frame_times: " + (dir / "other.csv").string() +
                              ": not a demo-bench --csv file (its first line is not scene,frame,cpu_ms,wall_ms)\n");
    // A refused input leaves no picture behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "other.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace

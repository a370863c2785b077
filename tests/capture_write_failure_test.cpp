// A capture whose picture cannot be written whole (the file-size limit stands in for a full
// disk: the kernel refuses the write part-way, as with no space left), or whose name a FIFO of
// the user's holds, names the file and the reason, ends with status 1 and leaves no picture,
// whole or cut short, and no temporary file behind (the FIFO as it was).
#include "key_script_run.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(CaptureWriteFailure, APictureThatCannotBeWrittenWholeFailsTheRunAndLeavesNoFile)
{
    const fs::path dir = makeScratchRunFolder("mornglow-capture-full");
    std::ofstream(dir / "keys.txt") << "1 +RIGHT\n";
    const struct Case {
        const char* what;
        std::string options;
        std::string picture;
        bool fifo;           // a FIFO of the user's under the picture's name, else a file-size limit
        std::string reason;  // the system's reason, or why the name was refused
    } cases[] = {
        // --quiet: the loader's lines on stderr would pass the file-size limit themselves.
        {"timeline", "--quiet --out out --at 0.1 --step-ms 50", "out/frame_100.png", false, "File too large"},
        {"game", "--quiet --game --keys keys.txt --out out --frames 2 --at-frames 2", "out/game_00002.png", false,
         "File too large"},
        {"a FIFO under the picture's name", "--quiet --out out --at 0.1 --step-ms 50", "out/frame_100.png", true,
         "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "out");
        if (c.fifo) {
            fs::create_directories(dir / "out");
            ASSERT_EQ(mkfifo((dir / c.picture).c_str(), 0600), 0);
        }
        // SIGXFSZ ignored, so the write past the limit fails with EFBIG instead of killing.
        ProgramRun run = runProgram("cd '" + dir.string() + "' && " +
                                    (c.fifo ? "" : "trap '' XFSZ && ulimit -f 1 && ") +
                                    "SDL_AUDIODRIVER=dummy GALLIUM_NOOP=1 " BINARY_DIR "/demo-capture " + c.options +
                                    " 2> stderr.txt");
        EXPECT_EQ(run.exitStatus, 1);
        std::ifstream err(dir / "stderr.txt");
        const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("demo-capture: cannot write " + (dir / c.picture).string() + ": " + c.reason + "\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(run.output.find("capture "), std::string::npos) << "no picture is reported as captured";
        // Nothing else in the folder: no picture, whole or cut short, and no temporary file.
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "out"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, c.fifo ? std::vector<std::string>{fs::path(c.picture).filename().string()}
                               : std::vector<std::string>{});
        if (c.fifo) {
            EXPECT_TRUE(fs::is_fifo(dir / c.picture));
        }
    }
    fs::remove_all(dir);
}

}  // namespace

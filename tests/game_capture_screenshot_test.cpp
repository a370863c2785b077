// F4 in a scripted game run takes its BMP shot into the run's --out folder, beside the run's
// pictures and levels, and leaves the working folder as it was.
#include "tests/key_script_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(GameCaptureScreenshot, AnF4ShotLandsInTheOutputFolder)
{
    const fs::path dir = makeScratchRunFolder("mornglow-f4-shot");
    KeyScriptRun run = runKeyScript(dir, "2 +F4\n3 -F4\n", "--frames 3", true);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The first shot's counter character is '@'; a shot holds the whole 1920 x 1080 frame.
    const fs::path shot = dir / "out" / "screenshot_@.BMP";
    ASSERT_TRUE(fs::is_regular_file(shot));
    EXPECT_GE(fs::file_size(shot), 1920u * 1080u * 3u);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().rfind("screenshot_", 0), std::string::npos) << entry.path();
    fs::remove_all(dir);
}

}  // namespace

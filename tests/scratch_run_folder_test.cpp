// The scratch run folder the cases that write files work in: it reads like the run directory,
// keeps what is written out of the shared one and goes away however its case ends.
#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ScratchRunFolders, ReadsSeeTheRunDataAndWritesStayInTheFolder)
{
    const fs::path before = fs::current_path();
    fs::path root;
    {
        ScratchRunFolder folder("mornglow-scratch-run-folder");
        root = folder.root;
        EXPECT_EQ(fs::current_path(), root);
        EXPECT_EQ(folder.previous, before);
        // A linked data/ as a whole would let new files through to the run directory.
        ASSERT_TRUE(fs::is_directory(fs::symlink_status("data")));
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(RUN_DIR) / "data")) {
            const fs::path here = fs::path("data") / entry.path().filename();
            EXPECT_TRUE(fs::equivalent(here, entry.path())) << here;
        }
        const std::string name = "scratch_run_folder_test_" + std::to_string(getpid()) + ".txt";
        std::ofstream(fs::path("data") / name) << "written here";
        EXPECT_TRUE(fs::is_regular_file(fs::path("data") / name));
        EXPECT_FALSE(fs::exists(fs::path(RUN_DIR) / "data" / name));
    }
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(fs::exists(root));
}

// A death test's child leaves through exit(): it removes the folder it made, and a forked one
// leaves its parent's alone.
TEST(ScratchRunFoldersDeathTest, AChildThatExitsRemovesOnlyItsOwnFolder)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    ScratchRunFolder folder("mornglow-scratch-parent");
    const std::string childName = "mornglow-scratch-child-of-" + std::to_string(getpid());
    EXPECT_EXIT(
        {
            ScratchRunFolder child(childName);
            std::exit(fs::is_directory(child.root / "data") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_directory(folder.root / "data"));
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_NE(entry.path().filename().string().rfind(childName + "-", 0), 0u) << entry.path();
}

}  // namespace

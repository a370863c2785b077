// The scratch run folder the cases that write files work in: it reads like the run directory,
// keeps what is written out of the shared one and goes away however its case ends.
#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// A process that ends through exit() (a death test's) removes the folders it made, and only
// those: a child forked by it and ending the same way leaves its parent's folder alone. All of it
// runs in the death test's own process, which has no other threads to make a fork unsafe.
TEST(ScratchRunFoldersDeathTest, AProcessThatExitsRemovesOnlyItsOwnFolders)
{
    EXPECT_EXIT(
        {
            const auto fail = [](const char* why) {
                std::fprintf(stderr, "%s\n", why);
                std::exit(1);
            };
            if (std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()) != 1)
                fail("the death test's process runs other threads");
            ScratchRunFolder parent("mornglow-scratch-parent");
            const pid_t child = fork();
            if (child == 0) {
                ScratchRunFolder own("mornglow-scratch-child");
                std::exit(fs::is_directory(own.root / "data") ? 0 : 1);
            }
            int status = -1;
            while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                fail("the child made no folder of its own");
            if (fs::exists(fs::temp_directory_path() / ("mornglow-scratch-child-" + std::to_string(child))))
                fail("the child's exit left its folder");
            if (!fs::is_directory(parent.root / "data"))
                fail("the child's exit removed its parent's folder");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

// Death tests in a process whose GL driver runs threads (llvmpipe starts them with the first
// context). A death test's child forked from such a process has none of those threads, and the
// driver's exit handlers that its exit() runs can wait on them for good; GoogleTest warns of the
// fork in every such case. Every death test of the program runs in a process of its own instead
// (tests/gl_test_checks.cpp): no warning, and no child left waiting.
#include "tests/gl_test_context.h"
#include "tests/program_runner.h"  // runChild

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

long threadCount()
{
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
}

// The driver's threads are running when the death test starts, and its statement leaves through
// exit(), which runs every exit handler, the driver's too.
TEST(DriverThreadsDeathTest, AnExitBesideTheDriversThreadsEndsWithItsStatus)
{
    REQUIRE_GL_CONTEXT();
    ASSERT_GT(threadCount(), 1) << "the GL driver started no threads: the case shows nothing";
    EXPECT_EXIT(std::exit(3), testing::ExitedWithCode(3), "");
}

// The case above as a program of its own, as ctest runs it: it passes well within the ceiling,
// and GoogleTest has no fork to warn of.
TEST(DriverThreadsDeathTest, ADeathTestBesideTheDriversThreadsEndsWithoutAForkWarning)
{
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=DriverThreadsDeathTest.AnExitBesideTheDriversThreadsEndsWithItsStatus";
    // Its standard output joins the standard error that runChild reads.
    const ChildRun run = runChild(".", "'" + program + "' " + filter + " 1>&2", "", SIGTERM, 60.0);
    EXPECT_FALSE(run.killedAtCeiling) << "still running after 60 s:\n" << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("[  PASSED  ] 1 test."), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Death tests use fork()"), std::string::npos) << run.err;
}

}  // namespace

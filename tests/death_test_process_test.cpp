// Death tests in a process whose GL driver runs threads (llvmpipe starts them with the first
// context). A death test's child forked from such a process has none of those threads, and the
// driver's exit handlers that its exit() runs can wait on them for good; GoogleTest warns of the
// fork in every such case. Every death test of the program runs in a process of its own instead
// (tests/gl_test_checks.cpp): no warning, and no child left waiting.
#include "tests/gl_test_context.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

long threadCount()
{
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
}

struct CaseRun {
    int exitStatus = -1;  // -1: ended by a signal, or killed at the ceiling
    bool killedAtCeiling = false;
    std::string output;  // standard output and standard error together
};

// Runs one case of this test program as a program of its own, in a process group of its own:
// a run still going at `ceilingSeconds` is killed with every process it started, so a death
// test's child that never ends cannot hold the test.
CaseRun runThisProgramsCase(const std::string& name, double ceilingSeconds)
{
    CaseRun run;
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + name;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(program.c_str(), program.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return run;
    }
    setpgid(pid, pid);  // as the child does, so the group exists whichever of the two runs first
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        pollfd readable{fds[0], POLLIN, 0};
        if (poll(&readable, 1, 100) > 0) {
            char block[4096];
            const ssize_t got = read(fds[0], block, sizeof block);
            if (got <= 0)
                break;  // every process of the run has closed the pipe
            run.output.append(block, static_cast<size_t>(got));
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > ceilingSeconds) {
            kill(-pid, SIGKILL);
            run.killedAtCeiling = true;
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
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
    const CaseRun run = runThisProgramsCase("DriverThreadsDeathTest.AnExitBesideTheDriversThreadsEndsWithItsStatus",
                                            60.0);
    EXPECT_FALSE(run.killedAtCeiling) << "still running after 60 s:\n" << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Death tests use fork()"), std::string::npos) << run.output;
}

}  // namespace

// Checks every test of the program gets without asking: each context the tests make (their own
// or the demo's window) sends its GL errors here, so a GL error fails the test whose call raised
// it, with the driver's message; and a shader program that fails to build during a test fails
// it, unless the test meant it (ExpectedShaderBuildFailures). Every death test of the program
// runs in a process of its own (DeathTestsRunInAFreshProcess).
#include "gfx/shaders.h"
#include "platform/gl_api.h"

#include <gtest/gtest.h>

namespace {

void failRunningTest(const char* message)
{
    ADD_FAILURE() << "GL error: " << message;
}

// Runs before the result printer's end of test (end events go to the listeners in reverse), so
// its failure shows on the test it belongs to.
class ShaderBuildCheck : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { failuresBefore = shaderBuildFailures; }
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (shaderBuildFailures > failuresBefore)
            ADD_FAILURE() << shaderBuildFailures - failuresBefore
                          << " shader program(s) failed to build during the test (logs on stderr)";
    }

private:
    int failuresBefore = 0;
};

// A death test's child forked from a process whose GL driver runs threads has none of them, and
// the driver's exit handlers that its exit() runs can wait on them for good: every death test's
// child is the program started afresh instead ("threadsafe"). An environment's set-up runs once
// the command line is read, whatever that says, and in the child too, which hears no listener.
class DeathTestsRunInAFreshProcess : public testing::Environment {
public:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

struct InstallChecks {
    InstallChecks()
    {
        glErrorSink = failRunningTest;
        testing::AddGlobalTestEnvironment(new DeathTestsRunInAFreshProcess);
        testing::UnitTest::GetInstance()->listeners().Append(new ShaderBuildCheck);
    }
} installChecks;

}  // namespace

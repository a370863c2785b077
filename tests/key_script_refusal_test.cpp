// A key script that the parser refuses stops both tools that play one before their start-up:
// the file and the line on stderr, status 2 (a bad script is part of a bad command line).
#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(KeyScriptRefusal, AFrameThatGoesBackStopsTheToolsNamingTheLine)
{
    const fs::path dir = scratchPath("mornglow-backward-keys");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string keys = (dir / "back.keys").string();
    std::ofstream(keys) << "# a walk\n20 +RIGHT\n10 -RIGHT\n";
    const std::string commands[] = {
        "demo-capture --game --keys '" + keys + "' --out '" + (dir / "out").string() + "' --frames 30",
        "demo-bench --game level1.level --keys '" + keys + "' --frames 30",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::string errPath = (dir / "err.txt").string();
        ProgramRun run = runProgram("GALLIUM_NOOP=1 SDL_AUDIODRIVER=dummy " BINARY_DIR "/" + command + " 2>'" +
                                    errPath + "' </dev/null");
        std::stringstream err;
        err << std::ifstream(errPath).rdbuf();
        EXPECT_EQ(run.exitStatus, 2) << err.str();
        EXPECT_NE(err.str().find(keys + ": key script line 3: frame 10 comes before frame 20 of line 2"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(run.output, "");
        EXPECT_LT(run.seconds, 3.0) << "refused before the start-up";
    }
    fs::remove_all(dir);
}

}  // namespace

// setup.sh and test.sh answer their command line before any install or build: --help on
// stdout with status 0, anything unknown named on stderr with status 2; and `setup.sh tools`
// asks for the tools' packages and builds the tools without the tests. The scripts run from a
// scratch copy with stand-ins for the package and build programs first on PATH, each noting its
// call, so no case can install or build anything.
#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// A scratch copy of the two scripts with stand-ins for the package and build programs first on
// PATH: each notes its call in calls.txt; every package reads as installed.
fs::path makeScriptFolder(const std::string& name)
{
    const fs::path dir = scratchPath(name);
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    for (const char* script : {"setup.sh", "test.sh"})
        fs::copy_file(fs::path(SOURCE_DIR) / script, dir / script);
    for (const std::string name : {"apt-get", "sudo", "cmake", "ctest", "xvfb-run", "ninja", "dpkg-query"}) {
        const fs::path path = dir / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\necho \"" << name << " $*\" >> '" << (dir / "calls.txt").string() << "'\n"
                            << (name == "dpkg-query" ? "echo 'install ok installed'\n" : "");
        fs::permissions(path, fs::perms::owner_all);
    }
    return dir;
}

ProgramRun runScript(const fs::path& dir, const std::string& command)
{
    fs::remove(dir / "calls.txt");
    return runProgram("cd '" + dir.string() + "' && PATH='" + (dir / "bin").string() + ":/usr/bin:/bin' " + command +
                      " 2>stderr.txt </dev/null");
}

TEST(SetupScripts, AnswerTheirCommandLineBeforeInstallingOrBuilding)
{
    const fs::path dir = makeScriptFolder("mornglow-setup-scripts");
    const struct {
        const char* command;
        int status;
        const char* stdoutHas;        // "" when stdout stays empty
        const char* stderrFirstLine;  // "" when stderr stays empty
    } cases[] = {
        {"./test.sh --help", 0, "usage: ./test.sh", ""},
        {"./test.sh -h", 0, "./setup.sh tools", ""},
        {"./test.sh all", 2, "", "test.sh: unknown arguments: all"},
        {"./test.sh --help extra", 2, "", "test.sh: unknown arguments: --help extra"},
        {"./setup.sh --help", 0, "./setup.sh tools", ""},
        {"./setup.sh", 2, "", "setup.sh: name a set: player, tools or all"},
        {"./setup.sh developer", 2, "", "setup.sh: unknown set 'developer'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ProgramRun run = runScript(dir, c.command);
        const std::string err = readText(dir / "stderr.txt");
        EXPECT_EQ(run.exitStatus, c.status) << err;
        EXPECT_FALSE(fs::exists(dir / "calls.txt")) << "installed or built:\n" << readText(dir / "calls.txt");
        EXPECT_EQ(err.substr(0, err.find('\n')), c.stderrFirstLine) << err;
        if (*c.stdoutHas)
            EXPECT_NE(run.output.find(c.stdoutHas), std::string::npos) << run.output;
        else
            EXPECT_EQ(run.output, "");
    }
    fs::remove_all(dir);
}

TEST(SetupScripts, TheToolsSetBuildsTheToolsWithoutTheTests)
{
    const fs::path dir = makeScriptFolder("mornglow-setup-tools");
    ProgramRun run = runScript(dir, "DISPLAY=:9 ./setup.sh tools");
    EXPECT_EQ(run.exitStatus, 0) << readText(dir / "stderr.txt");
    const std::string calls = readText(dir / "calls.txt");
    for (const char* package : {" g++\n", " libsdl2-mixer-dev\n", " libpng-dev\n", " python3\n"})
        EXPECT_NE(calls.find(package), std::string::npos) << package << " not asked for in\n" << calls;
    for (const char* package : {" libgtest-dev\n", " libmpg123-dev\n", " xdotool\n", " xvfb\n"})
        EXPECT_EQ(calls.find(package), std::string::npos) << package << " asked for in\n" << calls;
    // A first build: the tools on, the tests off, and the programs alone built.
    EXPECT_NE(calls.find("cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_TOOLS=ON "
                         "-DENGINE_TESTS=OFF\n"),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("cmake --build build --target demo demo-game demo-capture demo-bench game-scene-bench "
                         "model-draw-bench model-info obj-read-bench\n"),
              std::string::npos)
        << calls;
    // Each tool the README says the set builds is one of its targets.
    const std::string readme = readText(fs::path(SOURCE_DIR) / "README.md");
    const std::string said = "`./setup.sh tools` builds the tools below (";
    const size_t from = readme.find(said);
    ASSERT_NE(from, std::string::npos);
    std::istringstream listed(readme.substr(from + said.size(), readme.find(')', from) - from - said.size()));
    const size_t build = calls.find("cmake --build build --target ");
    ASSERT_NE(build, std::string::npos) << calls;
    std::istringstream targetLine(calls.substr(build, calls.find('\n', build) - build));
    const std::set<std::string> targets{std::istream_iterator<std::string>(targetLine), {}};
    std::vector<std::string> tools;
    std::string quoted;
    while (std::getline(listed, quoted, '`') && std::getline(listed, quoted, '`'))
        tools.push_back(quoted);
    EXPECT_FALSE(tools.empty()) << readme.substr(from, 200);
    for (const std::string& tool : tools)
        EXPECT_TRUE(targets.count(tool)) << tool << " is not built by " << calls.substr(build);
    EXPECT_EQ(calls.find("apt-get"), std::string::npos) << calls;
    fs::remove_all(dir);
}

}  // namespace

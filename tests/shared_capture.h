// A demo-capture run that several cases check, rendered once per test run. ctest runs every
// case in a process of its own, so a capture kept in a static would be rendered once per case.
// Instead the case SharedCapture.<Suite> renders it into the folder SHARED_CAPTURES names (the
// build tree's test-captures/, set by tests/shared_captures.cmake.in), and every case of
// <Suite> runs after it and reads the pictures there. A test program run by hand, without that
// variable, renders each capture once into a scratch folder of its own.
#pragma once

#include "tests/program_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

struct SharedCapture {
    bool ok = false;
    std::string failure;
    std::filesystem::path dir;  // demo-capture's --out folder
};

// Written last into a finished capture's folder: the arguments it was rendered with.
constexpr const char* SHARED_CAPTURE_DONE = "rendered-with";

inline SharedCapture renderCaptureInto(const std::filesystem::path& dir, const std::string& arguments,
                                       const std::string& environment)
{
    SharedCapture capture;
    capture.dir = dir;
    std::filesystem::remove_all(dir);
    ProgramRun run = runProgram(environment + " " + BINARY_DIR + "/demo-capture " + arguments + " --out '" +
                                dir.string() + "'");
    if (run.exitStatus != 0) {
        capture.failure = "demo-capture " + arguments + " failed: " + run.output;
        return capture;
    }
    std::ofstream(dir / SHARED_CAPTURE_DONE) << arguments;
    capture.ok = true;
    return capture;
}

// The capture `name` (demo-capture `arguments` with `environment` before it, --out added), for
// a case that checks it.
inline const SharedCapture& sharedCapture(const std::string& name, const std::string& arguments,
                                          const std::string& environment = "")
{
    static std::map<std::string, SharedCapture> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    SharedCapture& capture = made[name];
    const char* root = std::getenv("SHARED_CAPTURES");
    if (!root) {
        capture = renderCaptureInto(scratchPath("mornglow-" + name), arguments, environment);
        return capture;
    }
    capture.dir = std::filesystem::path(root) / name;
    std::ifstream done(capture.dir / SHARED_CAPTURE_DONE);
    const std::string renderedWith((std::istreambuf_iterator<char>(done)), std::istreambuf_iterator<char>());
    capture.ok = done.is_open() && renderedWith == arguments;
    if (!done.is_open())
        capture.failure = "no finished capture in " + capture.dir.string() + " (its SharedCapture case renders it)";
    else if (!capture.ok)
        capture.failure = capture.dir.string() + " was rendered with " + renderedWith + ", not " + arguments;
    return capture;
}

// The fixture case's side: renders the capture into the shared folder (run by hand, the same
// as the checking cases' own capture).
inline SharedCapture renderSharedCapture(const std::string& name, const std::string& arguments,
                                         const std::string& environment = "")
{
    if (const char* root = std::getenv("SHARED_CAPTURES"))
        return renderCaptureInto(std::filesystem::path(root) / name, arguments, environment);
    return sharedCapture(name, arguments, environment);
}

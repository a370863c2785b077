/*
 * Turns faults counted during a tool's run into one line on stderr and an exit status. It also
 * lets SIGINT and SIGTERM end a tool that has no frame loop. The signal handler's line is
 * formatted ahead of time by endOnQuitSignal and kept in static storage.
 */
#include "app/run_faults.h"

#include "app/offline_driver.h"  // offlineQuitRequested
#include "core/program_exit.h"
#include "game/level_file.h"    // levelFileFailures
#include "gfx/shaders.h"       // shaderBuildFailures
#include "platform/gl_api.h"  // glErrorsReported

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int toolRunStatus(const char* tool)
{
    // Shader build failures are checked before GL errors, so a run with both reports only the
    // shader failures.
    if (shaderBuildFailures > 0) {
        std::fprintf(stderr, "%s: %d program build failure%s during the run, the first: %s\n", tool,
                     shaderBuildFailures, shaderBuildFailures == 1 ? "" : "s", firstShaderBuildFailure.c_str());
        return exitStatus(ExitCode::TOOL_SHADER_FAILURE);
    }
    if (glErrorsReported > 0) {
        std::fprintf(stderr, "%s: %d GL error%s reported during the run, the first: %s\n", tool, glErrorsReported,
                     glErrorsReported == 1 ? "" : "s", firstGlError.c_str());
        return exitStatus(ExitCode::TOOL_GL_ERRORS);
    }
    return 0;
}

int toolQuitStatus(const char* tool)
{
    if (!offlineQuitRequested())
        return 0;
    std::fprintf(stderr, "%s: quit requested, stopping\n", tool);
    return exitStatus(ExitCode::TOOL_INTERRUPTED);
}

int levelFileRunStatus(const char* tool)
{
    if (levelFileFailures == 0)
        return 0;
    std::fprintf(stderr, "%s: %d level file%s not read or not saved during the run\n", tool, levelFileFailures,
                 levelFileFailures == 1 ? "" : "s");
    return exitStatus(ExitCode::TOOL_FAILED);
}

// The handler may only write and end: the line is made before any signal can come.
static char quitLine[128];
static size_t quitLineLength = 0;

static void endOnSignal(int)
{
    // Only write and _exit are called here, as both may run inside a signal handler. A failed
    // write is ignored, since the process ends either way.
    ssize_t written = write(STDERR_FILENO, quitLine, quitLineLength);
    (void)written;
    _exit(exitStatus(ExitCode::TOOL_INTERRUPTED));
}

void endOnQuitSignal(const char* tool)
{
    const int length = std::snprintf(quitLine, sizeof quitLine, "%s: quit requested, stopping\n", tool);
    // snprintf returns the length it wanted, not what it stored. A long tool name is clamped to
    // 127 bytes, which leaves out the terminator and keeps the handler inside the buffer.
    quitLineLength = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof quitLine - 1);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        // A signal whose state cannot be read, or that is not at its default, keeps its current
        // handling.
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = endOnSignal;
        // No other signals are blocked while the handler runs.
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

/*
 * Supplies the capture modes' show length, their shared start-up and their stop check.
 * startCaptureRun starts the demo offline, reports a failed start-up or shader builds, then ends
 * with captureStopStatus, which finishes queued GL work before asking toolQuitStatus whether to
 * stop.
 */
#include "tools/capture/capture_common.h"

#include "app/frame.h"  // TIMELINE_END, TIMELINE_OFFSET
#include "app/music.h"  // MUSIC_ROWS_PER_MS
#include "app/offline_driver.h"
#include "app/run_faults.h"  // toolQuitStatus
#include "app/tool_cli.h"    // StdoutToStderr
#include "core/program_exit.h"
#include "gfx/shaders.h"  // shaderBuildFailures
#include "platform/gl_api.h"

#include <SDL.h>
#include <cstdio>

double showEndSeconds()
{
    // Timeline end plus offset, times 32, counts rows; dividing by rows per millisecond, then
    // 1000, gives seconds.
    const double rows = (static_cast<double>(TIMELINE_END) + TIMELINE_OFFSET) * 32.0;
    return rows / static_cast<double>(MUSIC_ROWS_PER_MS) / 1000.0;
}

int startCaptureRun(bool quiet)
{
    bool started = false;
    {
        // The inner block ends the redirect before any failure message is printed.
        StdoutToStderr chatter(quiet);
        started = startDemoOffline();
    }
    if (!started) {
        std::fprintf(stderr, "demo-capture: start-up failed\n");
        return exitStatus(ExitCode::TOOL_FAILED);
    }
    // Checked even after a successful start, since a shader build failure does not fail the
    // start-up.
    if (shaderBuildFailures > 0) {
        std::fprintf(stderr, "demo-capture: %d shader build failures (logs above)\n", shaderBuildFailures);
        return exitStatus(ExitCode::TOOL_SHADER_FAILURE);
    }
    // A quit request that came during the start-up stops the run before anything is drawn.
    return captureStopStatus();
}

int captureStopStatus()
{
    if (SDL_GL_GetCurrentContext())
        glFinish();
    return toolQuitStatus("demo-capture");
}

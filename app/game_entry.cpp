// The game's way in: the demo's start-up and main loop with the timeline switched off, so the
// frame routine stays in its initial game state. Keys come from the keyboard; Escape or closing
// the window quits. It takes no options but --help. A run in which a level was refused, a save
// failed or edits could not be kept ends with 1, as the capture tool's game runs do.
#include "app/frame.h"
#include "app/main_window.h"
#include "app/run_directory.h"
#include "app/tool_cli.h"
#include "core/program_exit.h"
#include "game/level_file.h"  // levelFileFailures
#include "platform/gl_api.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CLI::App app{"The demo's action game in a full-screen window, on level1.level of the working\n"
                 "directory (of build/run/ when the working directory has no data/). Keys: arrows walk,\n"
                 "SPACE jumps, right CTRL fires, 1-3 pick the weapon, F1 the level editor, F2 restarts,\n"
                 "Escape quits.",
                 "demo-game"};
    useToolRules(app);
    if (int status = parseToolCommandLine(app, argc, argv); status >= 0)
        return status;
    enterRunDirectoryIfNoData("demo-game");
    glErrorSink = printGlError;
    timelineDrivesState = 0;
    const int status = WinMain(nullptr, nullptr, nullptr, 1);
    // The game goes on past a level it could not read or the editor could not save (each said
    // in its own line); the status says it.
    if (status == 0 && levelFileFailures > 0) {
        std::fprintf(stderr, "demo-game: %d level file%s not read or not saved during the run\n", levelFileFailures,
                     levelFileFailures == 1 ? "" : "s");
        return exitStatus(ExitCode::TOOL_FAILED);
    }
    return status;
}

// One quick Escape tap, typed into the window while frames take a few hundred milliseconds on the
// software renderer, ends the game's program and the demo: the tap is over long before the next
// pass reads the keys, so only its event can say it came.
#include "tests/program_runner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

struct TappedProgram {
    const char* name;
    const char* readyLine;  // printed once the program's main loop is about to run its frames
};

// A fresh working folder: the run directory's data files linked, its level, palette and
// soundtrack copied (the ones it has).
std::filesystem::path tapFolder(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path dir = makeScratchRunFolder(name);
    for (const char* file : {"level1.level", "palette.level", "mornglow.mp3"})
        if (fs::exists(fs::path(RUN_DIR) / file))
            fs::copy_file(fs::path(RUN_DIR) / file, dir / file);
    return dir;
}

TEST(EscapeTap, EndsTheProgramOnTheSoftwareRenderer)
{
    const TappedProgram programs[] = {
        {"demo-game", "enemiescount read"},
        {"demo", "a3"},
    };
    for (const TappedProgram& program : programs) {
        SCOPED_TRACE(program.name);
        const std::filesystem::path dir = tapFolder(std::string("mornglow-escape-") + program.name);
        // One tap a second after the program is ready, then up to a minute for it to end.
        std::ofstream(dir / "tap.sh") << "unset GALLIUM_NOOP\n"
                                         "SDL_AUDIODRIVER=dummy timeout 240 stdbuf -oL " BINARY_DIR "/"
                                      << program.name
                                      << " > out.txt 2>/dev/null &\n"
                                         "pid=$!\n"
                                         "for i in $(seq 1 900); do grep -q '"
                                      << program.readyLine
                                      << "' out.txt && break; sleep 0.2; done\n"
                                         "sleep 1\n"
                                         "xdotool key Escape\n"
                                         "for i in $(seq 1 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                                         "if kill -0 $pid 2>/dev/null; then echo 'still running'; kill $pid; fi\n"
                                         "wait $pid\n"
                                         "echo \"exit $?\"\n";
        ProgramRun run = runProgram("cd '" + dir.string() +
                                    "' && xvfb-run -a -s '-screen 0 1920x1080x24 -nolisten tcp' bash tap.sh");
        EXPECT_EQ(run.output.find("still running"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("exit 0"), std::string::npos) << run.output;
        std::filesystem::remove_all(dir);
    }
}

// Escape ends the program at once, also in the editor: the edits since the last save (here a
// right CTRL + DELETE that cleared the level) are kept beside the level, which stays as it was.
TEST(EscapeTap, InTheEditorKeepsTheEditsBesideTheLevel)
{
    namespace fs = std::filesystem;
    const fs::path dir = tapFolder("mornglow-escape-editor");
    // Keys held over a few frames each: the editor reads right CTRL as held when DELETE goes down.
    std::ofstream(dir / "tap.sh") << "GALLIUM_NOOP=1 SDL_AUDIODRIVER=dummy timeout 240 stdbuf -oL " BINARY_DIR
                                     "/demo-game > out.txt 2> err.txt &\n"
                                     "pid=$!\n"
                                     "for i in $(seq 1 900); do grep -q 'enemiescount read' out.txt && break; sleep 0.2; done\n"
                                     "sleep 1\n"
                                     "xdotool key F1\n"
                                     "sleep 1\n"
                                     "xdotool keydown Control_R\n"
                                     "sleep 0.3\n"
                                     "xdotool key Delete\n"
                                     "sleep 0.3\n"
                                     "xdotool keyup Control_R\n"
                                     "sleep 0.5\n"
                                     "xdotool key Escape\n"
                                     "wait $pid\n"
                                     "echo \"exit $?\"\n"
                                     "cat err.txt\n";
    ProgramRun run = runProgram("cd '" + dir.string() +
                                "' && xvfb-run -a -s '-screen 0 1920x1080x24 -nolisten tcp' bash tap.sh");
    EXPECT_NE(run.output.find("exit 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level1.level: unsaved edits kept as level1.level.unsaved"), std::string::npos)
        << run.output;
    std::ifstream original(fs::path(RUN_DIR) / "level1.level", std::ios::binary);
    std::ifstream kept(dir / "level1.level", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
              std::string(std::istreambuf_iterator<char>(original), {}))
        << "the level is as it was";
    EXPECT_EQ(fs::file_size(dir / "level1.level.unsaved"), 65u) << "the cleared level: the ground box alone";
    fs::remove_all(dir);
}

}  // namespace

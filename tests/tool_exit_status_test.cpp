// How the programs end, against the README: each status of its table comes from a real run, a
// quit request (SIGTERM, SIGINT) stops every bench, capture and model reader with its status
// (the demo and the game end on it as on Escape), and a start-up that cannot open a display or a
// sound device says so first and fails.
#include "program_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The README's table of exit statuses: status -> what it means.
std::map<int, std::string> readmeStatusTable()
{
    std::ifstream in(std::string(SOURCE_DIR) + "/README.md");
    std::map<int, std::string> table;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| status | means |", 0) == 0) {
            inTable = true;
            std::getline(in, line);  // the |---|---| row
            continue;
        }
        if (!inTable)
            continue;
        if (line.empty() || line[0] != '|')
            break;
        std::istringstream row(line.substr(1));
        std::string status, means;
        std::getline(row, status, '|');
        std::getline(row, means, '|');
        table[std::stoi(status)] = means;
    }
    return table;
}

// A run directory of the test's own: the run directory's files linked one by one, but for the
// files given here (a path below it, its text, a FIFO for "<fifo>" or a folder for "<folder>").
fs::path runDirWith(const std::string& name, const std::map<std::string, std::string>& own)
{
    const fs::path dir = scratchPath(name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const char* folder : {"", "data"})
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(RUN_DIR) / folder)) {
            const fs::path relative = fs::path(folder) / entry.path().filename();
            if (!entry.is_directory() && !own.count(relative.string()))
                fs::create_symlink(entry.path(), dir / relative);
        }
    for (const auto& [path, text] : own) {
        if (text == "<fifo>")
            EXPECT_EQ(mkfifo((dir / path).c_str(), 0600), 0) << path;
        else if (text == "<folder>")
            fs::create_directories(dir / path);
        else
            std::ofstream(dir / path) << text;
    }
    return dir;
}

std::string readText(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

const std::string BIN = std::string(BINARY_DIR) + "/";

TEST(ToolExitStatus, EveryStatusOfTheReadmeTableComesFromARealRun)
{
    const std::string flag = readText(fs::path(RUN_DIR) / "data/flag.frag");
    std::string flagWithIntUniform = flag;
    // Builds, but the float the effect sets each frame meets an int: a GL error at run time.
    const std::string floatUniform = "uniform float flagAnim;", use = "float t = flagAnim;";
    ASSERT_NE(flag.find(floatUniform), std::string::npos);
    ASSERT_NE(flag.find(use), std::string::npos);
    flagWithIntUniform.replace(flagWithIntUniform.find(floatUniform), floatUniform.size(), "uniform int flagAnim;");
    flagWithIntUniform.replace(flagWithIntUniform.find(use), use.size(), "float t = float(flagAnim);");
    const std::string walk = "1 +RIGHT\n";
    const struct Case {
        const char* what;
        std::map<std::string, std::string> own;  // the run directory's own files
        std::string environment;                  // for env(1), before the program
        std::string command;
        int status;
        std::string readmeSays;  // in the README's row for the status
        std::string said;        // on stderr ("" for nothing), or on stdout for status 0
        std::string signalAfter = "";  // `signal` once stderr holds this
        int signal = SIGINT;
        bool stdoutOnStderr = false;  // the program's stdout read with its stderr
    } cases[] = {
        {"a run that did what it was asked", {{"walk.keys", walk}}, "",
         "demo-capture --game --keys walk.keys --out out --frames 3", 0, "done", "played 3 frames of"},
        {"the demo's --help", {}, "", "demo --help", 0, "--help", "usage: demo"},
        // Once the start-up has ended ("a3"), each ends as on Escape.
        {"SIGINT to the demo", {}, "", "demo", 0, "SIGINT or SIGTERM", "a3\n", "a3\n", SIGINT, true},
        {"SIGTERM to the demo", {}, "", "demo", 0, "SIGINT or SIGTERM", "a3\n", "a3\n", SIGTERM, true},
        {"SIGINT to the game", {}, "", "demo-game", 0, "SIGINT or SIGTERM", "a3\n", "a3\n", SIGINT, true},
        {"SIGTERM to the game", {}, "", "demo-game", 0, "SIGINT or SIGTERM", "a3\n", "a3\n", SIGTERM, true},
        {"a start-up that cannot open its window", {}, "SDL_VIDEODRIVER=nosuch", "demo", 1, "the start-up failed",
         "SDL could not initialize! SDL Error: "},
        {"a level named on the command line that is not there", {}, "", "demo-bench --frames 1 --game nosuch.level", 1,
         "a level", "level nosuch.level not read: No such file or directory"},
        {"the level the game starts from refused", {{"walk.keys", walk}, {"level1.level", "no level\n"}}, "",
         "demo-capture --game --keys walk.keys --out out --frames 3", 1, "a level",
         "demo-capture: 1 level file not read or not saved during the run"},
        // A box placed in the editor, then F1 saves it with no room for the larger level (a file
        // size limit, SIGXFSZ ignored as a shell's ulimit leaves it): neither the save nor the
        // copy of the edits beside it can be written, nor that copy again when the run ends.
        {"an editor save that fails",
         {{"edit.keys", "2 +F1\n3 -F1\n5 +SPACE\n6 -SPACE\n8 +F1\n9 -F1\n"}},
         "env --ignore-signal=XFSZ prlimit --fsize=" +
             std::to_string(fs::file_size(fs::path(RUN_DIR) / "level1.level") + 1),
         "demo-capture --game --keys edit.keys --out out --frames 12", 1, "the editor could not save",
         "demo-capture: 3 level files not read or not saved during the run"},
        {"a bad command line", {}, "", "demo-bench --frames 0", 2, "a bad command line",
         "demo-bench: --frames: 0 is out of range"},
        {"a key script that cannot be parsed (capture)", {{"bad.keys", "xx yy zz\n"}}, "",
         "demo-capture --game --keys bad.keys --out out", 2, "a key script", "demo-capture: "},
        {"a key script with an unknown key (bench)", {{"bad.keys", "5 +NOSUCHKEY\n"}}, "",
         "demo-bench --game level1.level --keys bad.keys", 2, "a key script", "demo-bench: "},
        {"a key script that is not there", {}, "", "demo-bench --game level1.level --keys nosuch.keys", 2,
         "a key script", "demo-bench: cannot open key script nosuch.keys"},
        {"an effect's own shader that does not compile", {{"data/flag.frag", flag + "\nthis is no GLSL\n"}}, "",
         "demo-capture --effect flag --out out --at 1", 3, "shader program failed to compile or link",
         "demo-capture: 2 program build failures during the run, the first: passthroughvertexshader.vert,flag.frag"},
        // Drawn for real: a run that went on under GALLIUM_NOOP=1 would eat the machine's memory.
        {"SIGINT in the middle of a game capture", {{"walk.keys", walk}}, "GALLIUM_NOOP=0 LP_NUM_THREADS=2",
         "demo-capture --game --keys walk.keys --out out --frames 100000", 4, "SIGINT",
         "demo-capture: quit requested, stopping", "demo-capture: frame "},
        {"a GL error in the middle of a run", {{"data/flag.frag", flagWithIntUniform}}, "",
         "demo-capture --effect flag --out out --at 1", 5, "GL driver reported an error",
         "GL errors reported during the run, the first: GL_INVALID_OPERATION"},
    };
    const std::map<int, std::string> readme = readmeStatusTable();
    ASSERT_FALSE(readme.empty()) << "no status table in README.md";
    std::set<int> produced;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = runDirWith("mornglow-status", c.own);
        const ChildRun run = runChild(dir.string(), "env GALLIUM_NOOP=1 SDL_AUDIODRIVER=dummy " + c.environment + " " +
                                                        BIN + c.command +
                                                        (c.stdoutOnStderr ? " >&2" : " > stdout.txt") + " < /dev/null",
                                      c.signalAfter, c.signal);
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        const std::string text = c.status == 0 && !c.stdoutOnStderr ? readText(dir / "stdout.txt") : run.err;
        EXPECT_NE(text.find(c.said), std::string::npos) << c.said << " in\n" << text;
        if (c.status != 4) {
            EXPECT_EQ(run.err.find("quit requested"), std::string::npos) << run.err;
        }
        produced.insert(c.status);
        const auto row = readme.find(c.status);
        if (row == readme.end())
            ADD_FAILURE() << "status " << c.status << " is not in the README's table";
        else
            EXPECT_NE(row->second.find(c.readmeSays), std::string::npos) << row->second;
        fs::remove_all(dir);
    }
    // Every row of the table is a status some run ends with.
    for (const auto& [status, means] : readme)
        EXPECT_TRUE(produced.count(status)) << "no run above ends with " << status << " (" << means << ")";
}

// A quit request stops every loop of every bench at once, whichever mode, and the reads of the
// tools with no window: status 4, and no CSV (the rows of a stopped run are not written, not
// even in part), a user's NAME.part beside it left as it was.
TEST(ToolExitStatus, SigtermOrSigintStopsEveryBenchAndTheModelReader)
{
    const fs::path dir = scratchPath("mornglow-bench-stop");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string csv = (dir / "frames.csv").string();
    // Read for about a second: model-info prints nothing until it is done.
    const fs::path model = dir / "large.obj";
    {
        std::ofstream text(model);
        for (int i = 0; i < 3000000; ++i)
            text << "v 1.5 2.5 3.5\n";
    }
    // The benches draw real frames on the software renderer: under GALLIUM_NOOP=1 the driver
    // keeps every buffer, and a bench that ran on past the signal would eat the machine's memory.
    const struct Case {
        const char* tool;
        std::string command;
        int signal;
        std::string waitFor = std::string(tool) + ": frame ";  // its progress line
        const char* stdoutTo = "> /dev/null";
    } cases[] = {
        {"demo-bench", "demo-bench --frames 100000 --csv '" + csv + "'", SIGTERM},
        {"demo-bench", "demo-bench --game level1.level --frames 100000 --csv '" + csv + "'", SIGINT},
        {"demo-bench", "demo-bench --game-scenarios --frames 100000 --csv '" + csv + "'", SIGTERM},
        {"game-scene-bench", "game-scene-bench --frames 100000", SIGINT},
        {"model-draw-bench", "model-draw-bench --frames 100000", SIGTERM},
        // Its first result line, which a run that is stopped keeps.
        {"obj-read-bench", "obj-read-bench", SIGINT, "case ", ">&2"},
        {"model-info", "model-info '" + model.string() + "'", SIGTERM, ONCE_IT_CATCHES_THE_SIGNAL},
    };
    std::ofstream(csv + ".part") << "mine";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const ChildRun run = runChild(RUN_DIR, "env SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 " + BIN + c.command + " " +
                                                   c.stdoutTo + " < /dev/null",
                                      c.waitFor, c.signal);
        EXPECT_FALSE(run.killedAtCeiling) << "still running long after the signal";
        EXPECT_EQ(run.exitStatus, 4) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        EXPECT_NE(run.err.find(std::string(c.tool) + ": quit requested, stopping"), std::string::npos);
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_EQ(readText(csv + ".part"), "mine");
        // Nothing beside the user's NAME.part and the model.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    }
    fs::remove_all(dir);
}

// A quit request stops a capture on the software renderer, whichever mode and wherever it comes:
// status 4, its line, and no picture of the time it came in (the pictures before it stay). The
// driver queues frames that draw to the window and draws them in the next picture's read-back,
// and a time at the start of its scene or effect walks no frame at all.
TEST(ToolExitStatus, SigintOrSigtermStopsACaptureWithNoPictureOfItsTime)
{
    const fs::path out = scratchPath("mornglow-capture-stop");
    const struct Case {
        const char* what;
        std::string arguments;
        std::string waitFor;  // on stderr, where the run's stdout goes too
        int signal;
        std::set<std::string> pictures;  // left in the folder
    } cases[] = {
        {"an effect walked to one time", "--effect flag --at 10", "demo-capture: frame ", SIGINT, {}},
        {"an effect at two times, after the first picture", "--effect flag --at 1,20", "capture 1000 effect", SIGTERM,
         {"frame_1000.png"}},
        {"an effect at its start, during the start-up", "--effect flag --at 0", "loading.tga loaded", SIGINT, {}},
        {"the timeline at the show's start, during the start-up", "--at 0", "loading.tga loaded", SIGTERM, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        const ChildRun run = runChild(RUN_DIR, "env SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 " + BIN + "demo-capture " +
                                                   c.arguments + " --out '" + out.string() + "' >&2 < /dev/null",
                                      c.waitFor, c.signal);
        EXPECT_FALSE(run.killedAtCeiling) << "still running long after the signal";
        EXPECT_EQ(run.exitStatus, 4) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        EXPECT_NE(run.err.find("demo-capture: quit requested, stopping"), std::string::npos);
        std::set<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, c.pictures);
    }
    fs::remove_all(out);
}

// The demo and the game started where they cannot be seen or heard: the reason in the first
// line of stderr (before the lines of the libraries underneath) and a status of the README's
// table, not 0, and no start-up run first.
TEST(ToolExitStatus, AStartUpWithNoDisplayOrSoundDeviceFailsAndSaysWhyFirst)
{
    const struct Case {
        const char* what;
        std::string environment;  // for env(1)
        std::string firstLine;    // the start of stderr's first line
    } cases[] = {
        {"an unknown video driver", "SDL_VIDEODRIVER=nosuch SDL_AUDIODRIVER=dummy",
         "SDL could not initialize! SDL Error: "},
        {"an unknown audio driver", "SDL_AUDIODRIVER=nosuch", "SDL could not initialize! SDL Error: "},
        {"no sound device", "SDL_AUDIODRIVER=alsa AUDIODEV=nosuch", "No sound device could be opened: "},
        {"no display", "-u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy",
         "No display to show the window on (SDL's video driver is "},
    };
    const std::map<int, std::string> readme = readmeStatusTable();
    const std::string out = scratchPath("mornglow-start-up.out").string();
    for (const char* program : {"demo", "demo-game"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program) + ", " + c.what);
            const ChildRun run = runChild(RUN_DIR, "env " + c.environment + " GALLIUM_NOOP=1 " + BIN + program +
                                                       " > '" + out + "' < /dev/null");
            EXPECT_FALSE(run.killedAtCeiling) << "played on";
            EXPECT_NE(run.exitStatus, 0);
            EXPECT_TRUE(readme.count(run.exitStatus)) << run.exitStatus << " is not in the README's table";
            EXPECT_EQ(firstLine(run.err).rfind(c.firstLine, 0), 0u) << run.err.substr(0, 1000);
            EXPECT_EQ(readText(out).find(" loaded"), std::string::npos) << "the start-up ran";
        }
    fs::remove(out);
}

}  // namespace

// The layering checks over small made-up trees: which include graphs and which uses of symbols
// between built objects pass, which fail, and what the failure names; and the engine's own
// objects, which use no symbol of a higher layer.
#include "program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<const char*, const char*>>;  // path, text

// One include tree for check_layers.sh: the files written under the scratch root, whether the
// script must exit 0 (1 otherwise), and substrings its merged output must contain.
struct LayeringCase {
    const char* what;
    Files files;
    bool passes;
    std::vector<const char*> reported;  // texts the failure must name
};

// Rebuilds the tree from nothing, writes each file with its folders, and runs the script with the
// root as its one argument.
ProgramRun checkTree(const std::filesystem::path& root, const Files& files)
{
    // Every case shares one root, so without this an earlier case's files (say the game/ circle)
    // would stay in the next case's include graph.
    std::filesystem::remove_all(root);
    for (const auto& [path, text] : files) {
        std::filesystem::create_directories((root / path).parent_path());
        // The temporary stream closes at the end of the statement, so each file is complete on
        // disk before the script reads it.
        std::ofstream(root / path) << text;
    }
    // stderr is merged into stdout, so a reported line is found in run.output whichever stream the
    // script writes it to.
    return runProgram(std::string("'") + SOURCE_DIR + "/tools/checks/check_layers.sh' '" + root.string() + "' 2>&1");
}

TEST(LayeringCheck, FoldersAndCirclesOfModules)
{
    // Only the modules named in a circle are listed: app/d.cpp includes a but is outside the a, b,
    // c circle. A bare "b.h" in render/a.cpp resolves to render/b.h and closes a circle. An
    // include of a file not in the tree links nothing. gfx/a and core/a are different modules, and
    // gfx including core is downward.
    const LayeringCase cases[] = {
        {"a chain down one folder and across layers",
         {{"gfx/a.h", "#include \"gfx/b.h\"\n"},
          {"gfx/a.cpp", "#include \"gfx/a.h\"\n#include \"core/x.h\"\n"},
          {"gfx/b.h", "#include <vector>\n"},
          {"gfx/b.cpp", "#include \"gfx/b.h\"\n#include \"gfx/c.h\"\n"},
          {"gfx/c.h", "\n"},
          {"core/x.h", "\n"}},
         true,
         {}},
        {"a lower folder including a higher one",
         {{"core/x.cpp", "#include \"render/y.h\"\n"}, {"render/y.h", "\n"}},
         false,
         {"core/x.cpp:1: core/ includes render/"}},
        {"two modules, each including the other's header",
         {{"game/a.h", "\n"},
          {"game/a.cpp", "#include \"game/a.h\"\n#include \"game/b.h\"\n"},
          {"game/b.h", "\n"},
          {"game/b.cpp", "#include \"game/b.h\"\n#include \"game/a.h\"\n"}},
         false,
         {"game/: 2 modules include each other in a circle: a, b", "game/a.cpp:2 includes b",
          "game/b.cpp:2 includes a"}},
        {"three modules round through headers, beside a module outside the circle",
         {{"app/a.h", "#include \"app/b.h\"\n"},
          {"app/b.h", "\n"},
          {"app/b.cpp", "#include \"app/c.h\"\n"},
          {"app/c.h", "#include \"app/a.h\"\n"},
          {"app/d.cpp", "#include \"app/a.h\"\n"}},
         false,
         {"app/: 3 modules include each other in a circle: a, b, c", "app/a.h:1 includes b",
          "app/b.cpp:1 includes c", "app/c.h:1 includes a"}},
        {"a bare name includes the file beside it",
         {{"render/a.cpp", "#include \"b.h\"\n"}, {"render/b.cpp", "#include \"render/a.h\"\n"},
          {"render/a.h", "\n"}, {"render/b.h", "\n"}},
         false,
         {"render/: 2 modules include each other in a circle: a, b"}},
        {"a header that is not in the tree (generated) belongs to no module",
         {{"platform/a.cpp", "#include \"platform/generated.h\"\n"},
          {"platform/b.cpp", "#include \"platform/a.h\"\n"},
          {"platform/a.h", "\n"}},
         true,
         {}},
        {"the same name in two folders is two modules",
         {{"gfx/a.cpp", "#include \"core/a.h\"\n"}, {"core/a.h", "\n"}, {"core/a.cpp", "#include \"core/a.h\"\n"}},
         true,
         {}},
    };
    const std::filesystem::path root = scratchPath("layering-check");
    for (const LayeringCase& c : cases) {
        ProgramRun run = checkTree(root, c.files);
        // Failure means exactly 1, not any non-zero status. The script's output goes into the
        // message so a wrong case shows what it printed.
        EXPECT_EQ(run.exitStatus, c.passes ? 0 : 1) << c.what << "\n" << run.output;
        if (c.passes) {
            // Only passing cases look for the pass line. Failing ones are checked through their
            // reported texts instead.
            EXPECT_NE(run.output.find("layering check passed"), std::string::npos) << c.what;
        }
        // Substring search, so an entry such as "game/a.cpp:2 includes b" need only be part of a
        // longer line.
        for (const char* text : c.reported)
            EXPECT_NE(run.output.find(text), std::string::npos) << c.what << ": no \"" << text << "\" in\n"
                                                                << run.output;
    }
    // EXPECT_ failures do not return, so the root is removed even when cases fail.
    std::filesystem::remove_all(root);
}

// One set of objects for check_layer_links.sh. Status is 0 when no upward use is found, 1 when
// some are reported, and 2 when the input is unusable: a listed object is missing, or no object
// lies in the layer folders.
struct LinkCase {
    const char* what;
    Files sources;      // each compiled to its own object, name.cpp to name.cpp.o
    const char* list;   // object list given to the check, or null for every object of the folders
    int status;
    std::vector<const char*> reported;
};

// Compiles the sources into objects laid out as the engine's build lays them out, then runs the
// link check over them.
ProgramRun checkObjects(const std::filesystem::path& root, const LinkCase& c)
{
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const auto& [path, text] : c.sources) {
        const std::filesystem::path source = root / path;
        std::filesystem::create_directories(source.parent_path());
        std::ofstream(source) << text;
        // The object name keeps the source's extension, so render/fade.cpp becomes
        // render/fade.cpp.o. The expected reports use those names.
        const std::string object = source.string() + ".o";
        ProgramRun built = runProgram(std::string("'") + CXX_COMPILER + "' -c -O2 -o '" + object + "' '" +
                                      source.string() + "' 2>&1");
        // A failed compile returns the compiler's run in place of the check's. The status
        // expectation then fails and shows the compiler's messages.
        if (built.exitStatus != 0)
            return built;
        // The source is deleted once compiled, so the check's folder holds only objects (and the
        // list written below).
        std::filesystem::remove(source);
    }
    std::string command = std::string("'") + SOURCE_DIR + "/tools/checks/check_layer_links.sh' '" + root.string() + "'";
    // With a list, only listed objects are checked. In the stale case, render/stale.cpp.o uses
    // game's playerY but is not listed. tools/other.cpp.o is listed but outside the layer folders.
    // That leaves render/live and game/state: "2 objects", passing.
    if (c.list) {
        std::ofstream(root / "objects.txt") << c.list;
        command += " '" + (root / "objects.txt").string() + "'";
    }
    return runProgram(command + " 2>&1");
}

TEST(LayeringCheck, ObjectsUsingSymbolsOfHigherLayers)
{
    // Going by the expectations, render using game and game using app are upward. Uses of core,
    // render and game from higher folders pass, as do calls both ways between scenes and game. C++
    // names are reported as the source spells them, "averageFrameRate(int)". A symbol also defined
    // in a lower folder (core's shared, beside app's weak copy) is not counted as upward.
    const LinkCase cases[] = {
        {"a render object reading two globals of one game object",
         {{"render/fade.cpp", "extern float playerY, heroViewYOffset;\n"
                              "float fade() { return playerY + heroViewYOffset; }\n"},
          {"game/state.cpp", "float playerY = 1, heroViewYOffset = 2;\n"}},
         nullptr,
         1,
         {"render/fade.cpp.o: render/ uses playerY, defined in game/ (game/state.cpp.o)",
          "render/fade.cpp.o: render/ uses heroViewYOffset, defined in game/ (game/state.cpp.o)",
          "2 upward symbol uses from 1 pairs of objects"}},
        {"a game object calling a function of app, named as the source names it",
         {{"game/hud.cpp", "float averageFrameRate(int samples);\nfloat hud() { return averageFrameRate(10); }\n"},
          {"app/frame.cpp", "float averageFrameRate(int samples) { return static_cast<float>(samples); }\n"},
          {"core/values.cpp", "int beat = 0;\n"}},
         nullptr,
         1,
         {"game/hud.cpp.o: game/ uses averageFrameRate(int), defined in app/ (app/frame.cpp.o)",
          "1 upward symbol uses from 1 pairs of objects"}},
        {"uses down the layers, across scenes and game, and of the C library",
         {{"core/values.cpp", "int beat = 0;\n"},
          {"render/draw.cpp", "extern int beat;\nint drawn() { return beat; }\n"},
          {"scenes/flyover.cpp", "int heroHeight();\nint flyover() { return heroHeight(); }\n"},
          {"game/hero.cpp", "#include <cstdio>\nint flyover();\n"
                            "int heroHeight() { std::puts(\"hero\"); return flyover(); }\n"},
          {"app/main.cpp", "int drawn();\nint heroHeight();\nint run() { return drawn() + heroHeight(); }\n"}},
         nullptr,
         0,
         {"link layering check passed: 5 objects"}},
        {"a symbol that a lower layer defines too (a weak copy above) is not upward",
         {{"core/shared.cpp", "int shared() { return 1; }\n"},
          {"app/shared_copy.cpp", "__attribute__((weak)) int shared() { return 2; }\n"},
          {"render/user.cpp", "int shared();\nint user() { return shared(); }\n"}},
         nullptr,
         0,
         {"link layering check passed"}},
        {"the list leaves out an object no longer built",
         {{"render/stale.cpp", "extern float playerY;\nfloat stale() { return playerY; }\n"},
          {"render/live.cpp", "int live() { return 1; }\n"},
          {"game/state.cpp", "float playerY = 1;\n"}},
         "render/live.cpp.o\ngame/state.cpp.o\ntools/other.cpp.o\n",
         0,
         {"link layering check passed: 2 objects"}},
        {"a listed object that is not there",
         {{"render/live.cpp", "int live() { return 1; }\n"}},
         "render/live.cpp.o\nrender/gone.cpp.o\n",
         2,
         {"render/gone.cpp.o is listed but not built"}},
        {"no object in the layer folders",
         {{"tools/tool.cpp", "int tool() { return 1; }\n"}},
         nullptr,
         2,
         {"no objects of the layer folders"}},
    };
    const std::filesystem::path root = scratchPath("layer-links-check");
    for (const LinkCase& c : cases) {
        ProgramRun run = checkObjects(root, c);
        // The status is compared exactly because 1 (upward uses) and 2 (bad input) are different
        // outcomes.
        EXPECT_EQ(run.exitStatus, c.status) << c.what << "\n" << run.output;
        for (const char* text : c.reported)
            EXPECT_NE(run.output.find(text), std::string::npos) << c.what << ": no \"" << text << "\" in\n"
                                                                << run.output;
    }
    std::filesystem::remove_all(root);
}

// The objects the engine library is built from (the build writes their list).
TEST(LayeringCheck, EngineObjectsUseNoSymbolOfAHigherLayer)
{
    // The objects are read from the build's own object folder for the engine target. The list the
    // build writes limits the check to objects in the library, so stale objects left in that
    // folder are not counted, as in the list case above.
    const std::string objects = std::string(BINARY_DIR) + "/CMakeFiles/engine.dir";
    ProgramRun run = runProgram(std::string("'") + SOURCE_DIR + "/tools/checks/check_layer_links.sh' '" + objects +
                                "' '" + BINARY_DIR + "/engine_objects.txt' 2>&1");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The pass line is checked as well as status 0, so a run that exits 0 without reaching the
    // check does not pass.
    EXPECT_NE(run.output.find("link layering check passed"), std::string::npos) << run.output;
}

}  // namespace

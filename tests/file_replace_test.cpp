// Files written whole or not at all (core/file_replace.h), onto every kind of name a user can
// give: a symbolic link is written at its target, a folder, a FIFO or a device is refused and
// left as it is, a file of the user's beside the name is never touched, and no temporary
// outlives a write, a failure or a signal that ends the program; and demo-bench's --csv, the
// one file a tool writes only at the end of a run, onto the same names.
#include "core/file_replace.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// What a folder holds, one line an entry: "name -> target" for a link, "name/" for a folder,
// "name|" for a FIFO, "name!" for a device, "name: text" for a regular file.
std::map<std::string, std::string> folderState(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(status))
            entries[name] = "/";
        else if (fs::is_fifo(status))
            entries[name] = "|";
        else if (fs::is_character_file(status) || fs::is_block_file(status))
            entries[name] = "!";
        else
            entries[name] = ": " + readText(entry.path());
    }
    return entries;
}

// A folder of this test's own, emptied at the start and removed at the end.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name) : root(scratchPath(name))
    {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    const fs::path root;
};

// The special names a user can give, laid out in `folder` as "name" (plus whatever else the
// case needs); false when this machine does not allow it (a device node without root).
enum class Kind { NOTHING, REGULAR, LINK_TO_REGULAR, LINK_TO_NOTHING, LINK_CHAIN, LINK_LOOP, FOLDER, FIFO, DEVICE };

bool layOut(const fs::path& folder, Kind kind)
{
    const fs::path name = folder / "name";
    switch (kind) {
    case Kind::NOTHING:
        return true;
    case Kind::REGULAR:
        std::ofstream(name) << "old";
        return true;
    case Kind::LINK_TO_REGULAR:
        fs::create_directories(folder / "elsewhere");
        std::ofstream(folder / "elsewhere" / "target") << "old";
        fs::create_symlink("elsewhere/target", name);
        return true;
    case Kind::LINK_TO_NOTHING:
        fs::create_symlink("target", name);
        return true;
    case Kind::LINK_CHAIN:
        std::ofstream(folder / "target") << "old";
        fs::create_symlink(folder / "target", folder / "middle");
        fs::create_symlink("middle", name);
        return true;
    case Kind::LINK_LOOP:
        fs::create_symlink("name", name);
        return true;
    case Kind::FOLDER:
        fs::create_directory(name);
        return true;
    case Kind::FIFO:
        return mkfifo(name.c_str(), 0600) == 0;
    case Kind::DEVICE:
        // The null device's numbers, on a node of this folder's own.
        return mknod(name.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
}

TEST(FileReplace, EveryKindOfNameIsWrittenAtItsTargetOrRefusedAndLeftAsItIs)
{
    using State = std::map<std::string, std::string>;
    const struct Case {
        const char* what;
        Kind kind;
        const char* refusal;  // "" when the write goes through
        State after;          // the folder after a write of "new", beside a user's "name.tmp" and "name.part"
    } cases[] = {
        {"no file yet", Kind::NOTHING, "", {{"name", ": new"}}},
        {"a regular file", Kind::REGULAR, "", {{"name", ": new"}}},
        {"a link: its target is written, the link stays", Kind::LINK_TO_REGULAR, "",
         {{"name", "-> elsewhere/target"}, {"elsewhere", "/"}}},
        {"a link that leads nowhere yet: the target is made", Kind::LINK_TO_NOTHING, "",
         {{"name", "-> target"}, {"target", ": new"}}},
        {"a link to a link", Kind::LINK_CHAIN, "",
         {{"name", "-> middle"}, {"middle", "-> <folder>/target"}, {"target", ": new"}}},
        {"a link to itself", Kind::LINK_LOOP, "Too many levels of symbolic links", {{"name", "-> name"}}},
        {"a folder", Kind::FOLDER, "is a directory", {{"name", "/"}}},
        {"a FIFO", Kind::FIFO, "is not a regular file", {{"name", "|"}}},
        {"a device node", Kind::DEVICE, "is not a regular file", {{"name", "!"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder("mornglow-file-replace");
        if (!layOut(folder.root, c.kind)) {
            std::printf("skipped (%s): %s\n", c.what, std::strerror(errno));
            continue;
        }
        // A user's own files under the names a temporary might have had.
        std::ofstream(folder.root / "name.tmp") << "mine";
        std::ofstream(folder.root / "name.part") << "mine";
        State expected = {{"name.tmp", ": mine"}, {"name.part", ": mine"}};
        for (auto [name, state] : c.after) {
            if (state == "-> <folder>/target")
                state = "-> " + (folder.root / "target").string();
            expected[name] = state;
        }
        const std::string path = (folder.root / "name").string();

        std::string why;
        EXPECT_EQ(wholeFileWritable(path, why), !*c.refusal);
        EXPECT_EQ(why, c.refusal);
        why.clear();
        FileWriteStep failedAt = FileWriteStep::WRITE;
        EXPECT_EQ(writeWholeFile(path, "new", 3, why, FileWriteMode::REPLACE, &failedAt), !*c.refusal);
        EXPECT_EQ(why, c.refusal);
        if (*c.refusal) {
            EXPECT_EQ(failedAt, FileWriteStep::NAME);
        }
        EXPECT_EQ(folderState(folder.root), expected);
        if (c.kind == Kind::LINK_TO_REGULAR) {
            EXPECT_EQ(readText(folder.root / "elsewhere" / "target"), "new");
        }
    }
}

TEST(FileReplace, AFailedWriteLeavesTheFileAsItWasAndNoTemporary)
{
    ScratchFolder folder("mornglow-file-replace-fail");
    const fs::path name = folder.root / "name";
    std::ofstream(name) << "old";
    std::ofstream(folder.root / "name.tmp") << "mine";
    const std::map<std::string, std::string> before = folderState(folder.root);
    const struct Case {
        const char* what;
        FileWriter write;
        const char* why;
    } cases[] = {
        {"the writer gives up with its own words", [](FILE* file, std::string& why) {
             std::fputs("half", file);
             why = "the picture is too large";
             return false;
         }, "the picture is too large"},
        {"the writer gives up without a reason", [](FILE*, std::string&) { return false; }, "write error"},
        // A write the system refused, though the writer did not look: found at the flush.
        {"a stream in error", [](FILE* file, std::string&) {
             // The bytes wait in the stream's buffer for a descriptor that takes no writes.
             std::fputs("half", file);
             const int readOnly = open("/dev/null", O_RDONLY);
             dup2(readOnly, fileno(file));
             close(readOnly);
             return true;
         }, "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        FileWriteStep failedAt = FileWriteStep::NAME;
        EXPECT_FALSE(writeWholeFile(name.string(), c.write, why, FileWriteMode::REPLACE, &failedAt));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(failedAt, FileWriteStep::WRITE);
        EXPECT_EQ(folderState(folder.root), before);
    }

    // A folder that is not there, or a file where the folder should be: the temporary cannot
    // be made, and the check before a run says so too.
    for (const fs::path& path : {folder.root / "missing" / "name", name / "below"}) {
        SCOPED_TRACE(path);
        std::string checked, why;
        FileWriteStep failedAt = FileWriteStep::NAME;
        EXPECT_FALSE(wholeFileWritable(path.string(), checked));
        EXPECT_FALSE(writeWholeFile(path.string(), "new", 3, why, FileWriteMode::REPLACE, &failedAt));
        EXPECT_EQ(failedAt, FileWriteStep::CREATE);
        EXPECT_EQ(checked, why);
        EXPECT_EQ(folderState(folder.root), before);
    }
}

// A kept file is never written over: a name taken in any form is refused, a free one is made.
TEST(FileReplace, NewOnlyTakesOnlyAFreeName)
{
    ScratchFolder folder("mornglow-file-new-only");
    std::ofstream(folder.root / "kept") << "old";
    fs::create_symlink("nowhere", folder.root / "dangling");
    for (const char* taken : {"kept", "dangling"}) {
        SCOPED_TRACE(taken);
        const std::string path = (folder.root / taken).string();
        std::string checked, why;
        EXPECT_FALSE(wholeFileWritable(path, checked, FileWriteMode::NEW_ONLY));
        EXPECT_FALSE(writeWholeFile(path, "new", 3, why, FileWriteMode::NEW_ONLY));
        EXPECT_EQ(why, "File exists");
        EXPECT_EQ(checked, why);
    }
    std::string why;
    EXPECT_TRUE(writeWholeFile((folder.root / "free").string(), "new", 3, why, FileWriteMode::NEW_ONLY)) << why;
    EXPECT_EQ(folderState(folder.root),
              (std::map<std::string, std::string>{{"kept", ": old"}, {"dangling", "-> nowhere"}, {"free", ": new"}}));
}

// A signal whose default action ends the program, coming while a temporary is on the disk,
// removes it first; the program still ends by that signal.
TEST(FileReplaceDeathTest, ASignalThatEndsTheProgramRemovesTheTemporary)
{
    // The death test's child runs this case again from the start, in a process of its own: it
    // writes in the parent's folder, named in the environment.
    const char* given = std::getenv("MORNGLOW_SIGNAL_FOLDER");
    std::unique_ptr<ScratchFolder> made;
    if (!given) {
        made = std::make_unique<ScratchFolder>("mornglow-file-replace-signal");
        std::ofstream(made->root / "name") << "old";
        setenv("MORNGLOW_SIGNAL_FOLDER", made->root.c_str(), 1);
    }
    const fs::path folder = given ? fs::path(given) : made->root;
    const std::string path = (folder / "name").string();
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);
                std::string why;
                writeWholeFile(path, [signal](FILE* file, std::string&) {
                    std::fputs("half", file);
                    std::fflush(file);
                    std::raise(signal);
                    return true;
                }, why);
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(folderState(folder), (std::map<std::string, std::string>{{"name", ": old"}}));
    }
    unsetenv("MORNGLOW_SIGNAL_FOLDER");

    // Outside a write the program's own disposition is back.
    struct sigaction before, after;
    ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
    std::string why;
    ASSERT_TRUE(writeWholeFile(path, "new", 3, why)) << why;
    ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// demo-bench writes its --csv once the run has ended well; the name is checked before the
// start-up. One run each, on the names a user can give: a name that is not a regular file is
// refused then (status 1, the file named) and left as it is, a link is written at its target,
// a user's NAME.part is never touched, and a start-up that ends the program (a missing model)
// leaves the folder as it was.
TEST(BenchCsvNames, EveryKindOfNameIsWrittenAtItsTargetOrRefusedBeforeTheStartUp)
{
    using State = std::map<std::string, std::string>;
    const std::string ROWS = "<the rows of the run>";
    const struct Case {
        const char* what;
        Kind kind;
        State own;          // the user's files beside it
        bool missingModel;  // the start-up ends the program
        int status;
        std::string said;   // on stderr
        State after;
    } cases[] = {
        {"a FIFO", Kind::FIFO, {}, false, 1, "demo-bench: cannot write <out>/name: is not a regular file\n",
         {{"name", "|"}}},
        {"a device node", Kind::DEVICE, {}, false, 1, "demo-bench: cannot write <out>/name: is not a regular file\n",
         {{"name", "!"}}},
        {"a link", Kind::LINK_TO_REGULAR, {}, false, 0, "", {{"name", "-> elsewhere/target"}, {"elsewhere", "/"}}},
        {"beside the user's own name.part", Kind::NOTHING, {{"name.part", "mine"}}, false, 0, "",
         {{"name", ROWS}, {"name.part", ": mine"}}},
        {"a start-up that ends the program", Kind::REGULAR, {{"name.part", "mine"}}, true, 1,
         "can't open file sphere1.3dm", {{"name", ": old"}, {"name.part", ": mine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path run = makeScratchRunFolder("mornglow-bench-csv-names");
        const fs::path out = run / "out";
        fs::create_directories(out);
        if (!layOut(out, c.kind)) {
            std::printf("skipped (%s): %s\n", c.what, std::strerror(errno));
            fs::remove_all(run);
            continue;
        }
        for (const auto& [name, text] : c.own)
            std::ofstream(out / name) << text;
        if (c.missingModel)
            fs::remove(run / "data" / "sphere1.3dm");
        const ProgramRun bench = runProgram("cd '" + run.string() + "' && SDL_AUDIODRIVER=dummy GALLIUM_NOOP=1 " +
                                            BINARY_DIR + "/demo-bench --quiet --frames 1 --csv out/name 2> stderr.txt");
        EXPECT_EQ(bench.exitStatus, c.status);
        std::string said = c.said;
        if (said.find("<out>") != std::string::npos)
            said.replace(said.find("<out>"), 5, out.string());
        const std::string err = readText(run / "stderr.txt");
        EXPECT_NE(err.find(said), std::string::npos) << err;
        if (c.status == 1 && !c.missingModel) {
            EXPECT_EQ(bench.output.find("startup_ms"), std::string::npos) << "refused before the start-up";
        }

        State state = folderState(out);
        // The rows are the run's own times: the header and a row a scene's frame.
        const fs::path written = c.kind == Kind::LINK_TO_REGULAR ? out / "elsewhere" / "target" : out / "name";
        if (c.status == 0) {
            const std::string rows = readText(written);
            EXPECT_EQ(rows.rfind("scene,frame,cpu_ms,wall_ms\npicture,1,", 0), 0u) << rows;
            EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 10);
            if (state["name"] == ": " + rows)
                state["name"] = ROWS;
        }
        EXPECT_EQ(state, c.after);
        fs::remove_all(run);
    }
}

}  // namespace

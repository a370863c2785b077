// The level editor through the capture tool, as a player meets it: F1 from the running game,
// keys on the virtual clock, the files it writes in a scratch working folder (a copy of the
// level, the palette and the soundtrack, the data folder linked), and the pictures it draws over
// the game view.
#include "game/enemies.h"
#include "game/level_codec.h"
#include "png_read.h"
#include "tests/key_script_run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The editor's run with its count of listed enemies.
struct EditorRun : KeyScriptRun {
    int enemies(int frame) const
    {
        int n = 0;
        while (has(frame, "enemy" + std::to_string(n + 1) + ".type"))
            ++n;
        return n;
    }
};

std::vector<uint8_t> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the capture tool in a fresh scratch folder; `extra` carries the frame options. With
// `noop` nothing is rasterised (long runs); otherwise the captured frames are drawn for real.
EditorRun runEditor(const std::string& name, const std::string& script, const std::string& extra, bool noop)
{
    fs::path dir = makeScratchRunFolder("mornglow-editor-" + name);
    for (const char* file : {"level1.level", "palette.level"})
        fs::copy_file(fs::path(LEVELS_DIR) / file, dir / file);
    fs::copy_file(fs::path(RUN_DIR) / "mornglow.mp3", dir / "mornglow.mp3");
    EditorRun run;
    static_cast<KeyScriptRun&>(run) = runKeyScript(dir, script, extra, noop);
    return run;
}

bool decodeFile(const fs::path& path, LevelImage& level)
{
    std::vector<uint8_t> bytes = fileBytes(path);
    std::string error;
    return decodeLevel(bytes.data(), bytes.size(), level, error);
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of the run folder `dir` on a small disk with no room left, as a level linked onto a
// full drive: `file` moves to shelf/ and `link` (below `dir`) leads there. Ahead of a command,
// FULL_DISK mounts a 64 KiB tmpfs at shelf/ in a mount namespace of the command's own (so the
// mount goes with it), puts the files there, fills what is left, runs the command and copies
// what shelf/ holds after it to shelf.out/. Needs root, as mount does.
const std::string FULL_DISK = "unshare -m sh full-disk.sh ";

void putOnFullDisk(const fs::path& dir, const std::string& file, const fs::path& link)
{
    fs::create_directories(dir / "shelf.in");
    fs::create_directories(dir / "shelf");
    fs::rename(dir / file, dir / "shelf.in" / file);
    fs::create_symlink(fs::relative(dir / "shelf" / file, (dir / link).parent_path()), dir / link);
    std::ofstream(dir / "full-disk.sh") << "mount -t tmpfs -o size=64k tmpfs shelf || exit 99\n"
                                           "cp shelf.in/* shelf/\n"
                                           "dd if=/dev/zero of=shelf/filler bs=1k 2>/dev/null\n"
                                           "env \"$@\"\n"
                                           "status=$?\n"
                                           "mkdir shelf.out && cp -P shelf/*.level* shelf.out/\n"
                                           "exit $status\n";
}

// Files of the user's own beside the saved ones, named as a temporary could be: a file, and a
// link to a file beside the output folder. No save, failed or not, may touch them.
const std::map<std::string, std::string> USERS_OWN_TMP = {{"level1.level.tmp", ""},
                                                         {"palette.level.tmp", ""},
                                                         {"level1.level.unsaved.tmp", "../mine.txt"}};

void putUsersOwnTmp(const fs::path& out)
{
    for (const auto& [name, linkTo] : USERS_OWN_TMP) {
        std::ofstream(linkTo.empty() ? out / name : out / linkTo) << "mine: " << name;
        if (!linkTo.empty())
            fs::create_symlink(linkTo, out / name);
    }
}

void expectUsersOwnTmpAsItWas(const fs::path& out)
{
    for (const auto& [name, linkTo] : USERS_OWN_TMP) {
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(out / name)), !linkTo.empty()) << name;
        if (!linkTo.empty() && fs::is_symlink(fs::symlink_status(out / name))) {
            EXPECT_EQ(fs::read_symlink(out / name), linkTo) << name;
        }
        EXPECT_EQ(readText(out / name), "mine: " + name) << name;
    }
}

TEST(LevelEditorHarness, UserFlowPlacesSavesAndPlaysOnTheEditedLevel)
{
    const std::string script = readText(fs::path(SOURCE_DIR) / "tests/scripts/editor_user_flow.keys");
    ASSERT_FALSE(script.empty());
    EditorRun run = runEditor("flow", script, "--frames 200 --dump-at-frames 29,31,119,121,139,199", true);
    ASSERT_EQ(run.exitStatus, 0) << run.output.substr(0, 2000);
    LevelImage original;
    ASSERT_TRUE(decodeFile(fs::path(LEVELS_DIR) / "level1.level", original));

    EXPECT_EQ(run.value(29, "editorMode"), 0.0f);
    EXPECT_EQ(run.value(31, "editorMode"), 1.0f);
    EXPECT_EQ(run.value(31, "cursorX"), 960.0f);
    EXPECT_EQ(run.value(119, "editorMode"), 1.0f);
    EXPECT_EQ(run.value(119, "cursorX"), 1160.0f);
    EXPECT_EQ(run.value(119, "boxCount"), static_cast<float>(original.boxes.size() + 1));
    EXPECT_EQ(run.value(121, "editorMode"), 0.0f);

    // The game plays on the edited level: the new walker is in it, the player walks.
    const int enemies = run.enemies(121);
    ASSERT_EQ(enemies, static_cast<int>(original.enemies.size()) + 1);
    const std::string last = "enemy" + std::to_string(enemies);
    EXPECT_EQ(run.value(121, last + ".type"), static_cast<float>(ENEMY_WALKER));
    EXPECT_GT(run.value(121, last + ".health"), 0.0f);
    EXPECT_EQ(run.value(121, "boxCount"), run.value(119, "boxCount"));
    EXPECT_GT(run.value(199, "playerX"), run.value(139, "playerX") + 100.0f);

    // The saved level holds the box and the walker where the cursor stood.
    LevelImage saved;
    ASSERT_TRUE(decodeFile(run.dir / "out/level1.level", saved));
    ASSERT_EQ(saved.boxes.size(), original.boxes.size() + 1);
    EXPECT_EQ(saved.boxes.back().x, 960.0f);
    EXPECT_EQ(saved.boxes.back().y, 640.0f);
    EXPECT_EQ(saved.boxes.back().width, 50.0f);
    ASSERT_EQ(saved.enemies.size(), original.enemies.size() + 1);
    EXPECT_EQ(saved.enemies.back().x, 1160.0f);
    EXPECT_EQ(saved.enemies.back().y, 640.0f);
    fs::remove_all(run.dir);
}

bool isRed(const uint8_t* p)
{
    return p[0] > 200 && p[1] < 80 && p[2] < 80;
}

bool isWhite(const uint8_t* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// Some pixel within three of (x, y) passes: the dots are two pixels wide, the box outlines dotted.
template <class Test>
bool near(const RgbaPicture& picture, int x, int y, Test test)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = std::clamp(x + dx, 0, picture.width - 1);
            const int py = std::clamp(y + dy, 0, picture.height - 1);
            if (test(picture.at(px, py)))
                return true;
        }
    return false;
}

TEST(LevelEditorHarness, OverlayAndPaletteViewPictures)
{
    // Into the editor; a lift at the start cursor (960, 540), its destination 200 right and
    // 100 up (RCTRL steps of 100); the picture; then the palette view and its picture.
    const char* script = "2 +F1\n3 -F1\n"
                         "4 +W\n5 -W\n6 +SPACE\n7 -SPACE\n"
                         "8 +RCTRL\n8 +RIGHT\n10 -RIGHT\n10 +UP\n11 -UP\n11 -RCTRL\n"
                         "12 +SPACE\n13 -SPACE\n"
                         "15 +TAB\n16 -TAB\n";
    EditorRun run = runEditor("pictures", script, "--frames 17 --at-frames 14,17 --dump-at-frames 14,17", false);
    ASSERT_EQ(run.exitStatus, 0) << run.output.substr(0, 2000);
    ASSERT_EQ(run.value(14, "editorMode"), 1.0f);
    ASSERT_EQ(run.value(14, "gameCameraX"), 0.0f);
    ASSERT_EQ(run.value(14, "gameCameraY"), 0.0f);
    ASSERT_EQ(run.value(14, "cursorX"), 1160.0f);
    ASSERT_EQ(run.value(14, "cursorY"), 640.0f);

    RgbaPicture level;
    ASSERT_TRUE(readPng((run.dir / "out/game_00014.png").string(), level));
    ASSERT_EQ(level.width, 1920);
    // The border along the level's bottom and left edges.
    EXPECT_TRUE(near(level, 500, 0, isRed));
    EXPECT_TRUE(near(level, 0, 500, isRed));
    // The lift's outline, and its path: rows 540 and 640 from x 960 to 1160, columns between.
    EXPECT_TRUE(near(level, 985, 590, isWhite));
    EXPECT_TRUE(near(level, 1100, 540, isRed));
    EXPECT_TRUE(near(level, 1100, 640, isRed));
    EXPECT_TRUE(near(level, 1160, 590, isRed));
    EXPECT_FALSE(near(level, 1100, 600, isRed)) << "the path is an outline";
    // The cursor: its top edge over (1160, 640) 50 x 50 is lit, blinking between 0 and 1.
    const uint8_t* top = level.at(1185, 690);
    const uint8_t* above = level.at(1185, 700);
    EXPECT_NE(top[0] + top[1] + top[2], above[0] + above[1] + above[2]);

    // The palette view: its own camera and cursor, and its entries outlined.
    ASSERT_EQ(run.value(17, "paletteMode"), 1.0f);
    PaletteImage palette;
    std::vector<uint8_t> bytes = fileBytes(fs::path(LEVELS_DIR) / "palette.level");
    std::string error;
    ASSERT_TRUE(decodePalette(bytes.data(), bytes.size(), palette, error)) << error;
    RgbaPicture view;
    ASSERT_TRUE(readPng((run.dir / "out/game_00017.png").string(), view));
    // The palette's cursor starts at its origin, so the view has scrolled a step a frame.
    const float cameraX = run.value(17, "gameCameraX");
    const float cameraY = run.value(17, "gameCameraY");
    EXPECT_TRUE(near(view, static_cast<int>(-cameraX), 500, isRed)) << "the border's left edge";
    int checked = 0;
    for (size_t i = 1; i < palette.entries.size(); ++i) {
        const BoxRecord& e = palette.entries[i];
        const int x = static_cast<int>(e.x + e.width / 2 - cameraX);
        const int y = static_cast<int>(e.y - cameraY);
        if (e.type != 0 || x < 4 || x > 1900 || y < 4 || y > 1060)
            continue;
        EXPECT_TRUE(near(view, x, y, isWhite)) << "palette entry " << i << " at " << e.x << ", " << e.y;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no standard palette entry in the view";
    fs::remove_all(run.dir);
}

// A refused level or palette is the user's only copy of it: walking through the editor (and
// its palette view) without an edit writes nothing over either; an edit and a save keep the
// refused original as NAME.refused. All of a scripted run's saves land below --out, so the
// working folder's files stay as they were in every case.
TEST(LevelEditorHarness, RefusedLevelAndPaletteAreKeptUntilAnEditIsSaved)
{
    struct Case {
        const char* name;
        const char* script;
        bool levelSaved;  // an edit was saved: the refused original is kept beside the new file
    };
    const Case cases[] = {
        {"f1-f1", "2 +F1\n3 -F1\n5 +F1\n6 -F1\n", false},
        {"f1-tab-tab-f1", "2 +F1\n3 -F1\n5 +TAB\n6 -TAB\n8 +TAB\n9 -TAB\n11 +F1\n12 -F1\n", false},
        {"f1-box-f1", "2 +F1\n3 -F1\n5 +SPACE\n6 -SPACE\n8 +F1\n9 -F1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = makeScratchRunFolder(std::string("mornglow-refused-") + c.name);
        std::map<std::string, std::vector<uint8_t>> flipped;
        for (const char* file : {"level1.level", "palette.level"}) {
            std::vector<uint8_t> bytes = fileBytes(fs::path(LEVELS_DIR) / file);
            ASSERT_GT(bytes.size(), 24u);
            bytes[24] ^= 8;  // the first box's type 0 becomes 8: both readers refuse the file
            std::ofstream(dir / file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            flipped[file] = bytes;
        }
        KeyScriptRun run = runKeyScript(dir, c.script, "--frames 14", true);
        // The game went on past the refused files; the run's status says they were refused.
        ASSERT_EQ(run.exitStatus, 1) << run.output.substr(0, 2000);
        for (const auto& [file, bytes] : flipped) {
            EXPECT_EQ(fileBytes(dir / file), bytes) << file << " in the working folder";
            const bool replaced = c.levelSaved && file == "level1.level";
            EXPECT_EQ(fileBytes(dir / "out" / file) == bytes, !replaced) << file << " under --out";
            EXPECT_EQ(fs::exists(dir / "out" / (file + ".refused")), replaced) << file;
            if (replaced) {
                EXPECT_EQ(fileBytes(dir / "out" / (file + ".refused")), bytes);
            }
        }
        if (c.levelSaved) {
            LevelImage saved;
            EXPECT_TRUE(decodeFile(dir / "out/level1.level", saved)) << "the saved level reads back";
        }
        fs::remove_all(dir);
    }
}

// The first save of a run keeps the level as it was before the run, and no later save of the
// run touches it: a level cleared by mistake (right CTRL + DELETE), saved with F1, one more
// edit and F1 again still leave the original beside the level, byte for byte. A kept file an
// earlier run left is never written over: this run's gets the next number.
TEST(LevelEditorHarness, SavesOfARunKeepTheLevelFromBeforeIt)
{
    const char* script = "10 +F1\n11 -F1\n20 +RCTRL\n20 +DELETE\n21 -DELETE\n21 -RCTRL\n30 +F1\n31 -F1\n"
                         "40 +F1\n41 -F1\n50 +SPACE\n51 -SPACE\n60 +F1\n61 -F1\n";
    const std::vector<uint8_t> original = fileBytes(fs::path(LEVELS_DIR) / "level1.level");
    const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    for (const bool keptBefore : {false, true}) {
        SCOPED_TRACE(keptBefore ? "a level1.level.bak from an earlier run" : "nothing kept before");
        const std::string name = std::string("mornglow-editor-backup-") + (keptBefore ? "earlier" : "none");
        fs::path dir = makeScratchRunFolder(name);
        for (const char* file : {"level1.level", "palette.level"})
            fs::copy_file(fs::path(LEVELS_DIR) / file, dir / file);
        fs::create_directories(dir / "out");
        if (keptBefore)
            std::ofstream(dir / "out/level1.level.bak").write(reinterpret_cast<const char*>(earlier.data()),
                                                               static_cast<std::streamsize>(earlier.size()));
        const KeyScriptRun run = runKeyScript(dir, script, "--frames 62", true);
        ASSERT_EQ(run.exitStatus, 0) << run.output.substr(0, 2000);
        EXPECT_EQ(fileBytes(dir / "out/level1.level").size(), levelFileBytes(2, 0)) << "the ground and the new box";
        const fs::path kept = dir / (keptBefore ? "out/level1.level.bak.2" : "out/level1.level.bak");
        EXPECT_EQ(fileBytes(kept), original);
        if (keptBefore) {
            EXPECT_EQ(fileBytes(dir / "out/level1.level.bak"), earlier);
        }
        EXPECT_FALSE(fs::exists(dir / (keptBefore ? "out/level1.level.bak.3" : "out/level1.level.bak.2")));
        fs::remove_all(dir);
    }
}

// How many boxes or enemies a level file holds, or the palette's count.
int countInFile(const fs::path& path, const std::string& what)
{
    const std::vector<uint8_t> bytes = fileBytes(path);
    std::string error;
    if (what == "paletteCount") {
        PaletteImage palette;
        return decodePalette(bytes.data(), bytes.size(), palette, error) ? static_cast<int>(palette.entries.size()) - 1
                                                                         : -1;
    }
    LevelImage level;
    if (!decodeLevel(bytes.data(), bytes.size(), level, error))
        return -1;
    return static_cast<int>(what == "enemies" ? level.enemies.size() : level.boxes.size());
}

// The same count in a frame's state dump.
int countInRun(const EditorRun& run, int frame, const std::string& what)
{
    return what == "enemies" ? run.enemies(frame) : static_cast<int>(run.value(frame, what));
}

// A save that fails names the real reason, keeps the edits beside the file as NAME.unsaved and
// in the editor: the game plays the edited level, the editor opened again (or the palette view
// shown again) holds the edits, a second failure keeps no second copy, no temporary file is
// left, and the run ends with 1. The file saved is a link onto a full disk (the edits are kept
// beside the link); with no room for the copy either (a file size limit), the editor still holds
// the edits and the line says so. A folder where the backup goes is no failure: the backup takes
// the next number. Files of the user's own named as a temporary could be are left as they are.
TEST(LevelEditorHarness, AFailedSaveKeepsTheEditsBesideTheFileAndInTheEditor)
{
    struct Case {
        const char* name;
        const char* file;       // the file saved
        const char* obstacle;   // a folder made below out/ before the run ("" for none)
        bool fullDisk;          // out/FILE a link onto a disk with no room left
        bool sizeLimit;         // files may not grow much past the level's own size
        const char* script;
        int frames;
        const char* counted;    // "boxCount", "enemies" or "paletteCount": what the edit adds to
        int playedAt;           // a game frame after the failed save (0: none)
        int shownAt;            // a frame of the editor (or palette view) opened again
        int status;
        std::vector<std::string> said;   // parts of stderr, OUT/ for the output folder
        bool keptUnsaved;
    };
    const char* f1BoxF1F1 = "10 +F1\n11 -F1\n20 +SPACE\n21 -SPACE\n30 +F1\n31 -F1\n60 +F1\n61 -F1\n";
    const Case cases[] = {
        {"a folder where the backup goes", "level1.level", "level1.level.bak", false, false, f1BoxF1F1, 66, "boxCount",
         35, 65, 0, {"OUT/level1.level saved; the previous one is kept as OUT/level1.level.bak.2"}, false},
        {"no room on the disk the level is linked to", "level1.level", "", true, false, f1BoxF1F1, 66, "boxCount", 35, 65,
         1,
         {"level OUT/level1.level not saved: cannot write OUT/../shelf/level1.level: No space left on device",
          "OUT/level1.level: unsaved edits kept as OUT/level1.level.unsaved; the file is as last saved",
          "OUT/level1.level was not saved: the editor shows the edits, kept as OUT/level1.level.unsaved"},
         true},
        {"SHIFT + S with no room on the disk the level is linked to, then F1", "level1.level", "", true, false,
         "10 +F1\n11 -F1\n20 +SPACE\n21 -SPACE\n25 +LSHIFT\n25 +S\n26 -S\n26 -LSHIFT\n30 +F1\n31 -F1\n60 +F1\n"
         "61 -F1\n",
         66, "boxCount", 35, 65, 1,
         {"OUT/level1.level: unsaved edits kept as OUT/level1.level.unsaved; the file is as last saved",
          "OUT/level1.level: the edits are kept as OUT/level1.level.unsaved"},
         true},
        {"no room, two saves", "level1.level", "", false, true,
         "10 +F1\n11 -F1\n20 +E\n21 -E\n30 +F1\n31 -F1\n60 +F1\n61 -F1\n70 +F1\n71 -F1\n90 +F1\n91 -F1\n", 96,
         "enemies", 35, 95, 1,
         {"level OUT/level1.level not saved: cannot write OUT/level1.level: File too large",
          "OUT/level1.level: the edits cannot be kept beside it either (cannot write OUT/level1.level.unsaved: "
          "File too large); the editor keeps them",
          "OUT/level1.level was not saved: the editor shows the edits\n",
          // tried once more when the run ends
          "OUT/level1.level: unsaved edits lost: cannot write OUT/level1.level.unsaved: File too large"},
         false},
        {"the palette: no room on the disk it is linked to", "palette.level", "", true, false,
         "10 +F1\n11 -F1\n20 +TAB\n21 -TAB\n25 +SPACE\n26 -SPACE\n30 +TAB\n31 -TAB\n40 +TAB\n41 -TAB\n", 46,
         "paletteCount", 0, 45, 1,
         {"palette OUT/palette.level not saved: cannot write OUT/../shelf/palette.level: No space left on device",
          "OUT/palette.level: unsaved edits kept as OUT/palette.level.unsaved; the file is as last saved",
          "OUT/palette.level was not saved: the editor shows the edits, kept as OUT/palette.level.unsaved"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullDisk && geteuid() != 0) {
            std::printf("skipped \"%s\": a tmpfs of its own needs root\n", c.name);
            continue;
        }
        fs::path dir = makeScratchRunFolder("mornglow-failed-save-" + std::to_string(&c - cases));
        for (const char* file : {"level1.level", "palette.level"})
            fs::copy_file(fs::path(LEVELS_DIR) / file, dir / file);
        fs::create_directories(dir / "out");
        if (*c.obstacle)
            fs::create_directory(dir / "out" / c.obstacle);
        putUsersOwnTmp(dir / "out");
        // The link in out/ and none in the run folder: the run has nothing to copy there.
        if (c.fullDisk)
            putOnFullDisk(dir, c.file, fs::path("out") / c.file);
        const fs::path original = fs::path(LEVELS_DIR) / c.file;
        // The shell's limit counts 512-byte blocks: the level fits, a level with one more enemy
        // (2909 bytes) does not. SIGXFSZ ignored, a write past it fails instead of ending the program.
        const std::string shell = c.fullDisk    ? FULL_DISK
                                  : c.sizeLimit ? "trap '' XFSZ; ulimit -f " +
                                                      std::to_string(fs::file_size(original) / 512 + 2) + "; "
                                                : "";
        const std::string dumps = "--dump-at-frames " + (c.playedAt ? std::to_string(c.playedAt) + "," : "") +
                                  std::to_string(c.shownAt);
        EditorRun run;
        static_cast<KeyScriptRun&>(run) = runKeyScript(
            dir, c.script, "--frames " + std::to_string(c.frames) + " " + dumps, true, (dir / "errors.txt").string(),
            shell);
        const std::string errors = readText(dir / "errors.txt");
        EXPECT_EQ(run.exitStatus, c.status) << errors;
        for (std::string part : c.said) {
            for (size_t at; (at = part.find("OUT/")) != std::string::npos;)
                part.replace(at, 3, (dir / "out").string());
            EXPECT_NE(errors.find(part), std::string::npos) << part << "\nin\n" << errors;
        }
        EXPECT_EQ(errors.find("Success"), std::string::npos) << errors;

        const int before = countInFile(original, c.counted);
        if (c.playedAt) {
            EXPECT_EQ(countInRun(run, c.playedAt, "editorMode"), 0);
            EXPECT_EQ(countInRun(run, c.playedAt, c.counted), before + 1) << "the game plays the edited level";
        }
        EXPECT_EQ(countInRun(run, c.shownAt, c.counted), before + 1) << "the edits, opened again";
        const fs::path unsaved = dir / "out" / (std::string(c.file) + ".unsaved");
        EXPECT_EQ(fs::exists(unsaved), c.keptUnsaved);
        if (c.keptUnsaved) {
            EXPECT_EQ(countInFile(unsaved, c.counted), before + 1);
            const fs::path saved = c.fullDisk ? dir / "shelf.out" / c.file : dir / "out" / c.file;
            EXPECT_EQ(fileBytes(saved), fileBytes(original)) << "the file is as it was";
        }
        expectUsersOwnTmpAsItWas(dir / "out");
        for (const char* folder : {"out", "shelf.out"}) {
            if (!fs::exists(dir / folder))
                continue;
            for (const fs::directory_entry& entry : fs::directory_iterator(dir / folder)) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name == c.obstacle || USERS_OWN_TMP.count(name) || name.size() < 4 ||
                            name.substr(name.size() - 4) != ".tmp")
                    << name;
                EXPECT_EQ(name.find(".unsaved.2"), std::string::npos) << name;
            }
        }
        fs::remove_all(dir);
    }
}

// The game's own program ends with 1 when a save failed or edits could not be kept, as the
// capture tool's runs do: keys typed into its window on an X server of its own.
TEST(LevelEditorHarness, TheGameEndsWithOneWhenEditsWereNotSaved)
{
    struct Case {
        const char* name;
        bool fullDisk;          // the level a link onto a disk with no room left
        bool sizeLimit;         // a level with one more enemy cannot be written (no room)
        const char* keys;       // xdotool key names, a second apart, after the game is ready
        std::vector<std::string> said;
        const char* kept;       // the file the edits are kept in ("" for none)
    };
    const Case cases[] = {
        {"a failed F1 save, then Escape in the game", true, false, "F1 space F1 Escape",
         {"level level1.level not saved: cannot write shelf/level1.level: No space left on device",
          "level1.level: unsaved edits kept as level1.level.unsaved",
          "demo-game: 1 level file not read or not saved during the run"},
         "level1.level.unsaved"},
        {"Escape in the editor with no room for the edits", false, true, "F1 e Escape",
         {"level1.level: unsaved edits lost: cannot write level1.level.unsaved: File too large",
          "demo-game: 1 level file not read or not saved during the run"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullDisk && geteuid() != 0) {
            std::printf("skipped \"%s\": a tmpfs of its own needs root\n", c.name);
            continue;
        }
        const fs::path dir =
            makeScratchRunFolder(std::string("mornglow-game-status-") + (c.sizeLimit ? "limit" : "full"));
        for (const char* file : {"level1.level", "palette.level"})
            fs::copy_file(fs::path(LEVELS_DIR) / file, dir / file);
        if (c.fullDisk)
            putOnFullDisk(dir, "level1.level", "level1.level");
        // bash's limit counts KiB: the level fits, with one more enemy (2909 bytes) it does not.
        const std::string limit = c.sizeLimit ? "trap '' XFSZ; ulimit -f " +
                                                    std::to_string(fs::file_size(dir / "level1.level") / 1024 + 2) + "\n"
                                              : "";
        const fs::path saved = dir / (c.fullDisk ? "shelf.out/level1.level" : "level1.level");
        std::ofstream(dir / "play.sh") << limit
                                       << "GALLIUM_NOOP=1 SDL_AUDIODRIVER=dummy timeout 240 stdbuf -oL " BINARY_DIR
                                          "/demo-game > out.txt 2> err.txt &\n"
                                          "pid=$!\n"
                                          "for i in $(seq 1 900); do grep -q 'enemiescount read' out.txt && break; "
                                          "sleep 0.2; done\n"
                                          "for key in "
                                       << c.keys
                                       << "; do sleep 1; xdotool key $key; done\n"
                                          "wait $pid\n"
                                          "echo \"exit $?\"\n"
                                          "cat err.txt\n";
        const ProgramRun run = runProgram("cd '" + dir.string() +
                                          "' && xvfb-run -a -s '-screen 0 1920x1080x24 -nolisten tcp' " +
                                          (c.fullDisk ? FULL_DISK : "") + "bash play.sh");
        EXPECT_NE(run.output.find("exit 1\n"), std::string::npos) << run.output;
        for (const std::string& part : c.said)
            EXPECT_NE(run.output.find(part), std::string::npos) << part << "\nin\n" << run.output;
        EXPECT_EQ(fileBytes(saved), fileBytes(fs::path(LEVELS_DIR) / "level1.level"));
        if (*c.kept) {
            LevelImage kept, original;
            ASSERT_TRUE(decodeFile(dir / c.kept, kept));
            ASSERT_TRUE(decodeFile(fs::path(LEVELS_DIR) / "level1.level", original));
            EXPECT_EQ(kept.boxes.size(), original.boxes.size() + 1);
        }
        fs::remove_all(dir);
    }
}

// An editing run (a box placed and saved, the palette view opened and closed) leaves every
// file of its working folder byte-identical: the saves go below --out.
TEST(LevelEditorHarness, ScriptedEditorRunWritesOnlyBelowItsOutputFolder)
{
    EditorRun run = runEditor("out-only",
                              "2 +F1\n3 -F1\n5 +SPACE\n6 -SPACE\n7 +TAB\n8 -TAB\n9 +SPACE\n10 -SPACE\n"
                              "11 +TAB\n12 -TAB\n13 +LSHIFT\n13 +S\n14 -S\n14 -LSHIFT\n15 +F1\n16 -F1\n",
                              "--frames 18", true);
    ASSERT_EQ(run.exitStatus, 0) << run.output.substr(0, 2000);
    for (const char* file : {"level1.level", "palette.level"}) {
        EXPECT_EQ(fileBytes(run.dir / file), fileBytes(fs::path(LEVELS_DIR) / file)) << file;
        EXPECT_NE(fileBytes(run.dir / "out" / file), fileBytes(fs::path(LEVELS_DIR) / file)) << file << " was saved";
    }
    EXPECT_FALSE(fs::exists(run.dir / "temp.level"));
    EXPECT_TRUE(fs::exists(run.dir / "out/temp.level"));
    fs::remove_all(run.dir);
}

}  // namespace

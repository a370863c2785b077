// Level and palette files: the byte layout, write and read back, refused files that leave the
// tables alone, and saves that fail without touching the old file. Each case runs in a
// temporary working folder.
#include "game_world_support.h"
#include "game/editor.h"
#include "game/level_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// The names in `where` that end in ".tmp": a write's temporary left behind.
std::vector<std::string> temporariesHere(const char* where = ".")
{
    std::vector<std::string> names;
    DIR* folder = opendir(where);
    while (const dirent* entry = folder ? readdir(folder) : nullptr) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            names.push_back(name);
    }
    if (folder)
        closedir(folder);
    return names;
}

// While it lives, no file of this process may grow past `bytes`, as under a shell's ulimit -f
// on a disk with no room: a write past it fails with "File too large" (SIGXFSZ ignored, as
// such a shell leaves it) instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved = {};
    void (*previous)(int) = SIG_DFL;
};

float floatAt(const std::vector<uint8_t>& b, size_t at)
{
    const uint32_t u = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

int32_t intAt(const std::vector<uint8_t>& b, size_t at)
{
    const uint32_t u = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    int32_t i;
    std::memcpy(&i, &u, 4);
    return i;
}

void putIntAt(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<uint8_t>(u >> (8 * k));
}

void putFloatAt(std::vector<uint8_t>& b, size_t at, float v)
{
    int32_t i;
    std::memcpy(&i, &v, 4);
    putIntAt(b, at, i);
}

// The whole world the readers may change, for before/after comparisons.
struct Snapshot {
    BoxTable boxes;
    EnemyTable enemies;
    EnemyDebris debris;
    int boxCount, enemyCount, paletteCount;
};

std::unique_ptr<Snapshot> snapshot()
{
    auto s = std::make_unique<Snapshot>();
    s->boxes = boxTable;
    s->enemies = enemyTable;
    s->debris = enemyDebris;
    s->boxCount = boxCount;
    s->enemyCount = enemyCount;
    s->paletteCount = paletteCount;
    return s;
}

bool sameWorld(const Snapshot& a, const Snapshot& b)
{
    return std::memcmp(&a.boxes, &b.boxes, sizeof a.boxes) == 0 &&
           std::memcmp(&a.enemies, &b.enemies, sizeof a.enemies) == 0 &&
           std::memcmp(&a.debris, &b.debris, sizeof a.debris) == 0 && a.boxCount == b.boxCount &&
           a.enemyCount == b.enemyCount && a.paletteCount == b.paletteCount;
}

class LevelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/level_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        world::reset();
        enemyDebris = {};
        paletteCount = 0;
    }
    void TearDown() override
    {
        // A load of each user file lets go of edits a failed save left held for the editor, so
        // an editor opened by a later case of this process reads its own files.
        world::reset();
        paletteCount = 0;
        writeFile("settled.level", encodeLevel(captureLevel()));
        EXPECT_TRUE(readLevel("settled.level"));
        std::remove(PALETTE_FILE_NAME);
        writeFile(PALETTE_FILE_NAME, encodePalette(capturePalette()));
        EXPECT_TRUE(readPalette());
        ASSERT_EQ(chdir(home), 0);
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // A level whose every stored field holds its own value: box 1 already the ground strip and
    // the lift at its start, so the reader's reset changes nothing.
    static void fillLevel(int boxes, int enemies)
    {
        BoxTable& b = boxTable;
        boxCount = boxes;
        for (int i = 2; i <= boxes; ++i) {
            const float f = static_cast<float>(i);
            b.x[i] = f * 10.5f;
            b.y[i] = f * 3.25f;
            b.width[i] = 40 + f;
            b.height[i] = 20 - f * 0.125f;
            b.type[i] = i % BOX_TYPE_COUNT;
            b.meshId[i] = i % 11 - 1;
            b.liftStartX[i] = b.x[i];
            b.liftStartY[i] = b.y[i];
            b.liftRangeX[i] = -f;
            b.liftRangeY[i] = f * 1e-3f;
            b.reserved[i] = i * 1000;
            b.liftState[i] = i % LIFT_STATE_COUNT;
            b.liftSpeed[i] = std::numeric_limits<float>::denorm_min() * f;
            b.liftFlag[i] = static_cast<uint8_t>(i);
        }
        b.meshId[1] = 7;
        b.liftSpeed[1] = -0.0f;
        enemyCount = enemies;
        EnemyTable& t = enemyTable;
        for (int i = 1; i <= enemies; ++i) {
            const float f = static_cast<float>(i);
            t.type[i] = i % ENEMY_TYPE_COUNT;
            t.x[i] = 100 * f;
            t.y[i] = 29 + f;
            t.width[i] = 70;
            t.height[i] = 150 - f;
            t.reserved1[i] = -i;
            t.reserved2[i] = static_cast<uint8_t>(200 + i);
            t.speed[i] = 5.5f + f;
            t.jumpT[i] = 0.1f * f;
            t.jumpT0[i] = 0;
            t.jumpY0[i] = 30 + f;
            t.jumpV0[i] = 30.769232f;
            t.airborne[i] = 1;
            t.inAir[i] = static_cast<uint8_t>(i % 2);
            t.jumping[i] = 0;
            t.boxUnder[i] = i % (boxes + 1);
            t.direction[i] = i % 2;
            t.health[i] = 100 - f;
            t.hitTimer[i] = 300;
            t.knockbackVx[i] = -15;
            t.maxHealth[i] = 100;
            t.jumpRequest[i] = 7 * i;
            t.reserved3[i] = 9;
            t.animPhase[i] = static_cast<float>(i % 110);
            t.pathStartX[i] = 1e6f * f;
            t.pathStartY[i] = -1e-6f * f;
            t.pathRangeX[i] = 200;
            t.pathRangeY[i] = -100;
            t.reserved4[i] = i << 20;
            t.pathState[i] = i % PATH_STATE_COUNT;
            t.pathSpeed[i] = 4;
            for (int k = 0; k < DEBRIS_PER_ENEMY; ++k) {
                const int s = DEBRIS_PER_ENEMY * i + k;
                enemyDebris.life[s] = static_cast<float>(k) + f;
                enemyDebris.offsetX[s] = -static_cast<float>(k);
                enemyDebris.growth[s] = 0.5f * static_cast<float>(k);
            }
        }
    }

    std::string folder;
    char home[4096] = {};
};

TEST_F(LevelFiles, FileSizesFollowTheCounts)
{
    ASSERT_TRUE(writeLevel("ground.level"));
    EXPECT_EQ(readFile("ground.level").size(), 65u);
    world::putEnemy(1, ENEMY_WALKER, 300, 29);
    ASSERT_TRUE(writeLevel("one.level"));
    EXPECT_EQ(readFile("one.level").size(), 2974u);
    EXPECT_EQ(temporariesHere(), std::vector<std::string>{});
}

TEST_F(LevelFiles, FieldsSitAtTheirOffsetsLittleEndian)
{
    fillLevel(3, 2);
    ASSERT_TRUE(writeLevel("layout.level"));
    const std::vector<uint8_t> b = readFile("layout.level");
    ASSERT_EQ(b.size(), 12u + 53 * 3 + 2909 * 2);
    EXPECT_EQ(intAt(b, 0), 1);
    EXPECT_EQ(intAt(b, 4), 3);
    const size_t box3 = 8 + 53 * 2;
    EXPECT_FLOAT_EQ(floatAt(b, box3 + 0), 31.5f);
    EXPECT_EQ(intAt(b, box3 + 16), 3);        // type
    EXPECT_EQ(intAt(b, box3 + 20), 2);        // meshId
    EXPECT_EQ(intAt(b, box3 + 44), 3);        // liftState
    EXPECT_EQ(b[box3 + 52], 3);               // liftFlag
    const size_t enemies = 8 + 53 * 3;
    EXPECT_EQ(intAt(b, enemies), 2);
    const size_t e2 = enemies + 4 + 2909;
    EXPECT_EQ(intAt(b, e2), 2);                      // type
    EXPECT_EQ(b[e2 + 24], 202);                      // the reserved byte
    EXPECT_FLOAT_EQ(floatAt(b, e2 + 25), 7.5f);      // speed, at an odd offset
    EXPECT_EQ(b[e2 + 46], 0);                        // inAir
    EXPECT_EQ(intAt(b, e2 + 72), 14);                // jumpRequest
    EXPECT_FLOAT_EQ(floatAt(b, e2 + 105), 4);        // pathSpeed
    EXPECT_FLOAT_EQ(floatAt(b, e2 + 109 + 28 * 99), 101);    // debris 99: life
    EXPECT_FLOAT_EQ(floatAt(b, e2 + 109 + 28 * 99 + 24), 49.5f);   // its growth
}

TEST_F(LevelFiles, WriteAndReadBackRestoreEveryStoredFieldBitForBit)
{
    fillLevel(MAX_LEVEL_BOXES, MAX_LEVEL_ENEMIES);
    const auto written = snapshot();
    ASSERT_TRUE(writeLevel("full.level"));
    const std::vector<uint8_t> bytes = readFile("full.level");

    // Scramble everything the file holds, then read it back.
    std::memset(&boxTable, 0x5a, sizeof boxTable);
    std::memset(&enemyTable, 0x5a, sizeof enemyTable);
    enemyTable.scoreValue[3] = 42;   // not stored: kept
    boxCount = 1;
    enemyCount = 0;
    ASSERT_TRUE(readLevel("full.level"));
    EXPECT_EQ(boxCount, MAX_LEVEL_BOXES);
    EXPECT_EQ(enemyCount, MAX_LEVEL_ENEMIES);
    EXPECT_EQ(encodeLevel(captureLevel()), bytes);
    EXPECT_EQ(std::memcmp(&written->debris, &enemyDebris, sizeof enemyDebris), 0);
    EXPECT_FLOAT_EQ(enemyTable.scoreValue[3], 42);
    EXPECT_TRUE(std::signbit(boxTable.liftSpeed[1]));   // -0 survives
}

TEST_F(LevelFiles, ReadingRebuildsTheGroundAndPutsLiftsBack)
{
    fillLevel(4, 0);
    world::putLift(4, 900, 300, 100, 20, 50, 50, 5);
    boxTable.x[4] = 925;   // stored mid-path
    boxTable.x[1] = 55;
    ASSERT_TRUE(writeLevel("moved.level"));
    ASSERT_TRUE(readLevel("moved.level"));
    EXPECT_FLOAT_EQ(boxTable.x[1], 0);
    EXPECT_FLOAT_EQ(boxTable.x[4], 900);
}

TEST_F(LevelFiles, AnyMarkerLoadsTheSame)
{
    fillLevel(5, 1);
    ASSERT_TRUE(writeLevel("marked.level"));
    std::vector<uint8_t> bytes = readFile("marked.level");
    putIntAt(bytes, 0, -123456);
    writeFile("marked.level", bytes);
    EXPECT_TRUE(readLevel("marked.level"));
}

// A file longer than any level names its own size, not where the reader stopped.
TEST_F(LevelFiles, AFilePastTheLargestLevelIsReportedWithItsOwnSize)
{
    const size_t size = levelFileBytes(LEVEL_MAX_BOXES, LEVEL_MAX_ENEMIES) + 1000;
    writeFile("long.level", std::vector<uint8_t>(size, 0));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readLevel("long.level"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "level long.level refused: the file is " + std::to_string(size) + " bytes, more than the largest level's " +
                  std::to_string(size - 1000) + "\n");
}

TEST_F(LevelFiles, HostileFilesAreRefusedAndChangeNothing)
{
    fillLevel(4, 2);
    ASSERT_TRUE(writeLevel("good.level"));
    const std::vector<uint8_t> good = readFile("good.level");
    const size_t enemyCountAt = 8 + 53 * 4;
    const size_t enemy1 = enemyCountAt + 4;
    const size_t box2 = 8 + 53;

    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&, size_t enemyCountAt, size_t enemy1, size_t box2);
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { b.clear(); }},
        {"header only", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { b.resize(11); }},
        {"a byte short", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { b.pop_back(); }},
        {"a byte long", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { b.push_back(0); }},
        {"no boxes", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { putIntAt(b, 4, 0); }},
        {"150 boxes", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { putIntAt(b, 4, 150); }},
        {"a huge box count", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { putIntAt(b, 4, 0x7fffffff); }},
        {"negative box count", [](std::vector<uint8_t>& b, size_t, size_t, size_t) { putIntAt(b, 4, -1); }},
        {"100 enemies", [](std::vector<uint8_t>& b, size_t at, size_t, size_t) { putIntAt(b, at, 100); }},
        {"negative enemy count", [](std::vector<uint8_t>& b, size_t at, size_t, size_t) { putIntAt(b, at, -2); }},
        {"enemy count one too many", [](std::vector<uint8_t>& b, size_t at, size_t, size_t) { putIntAt(b, at, 3); }},
        {"NaN box width", [](std::vector<uint8_t>& b, size_t, size_t, size_t box) { putFloatAt(b, box + 8, NAN); }},
        {"infinite lift speed",
         [](std::vector<uint8_t>& b, size_t, size_t, size_t box) { putFloatAt(b, box + 48, INFINITY); }},
        {"box type 8", [](std::vector<uint8_t>& b, size_t, size_t, size_t box) { putIntAt(b, box + 16, 8); }},
        {"mesh id 10", [](std::vector<uint8_t>& b, size_t, size_t, size_t box) { putIntAt(b, box + 20, 10); }},
        {"mesh id -2", [](std::vector<uint8_t>& b, size_t, size_t, size_t box) { putIntAt(b, box + 20, -2); }},
        {"lift state 5", [](std::vector<uint8_t>& b, size_t, size_t, size_t box) { putIntAt(b, box + 44, 5); }},
        {"enemy type 4", [](std::vector<uint8_t>& b, size_t, size_t e, size_t) { putIntAt(b, e, 4); }},
        {"NaN enemy speed", [](std::vector<uint8_t>& b, size_t, size_t e, size_t) { putFloatAt(b, e + 25, NAN); }},
        {"box under past the level", [](std::vector<uint8_t>& b, size_t, size_t e, size_t) { putIntAt(b, e + 48, 5); }},
        {"direction 2", [](std::vector<uint8_t>& b, size_t, size_t e, size_t) { putIntAt(b, e + 52, 2); }},
        {"path state -1", [](std::vector<uint8_t>& b, size_t, size_t e, size_t) { putIntAt(b, e + 101, -1); }},
        {"infinite debris in the last enemy's last particle",
         [](std::vector<uint8_t>& b, size_t, size_t e, size_t) { putFloatAt(b, e + 2909 + 109 + 28 * 99 + 24, -INFINITY); }},
    };
    world::reset();
    enemyDebris = {};
    fillLevel(7, 3);
    const auto before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes, enemyCountAt, enemy1, box2);
        writeFile("bad.level", bytes);
        EXPECT_FALSE(readLevel("bad.level"));
        EXPECT_TRUE(sameWorld(*before, *snapshot()));
    }
    EXPECT_FALSE(readLevel("missing.level"));
    EXPECT_TRUE(sameWorld(*before, *snapshot()));
}

// A save that fails names the file and the step that failed, never a temporary, keeps the old
// file as it was and leaves nothing of its own behind.
TEST_F(LevelFiles, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    fillLevel(6, 2);
    ASSERT_TRUE(writeLevel(LEVEL_FILE_NAME));
    const std::vector<uint8_t> old = readFile(LEVEL_FILE_NAME);
    world::putBox(7, 1, 2, 3, 4);
    // No room for the larger level: the write fails, and nothing is renamed.
    {
        FileSizeLimit noRoom(old.size() + 10);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writeLevel(LEVEL_FILE_NAME));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "level level1.level not saved: cannot write level1.level: File too large\n");
    }
    EXPECT_EQ(readFile(LEVEL_FILE_NAME), old);
    EXPECT_EQ(temporariesHere(), std::vector<std::string>{});

    // The level's folder is gone: the file cannot be made at all.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeLevel("gone/level1.level"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "level gone/level1.level not saved: cannot create gone/level1.level: No such file or directory\n");
}

// The first save of a run keeps the file as it was before the run as NAME.bak (numbered past a
// kept file already there), with one line; later saves of the run keep nothing, so a clear, a
// save, one more edit and a save still leave the level from before the run on disk. Saving the
// same bytes again writes nothing. The editor's parking file is its own and is replaced without
// a copy, and a file the run made itself has nothing from before to keep.
TEST_F(LevelFiles, TheFirstSaveOfARunKeepsTheFileFromBeforeIt)
{
    fillLevel(6, 2);
    const std::vector<uint8_t> before = encodeLevel(captureLevel());
    writeFile(LEVEL_FILE_NAME, before);
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    writeFile("level1.level.bak", mine);   // kept by an earlier run
    ASSERT_TRUE(readLevel(LEVEL_FILE_NAME));

    boxCount = 1;   // everything but the ground box cleared, then saved
    enemyCount = 0;
    noteLevelEdited();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(writeLevel(LEVEL_FILE_NAME));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "level1.level saved; the previous one is kept as level1.level.bak.2\n");
    world::putBox(2, 1, 2, 3, 4);
    boxCount = 2;
    noteLevelEdited();
    for (int save = 0; save < 2; ++save) {   // an edit saved, then the same bytes again
        testing::internal::CaptureStderr();
        ASSERT_TRUE(writeLevel(LEVEL_FILE_NAME));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(readFile(LEVEL_FILE_NAME).size(), levelFileBytes(2, 0));
    EXPECT_EQ(readFile("level1.level.bak.2"), before) << "the level from before the run";
    EXPECT_EQ(readFile("level1.level.bak"), mine) << "a kept file is never written over";
    EXPECT_FALSE(fileExists("level1.level.bak.3"));

    ASSERT_TRUE(writeLevel(TEMP_LEVEL_FILE_NAME));
    world::putBox(2, 5, 6, 7, 8);
    ASSERT_TRUE(writeLevel(TEMP_LEVEL_FILE_NAME));
    EXPECT_FALSE(fileExists("temp.level.bak"));

    paletteCount = 1;
    ASSERT_TRUE(writePalette());
    boxTable.x[PALETTE_FIRST_SLOT] = 75.0f;
    ASSERT_TRUE(writePalette());
    EXPECT_FALSE(fileExists("palette.level.bak")) << "no palette was there before the run";
}

// A symbolic link stays a link: the save is written at its target, and the file from before
// the run is kept beside the target.
TEST_F(LevelFiles, ALinkedLevelIsSavedAtItsTarget)
{
    ASSERT_EQ(mkdir("real", 0755), 0);
    fillLevel(3, 1);
    const std::vector<uint8_t> before = encodeLevel(captureLevel());
    writeFile("real/mine.level", before);
    ASSERT_EQ(symlink("real/mine.level", LEVEL_FILE_NAME), 0);
    ASSERT_TRUE(readLevel(LEVEL_FILE_NAME));
    world::putBox(4, 1, 2, 3, 4);
    boxCount = 4;
    noteLevelEdited();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(writeLevel(LEVEL_FILE_NAME));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "level1.level saved; the previous one is kept as real/mine.level.bak\n");
    struct stat link;
    ASSERT_EQ(lstat(LEVEL_FILE_NAME, &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(readFile("real/mine.level"), encodeLevel(captureLevel()));
    EXPECT_EQ(readFile("real/mine.level.bak"), before);
}

// A save that fails says why (the system's reason for the step that failed), writes nothing
// over the file and leaves no temporary file; the edits are kept beside the file as
// NAME.unsaved and held, so the editor opened again shows them, until a save succeeds. A
// second failure with the same edits keeps no second copy. Every failure counts for the
// run's status.
TEST_F(LevelFiles, AFailedSaveKeepsTheEditsBesideTheFileAndForTheEditor)
{
    struct Kind {
        const char* file;
        const char* word;   // as the lines name it
        bool (*save)();
        bool (*open)();
        void (*edit)();
        std::vector<uint8_t> (*bytes)();
    };
    const Kind kinds[] = {
        {LEVEL_FILE_NAME, "level", [] { return writeLevel(LEVEL_FILE_NAME); }, openLevelForEditing,
         [] {
             world::putBox(5, 900, 100, 40, 40);
             boxCount = 5;
             noteLevelEdited();
         },
         [] { return encodeLevel(captureLevel()); }},
        {PALETTE_FILE_NAME, "palette", writePalette, openPaletteForEditing,
         [] {
             paletteCount = 2;
             boxTable.x[PALETTE_FIRST_SLOT + 2] = 77.0f;
             notePaletteEdited();
         },
         [] { return encodePalette(capturePalette()); }},
    };
    struct Case {
        const char* name;
        // Puts the obstacle in the way of a save of `file`; the reason the save gives.
        std::string (*block)(const std::string& file);
        void (*unblock)(const std::string& file);
    };
    const Case cases[] = {
        {"the file a link into a folder that is gone",
         [](const std::string& f) {
             unlink(f.c_str());
             symlink(("gone/" + f).c_str(), f.c_str());
             return "cannot create gone/" + f + ": No such file or directory";
         },
         [](const std::string& f) { unlink(f.c_str()); }},
        {"the file a folder",
         [](const std::string& f) {
             unlink(f.c_str());
             mkdir(f.c_str(), 0755);
             return f + " is a directory";
         },
         [](const std::string& f) { rmdir(f.c_str()); }},
        {"the file a FIFO",
         [](const std::string& f) {
             unlink(f.c_str());
             mkfifo(f.c_str(), 0644);
             return f + " is not a regular file";
         },
         [](const std::string& f) { unlink(f.c_str()); }},
        {"the file a link to a folder",
         [](const std::string& f) -> std::string {
             unlink(f.c_str());
             mkdir("elsewhere", 0755);
             symlink("elsewhere", f.c_str());
             return "elsewhere is a directory";
         },
         [](const std::string& f) {
             unlink(f.c_str());
             rmdir("elsewhere");
         }},
    };
    for (const Kind& kind : kinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.file) + ", " + c.name);
            const std::string file = kind.file;
            const std::string unsaved = file + ".unsaved";
            world::reset();
            fillLevel(4, 1);
            paletteCount = 1;
            writeFile(LEVEL_FILE_NAME, encodeLevel(captureLevel()));
            writeFile(PALETTE_FILE_NAME, encodePalette(capturePalette()));
            ASSERT_TRUE(readLevel(LEVEL_FILE_NAME));
            ASSERT_TRUE(readPalette());
            const std::vector<uint8_t> old = readFile(kind.file);
            kind.edit();
            const std::vector<uint8_t> edited = kind.bytes();
            const std::string reason = c.block(file);
            const int failures = levelFileFailures;

            testing::internal::CaptureStderr();
            EXPECT_FALSE(kind.save());
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      std::string(kind.word) + " " + file + " not saved: " + reason + "\n" + file +
                          ": unsaved edits kept as " + unsaved + "; the file is as last saved\n");
            EXPECT_EQ(readFile(unsaved.c_str()), edited);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(kind.save());
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      std::string(kind.word) + " " + file + " not saved: " + reason + "\n" + file +
                          ": the edits are kept as " + unsaved + "\n");
            EXPECT_TRUE(keepUnsavedLevel() && keepUnsavedPalette()) << "Escape: kept already";
            EXPECT_FALSE(fileExists((unsaved + ".2").c_str()));
            EXPECT_EQ(temporariesHere(), std::vector<std::string>{});
            EXPECT_EQ(levelFileFailures, failures + 2);

            // The editor opened again (the tables changed by a game in between) shows the edits.
            world::reset();
            paletteCount = 0;
            testing::internal::CaptureStderr();
            EXPECT_TRUE(kind.open());
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      file + " was not saved: the editor shows the edits, kept as " + unsaved + "\n");
            EXPECT_EQ(kind.bytes(), edited);

            c.unblock(file);
            if (!old.empty() && !fileExists(kind.file))
                writeFile(kind.file, old);
            EXPECT_EQ(readFile(kind.file), old) << "the file is as it was";
            testing::internal::CaptureStderr();
            EXPECT_TRUE(kind.save());
            testing::internal::GetCapturedStderr();
            world::reset();
            paletteCount = 0;
            EXPECT_TRUE(kind.open());
            EXPECT_EQ(kind.bytes(), edited) << "read back from the saved file";
            EXPECT_EQ(readFile(kind.file), edited);
            for (const std::string& name : {unsaved, file + ".bak", file + ".bak.2"})
                std::remove(name.c_str());
        }
}

// Edits that cannot be kept when their save fails stay in the editor; they are tried again
// when the program ends, and lost edits count for the run's status.
TEST_F(LevelFiles, EditsThatCannotBeKeptAreTriedAgainAtTheEndAndCounted)
{
    fillLevel(3, 2);
    writeFile(LEVEL_FILE_NAME, encodeLevel(captureLevel()));
    ASSERT_TRUE(readLevel(LEVEL_FILE_NAME));
    world::putBox(4, 1, 2, 3, 4);
    boxCount = 4;
    noteLevelEdited();
    const std::vector<uint8_t> edited = encodeLevel(captureLevel());
    const int failures = levelFileFailures;
    {
        // No room for the edited level, beside the file either.
        FileSizeLimit noRoom(edited.size() - 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writeLevel(LEVEL_FILE_NAME));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "level level1.level not saved: cannot write level1.level: File too large\n"
                  "level1.level: the edits cannot be kept beside it either (cannot write "
                  "level1.level.unsaved: File too large); the editor keeps them\n");
        EXPECT_EQ(levelFileFailures, failures + 2);

        // The program ends with the editor open: the edits are lost, and counted.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(keepUnsavedLevel());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "level1.level: unsaved edits lost: cannot write level1.level.unsaved: File too large\n");
        EXPECT_EQ(levelFileFailures, failures + 3);
        // In the game (the tables changed since), the same for the edits of the failed save.
        world::reset();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(keepEditsOfFailedSaves());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(levelFileFailures, failures + 4);
    }
    EXPECT_FALSE(fileExists("level1.level.unsaved"));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(keepEditsOfFailedSaves());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "level1.level: unsaved edits kept as level1.level.unsaved; the file is as last saved\n");
    EXPECT_EQ(readFile("level1.level.unsaved"), edited);
    EXPECT_TRUE(keepEditsOfFailedSaves()) << "kept once";
    EXPECT_FALSE(fileExists("level1.level.unsaved.2"));
    EXPECT_EQ(temporariesHere(), std::vector<std::string>{});
}

// Files of the user's own whose names end in ".tmp", beside the level, the palette, the parked
// level and the edits kept, are no part of any save: a save that succeeds and one that fails
// (no room) leave each as it was, a file and a link alike (the link's file untouched too).
TEST_F(LevelFiles, SavesLeaveTheUsersOwnTmpFilesAlone)
{
    const char* names[] = {"level1.level.tmp", "palette.level.tmp", "temp.level.tmp", "level1.level.unsaved.tmp"};
    for (const bool link : {false, true})
        for (const bool noRoom : {false, true}) {
            SCOPED_TRACE(std::string(link ? "links" : "files") + (noRoom ? ", saves that fail" : ", saves"));
            for (const char* file : {LEVEL_FILE_NAME, PALETTE_FILE_NAME, TEMP_LEVEL_FILE_NAME})
                std::remove(file);
            world::reset();
            fillLevel(3, 1);
            paletteCount = 1;
            writeFile(LEVEL_FILE_NAME, encodeLevel(captureLevel()));
            writeFile(PALETTE_FILE_NAME, encodePalette(capturePalette()));
            ASSERT_TRUE(readLevel(LEVEL_FILE_NAME));
            ASSERT_TRUE(readPalette());
            for (const char* name : names) {
                const std::string mine = std::string("mine of ") + name;
                writeFile(link ? (mine + ".txt").c_str() : name, std::vector<uint8_t>(mine.begin(), mine.end()));
                if (link) {
                    ASSERT_EQ(symlink((mine + ".txt").c_str(), name), 0);
                }
            }
            world::putBox(4, 1, 2, 3, 4);
            noteLevelEdited();
            paletteCount = 2;
            notePaletteEdited();
            {
                // Past the user's own files, short of any the program writes.
                FileSizeLimit limit(noRoom ? 40 : RLIM_INFINITY);
                testing::internal::CaptureStderr();
                EXPECT_EQ(writeLevel(LEVEL_FILE_NAME), !noRoom);
                EXPECT_EQ(writePalette(), !noRoom);
                EXPECT_EQ(writeLevel(TEMP_LEVEL_FILE_NAME), !noRoom);
                world::putBox(5, 1, 2, 3, 4);
                noteLevelEdited();
                EXPECT_EQ(keepUnsavedLevel(), !noRoom);
                testing::internal::GetCapturedStderr();
            }
            for (const char* name : names) {
                const std::string mine = std::string("mine of ") + name;
                const std::vector<uint8_t> bytes(mine.begin(), mine.end());
                struct stat info;
                if (lstat(name, &info) != 0) {
                    ADD_FAILURE() << name << " is gone";
                    continue;
                }
                EXPECT_EQ(S_ISLNK(info.st_mode), link) << name;
                EXPECT_EQ(readFile(name), bytes) << name;
                if (link) {
                    char target[256] = {};
                    EXPECT_EQ(readlink(name, target, sizeof target - 1), static_cast<ssize_t>(mine.size() + 4));
                    EXPECT_EQ(std::string(target), mine + ".txt");
                }
                std::remove(name);
                std::remove((mine + ".txt").c_str());
            }
            EXPECT_EQ(temporariesHere(), std::vector<std::string>{});
            struct stat info;
            ASSERT_EQ(lstat(LEVEL_FILE_NAME, &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode)) << "the level is a file of its own";
            for (const char* kept : {"level1.level.bak", "palette.level.bak", "level1.level.unsaved"})
                std::remove(kept);
        }
}

// A refused file is kept once an edit is saved over it; a second refusal of the same name keeps
// its own copy beside the first, numbered, and both lines name the file kept.
TEST_F(LevelFiles, EachRefusedFileIsKeptUnderItsOwnName)
{
    fillLevel(4, 1);
    ASSERT_TRUE(writeLevel(LEVEL_FILE_NAME));
    std::vector<uint8_t> spoiled[2] = {readFile(LEVEL_FILE_NAME), readFile(LEVEL_FILE_NAME)};
    putIntAt(spoiled[0], 4, -1);   // an impossible box count
    spoiled[1].pop_back();          // one byte short
    const char* keptAs[2] = {"level1.level.refused", "level1.level.refused.2"};
    for (int k = 0; k < 2; ++k) {
        writeFile(LEVEL_FILE_NAME, spoiled[k]);
        EXPECT_FALSE(readLevel(LEVEL_FILE_NAME));
        noteLevelEdited();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(writeLevel(LEVEL_FILE_NAME));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("level1.level was refused when read: the original is kept as ") + keptAs[k] + "\n");
    }
    EXPECT_EQ(readFile("level1.level.refused"), spoiled[0]);
    EXPECT_EQ(readFile("level1.level.refused.2"), spoiled[1]);
}

// Edits no save took in are written beside the level and the palette when the program ends
// with the editor open; the files themselves stay as last saved, and an older kept copy is
// never written over.
TEST_F(LevelFiles, UnsavedEditsAreKeptBesideTheFiles)
{
    fillLevel(5, 2);
    paletteCount = 1;
    ASSERT_TRUE(writeLevel(LEVEL_FILE_NAME));
    ASSERT_TRUE(writePalette());
    const std::vector<uint8_t> level = readFile(LEVEL_FILE_NAME);
    const std::vector<uint8_t> palette = readFile(PALETTE_FILE_NAME);

    EXPECT_TRUE(keepUnsavedLevel());
    EXPECT_TRUE(keepUnsavedPalette());
    EXPECT_FALSE(fileExists("level1.level.unsaved")) << "nothing was edited since the save";

    boxCount = 1;
    enemyCount = 0;
    noteLevelEdited();
    for (const char* kept : {"level1.level.unsaved", "level1.level.unsaved.2"}) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(keepUnsavedLevel());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("level1.level: unsaved edits kept as ") + kept + "; the file is as last saved\n");
        EXPECT_EQ(readFile(kept).size(), levelFileBytes(1, 0));
    }
    EXPECT_EQ(readFile(LEVEL_FILE_NAME), level);
    EXPECT_FALSE(fileExists("palette.level.unsaved")) << "the palette was not edited";

    boxTable.x[PALETTE_FIRST_SLOT] = 33.0f;
    notePaletteEdited();
    EXPECT_TRUE(keepUnsavedPalette());
    EXPECT_EQ(readFile("palette.level.unsaved"), encodePalette(capturePalette()));
    EXPECT_EQ(readFile(PALETTE_FILE_NAME), palette);

    // Loading the level takes the file in: nothing is left unsaved.
    ASSERT_TRUE(readLevel(LEVEL_FILE_NAME));
    ASSERT_EQ(unlink("level1.level.unsaved"), 0);
    EXPECT_TRUE(keepUnsavedLevel());
    EXPECT_FALSE(fileExists("level1.level.unsaved"));
}

// A tool's run copies the level into a folder of its own first: a copy that cannot be made
// names its reason, leaves what the name held as it was (a folder, a FIFO, an older file on a
// disk with no room) and leaves no temporary.
TEST_F(LevelFiles, TheCopyIntoAToolsFolderIsWrittenWholeOrNotAtAll)
{
    fillLevel(3, 1);
    writeFile(LEVEL_FILE_NAME, encodeLevel(captureLevel()));
    ASSERT_EQ(mkdir("out", 0755), 0);
    const std::vector<uint8_t> older = {'o', 'l', 'd'};
    struct Case {
        const char* name;
        mode_t type;          // of what stands at out/level1.level
        const char* reason;
    };
    const Case cases[] = {
        {"a folder at the name", S_IFDIR, "is a directory"},
        {"a FIFO at the name", S_IFIFO, "is not a regular file"},
        {"an older file and no room for the copy", S_IFREG, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* name = "out/level1.level";
        if (c.type == S_IFDIR)
            ASSERT_EQ(mkdir(name, 0755), 0);
        else if (c.type == S_IFIFO)
            ASSERT_EQ(mkfifo(name, 0644), 0);
        else
            writeFile(name, older);
        {
            FileSizeLimit noRoom(c.type == S_IFREG ? 100 : RLIM_INFINITY);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(useLevelFolder("out"));
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      std::string("level level1.level not copied to out/level1.level: ") + c.reason + "\n");
        }
        struct stat info;
        ASSERT_EQ(lstat(name, &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        if (c.type == S_IFREG) {
            EXPECT_EQ(readFile(name), older);
        }
        EXPECT_EQ(temporariesHere("out"), std::vector<std::string>{});
        ASSERT_EQ(std::remove(name), 0);
    }
}

TEST_F(LevelFiles, AMissingPaletteIsCreatedWithItsDefaultEntry)
{
    boxTable.liftSpeed[PALETTE_FIRST_SLOT] = 3;   // fields other than the six are kept
    EXPECT_FALSE(readPalette());
    EXPECT_EQ(paletteCount, 1);
    EXPECT_FLOAT_EQ(boxTable.width[PALETTE_FIRST_SLOT], 50);
    EXPECT_FLOAT_EQ(boxTable.height[PALETTE_FIRST_SLOT], 50);
    EXPECT_EQ(boxTable.meshId[PALETTE_FIRST_SLOT], 1);
    EXPECT_FLOAT_EQ(boxTable.liftSpeed[PALETTE_FIRST_SLOT], 3);
    EXPECT_EQ(readFile(PALETTE_FILE_NAME).size(), 114u);
    EXPECT_TRUE(readPalette());
}

TEST_F(LevelFiles, PaletteRoundTripAndRefusals)
{
    paletteCount = MAX_PALETTE_COUNT;
    for (int i = PALETTE_FIRST_SLOT; i < BOX_SLOTS; ++i) {
        boxTable.x[i] = static_cast<float>(i);
        boxTable.type[i] = i % BOX_TYPE_COUNT;
        boxTable.meshId[i] = i % 11 - 1;
    }
    ASSERT_TRUE(writePalette());
    const std::vector<uint8_t> bytes = readFile(PALETTE_FILE_NAME);
    ASSERT_EQ(bytes.size(), 8u + 53 * 150);
    std::memset(&boxTable.x[PALETTE_FIRST_SLOT], 0, sizeof(float) * (BOX_SLOTS - PALETTE_FIRST_SLOT));
    paletteCount = 0;
    ASSERT_TRUE(readPalette());
    EXPECT_EQ(paletteCount, MAX_PALETTE_COUNT);
    EXPECT_EQ(encodePalette(capturePalette()), bytes);

    const auto before = snapshot();
    std::vector<uint8_t> tooMany = bytes;
    putIntAt(tooMany, 4, 150);
    std::vector<uint8_t> short1(bytes.begin(), bytes.end() - 1);
    std::vector<uint8_t> badType = bytes;
    putIntAt(badType, 8 + 53 * 10 + 16, 9);
    for (const auto* spoiled : {&tooMany, &short1, &badType}) {
        writeFile(PALETTE_FILE_NAME, *spoiled);
        EXPECT_FALSE(readPalette());
        EXPECT_TRUE(sameWorld(*before, *snapshot()));
        EXPECT_EQ(readFile(PALETTE_FILE_NAME), *spoiled);   // a refused palette is not replaced
    }
}

// Seeds written by a script straight from the file layout (tests/fuzz/level_make_corpus.py):
// the decoder takes the sound ones and refuses the spoiled ones.
TEST(LevelCorpus, SeedsFromTheLayoutScriptDecodeAsWritten)
{
    struct Case {
        const char* file;
        bool accepted;
        size_t boxes, enemies;
    };
    const Case cases[] = {
        {"level_file/ground_only.level", true, 1, 0},
        {"level_file/every_kind.level", true, 10, 4},
        {"level_file/odd_marker.level", true, 1, 1},
        {"level_file/truncated.level", false, 0, 0},
        {"level_file/one_byte_long.level", false, 0, 0},
        {"level_file/nan_width.level", false, 0, 0},
        {"level_file/box_count_150.level", false, 0, 0},
        {"level_file/enemy_count_100.level", false, 0, 0},
        {"level_file/bad_box_type.level", false, 0, 0},
        {"level_file/stands_on_missing_box.level", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(SOURCE_DIR) + "/tests/fuzz/corpus/" + c.file;
        const std::vector<uint8_t> bytes = readFile(path.c_str());
        ASSERT_FALSE(bytes.empty());
        LevelImage level;
        std::string error;
        EXPECT_EQ(decodeLevel(bytes.data(), bytes.size(), level, error), c.accepted) << error;
        if (!c.accepted)
            continue;
        EXPECT_EQ(level.boxes.size(), c.boxes);
        EXPECT_EQ(level.enemies.size(), c.enemies);
    }
    const std::string every = std::string(SOURCE_DIR) + "/tests/fuzz/corpus/level_file/every_kind.level";
    const std::vector<uint8_t> bytes = readFile(every.c_str());
    LevelImage level;
    std::string error;
    ASSERT_TRUE(decodeLevel(bytes.data(), bytes.size(), level, error));
    const BoxRecord& lift = level.boxes[9];
    EXPECT_EQ(lift.type, BOX_LIFT);
    EXPECT_FLOAT_EQ(lift.liftRangeX, -150);
    EXPECT_EQ(lift.liftState, 2);
    const EnemyRecord& flyer = level.enemies[2];
    EXPECT_EQ(flyer.type, ENEMY_FLYER);
    EXPECT_FLOAT_EQ(flyer.pathRangeX, 300);
    EXPECT_EQ(flyer.pathState, 3);
    EXPECT_FLOAT_EQ(flyer.debris[99][0], 109);
    EXPECT_EQ(encodeLevel(level), bytes);
}

}  // namespace

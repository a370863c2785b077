#include "game/level_file.h"

#include "core/data_files.h"   // debugLog
#include "core/file_replace.h"
#include "core/regular_file.h"
#include "game/boxes.h"
#include "game/enemies.h"
#include "game/game_state.h"  // paletteCount

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The largest file either reader takes; one byte more tells a file that is too long.
static constexpr size_t MAX_LEVEL_FILE_BYTES = levelFileBytes(LEVEL_MAX_BOXES, LEVEL_MAX_ENEMIES);
// The palette's default entry, written when no palette file exists yet.
static constexpr float DEFAULT_PALETTE_BOX_SIZE = 50.0f;
static constexpr int DEFAULT_PALETTE_MESH = 1;

BoxRecord boxRecordAt(int i)
{
    const BoxTable& t = boxTable;
    return {t.x[i],          t.y[i],          t.width[i],      t.height[i],    t.type[i],
            t.meshId[i],     t.liftStartX[i], t.liftStartY[i], t.liftRangeX[i], t.liftRangeY[i],
            t.reserved[i],   t.liftState[i],  t.liftSpeed[i],  t.liftFlag[i]};
}

void storeBoxRecord(int i, const BoxRecord& b)
{
    BoxTable& t = boxTable;
    t.x[i] = b.x;
    t.y[i] = b.y;
    t.width[i] = b.width;
    t.height[i] = b.height;
    t.type[i] = b.type;
    t.meshId[i] = b.meshId;
    t.liftStartX[i] = b.liftStartX;
    t.liftStartY[i] = b.liftStartY;
    t.liftRangeX[i] = b.liftRangeX;
    t.liftRangeY[i] = b.liftRangeY;
    t.reserved[i] = b.reserved;
    t.liftState[i] = b.liftState;
    t.liftSpeed[i] = b.liftSpeed;
    t.liftFlag[i] = b.liftFlag;
}

EnemyRecord enemyRecordAt(int i)
{
    const EnemyTable& t = enemyTable;
    EnemyRecord e;
    e.type = t.type[i];
    e.x = t.x[i];
    e.y = t.y[i];
    e.width = t.width[i];
    e.height = t.height[i];
    e.reserved1 = t.reserved1[i];
    e.reserved2 = t.reserved2[i];
    e.speed = t.speed[i];
    e.jumpT = t.jumpT[i];
    e.jumpT0 = t.jumpT0[i];
    e.jumpY0 = t.jumpY0[i];
    e.jumpV0 = t.jumpV0[i];
    e.airborne = t.airborne[i];
    e.inAir = t.inAir[i];
    e.jumping = t.jumping[i];
    e.boxUnder = t.boxUnder[i];
    e.direction = t.direction[i];
    e.health = t.health[i];
    e.hitTimer = t.hitTimer[i];
    e.knockbackVx = t.knockbackVx[i];
    e.maxHealth = t.maxHealth[i];
    e.jumpRequest = t.jumpRequest[i];
    e.reserved3 = t.reserved3[i];
    e.animPhase = t.animPhase[i];
    e.pathStartX = t.pathStartX[i];
    e.pathStartY = t.pathStartY[i];
    e.pathRangeX = t.pathRangeX[i];
    e.pathRangeY = t.pathRangeY[i];
    e.reserved4 = t.reserved4[i];
    e.pathState = t.pathState[i];
    e.pathSpeed = t.pathSpeed[i];
    const EnemyDebris& d = enemyDebris;
    for (size_t k = 0; k < STORED_DEBRIS_PER_ENEMY; ++k) {
        const size_t s = DEBRIS_PER_ENEMY * static_cast<size_t>(i) + k;
        const float values[DEBRIS_VALUES] = {d.life[s],      d.offsetX[s],   d.offsetY[s], d.size[s],
                                             d.velocityX[s], d.velocityY[s], d.growth[s]};
        std::copy(values, values + DEBRIS_VALUES, e.debris[k]);
    }
    return e;
}

void storeEnemyRecord(int i, const EnemyRecord& e)
{
    EnemyTable& t = enemyTable;
    t.type[i] = e.type;
    t.x[i] = e.x;
    t.y[i] = e.y;
    t.width[i] = e.width;
    t.height[i] = e.height;
    t.reserved1[i] = e.reserved1;
    t.reserved2[i] = e.reserved2;
    t.speed[i] = e.speed;
    t.jumpT[i] = e.jumpT;
    t.jumpT0[i] = e.jumpT0;
    t.jumpY0[i] = e.jumpY0;
    t.jumpV0[i] = e.jumpV0;
    t.airborne[i] = e.airborne;
    t.inAir[i] = e.inAir;
    t.jumping[i] = e.jumping;
    t.boxUnder[i] = e.boxUnder;
    t.direction[i] = e.direction;
    t.health[i] = e.health;
    t.hitTimer[i] = e.hitTimer;
    t.knockbackVx[i] = e.knockbackVx;
    t.maxHealth[i] = e.maxHealth;
    t.jumpRequest[i] = e.jumpRequest;
    t.reserved3[i] = e.reserved3;
    t.animPhase[i] = e.animPhase;
    t.pathStartX[i] = e.pathStartX;
    t.pathStartY[i] = e.pathStartY;
    t.pathRangeX[i] = e.pathRangeX;
    t.pathRangeY[i] = e.pathRangeY;
    t.reserved4[i] = e.reserved4;
    t.pathState[i] = e.pathState;
    t.pathSpeed[i] = e.pathSpeed;
    EnemyDebris& d = enemyDebris;
    for (size_t k = 0; k < STORED_DEBRIS_PER_ENEMY; ++k) {
        const size_t s = DEBRIS_PER_ENEMY * static_cast<size_t>(i) + k;
        const float* v = e.debris[k];
        d.life[s] = v[0];
        d.offsetX[s] = v[1];
        d.offsetY[s] = v[2];
        d.size[s] = v[3];
        d.velocityX[s] = v[4];
        d.velocityY[s] = v[5];
        d.growth[s] = v[6];
    }
}

LevelImage captureLevel()
{
    LevelImage level;
    const int boxes = std::clamp(boxCount, 0, LEVEL_MAX_BOXES);
    const int enemies = std::clamp(enemyCount, 0, LEVEL_MAX_ENEMIES);
    for (int i = 1; i <= boxes; ++i)
        level.boxes.push_back(boxRecordAt(i));
    for (int i = 1; i <= enemies; ++i)
        level.enemies.push_back(enemyRecordAt(i));
    return level;
}

static void commitLevel(const LevelImage& level)
{
    boxCount = static_cast<int>(std::min(level.boxes.size(), static_cast<size_t>(LEVEL_MAX_BOXES)));
    for (int i = 1; i <= boxCount; ++i)
        storeBoxRecord(i, level.boxes[static_cast<size_t>(i - 1)]);
    enemyCount = static_cast<int>(std::min(level.enemies.size(), static_cast<size_t>(LEVEL_MAX_ENEMIES)));
    for (int i = 1; i <= enemyCount; ++i)
        storeEnemyRecord(i, level.enemies[static_cast<size_t>(i - 1)]);
}

PaletteImage capturePalette()
{
    PaletteImage palette;
    const int last = PALETTE_FIRST_SLOT + std::clamp(paletteCount, 0, MAX_PALETTE_COUNT);
    for (int i = PALETTE_FIRST_SLOT; i <= last; ++i)
        palette.entries.push_back(boxRecordAt(i));
    return palette;
}

static void commitPalette(const PaletteImage& palette)
{
    const size_t records = std::min(palette.entries.size(), static_cast<size_t>(MAX_PALETTE_COUNT) + 1);
    if (records == 0)
        return;
    paletteCount = static_cast<int>(records) - 1;
    for (size_t k = 0; k < records; ++k)
        storeBoxRecord(PALETTE_FIRST_SLOT + static_cast<int>(k), palette.entries[k]);
}

int levelFileFailures = 0;

namespace {

// Where the plain names lie: the working directory, or the folder a tool's run asked for.
std::string levelFolder;

// `name` below the level folder (a name with a folder part, or an absolute one, as given).
std::string levelPath(const char* name)
{
    if (levelFolder.empty() || std::strchr(name, '/'))
        return name;
    return levelFolder + "/" + name;
}

// Edits of the level tables and of the palette slots, counted by the editor, and the counts
// the last save or load of the user's level / palette took in (edits past it are unsaved).
unsigned levelEditCount = 0;
unsigned paletteEditCount = 0;
unsigned levelSavedEditCount = 0;
unsigned paletteSavedEditCount = 0;

// The edits a save of the user's level / palette could not write, held until a save or load
// of that file succeeds: the editor opened again shows them rather than the file, and they are
// kept beside the file once (`keptAs`, empty while no copy could be written).
template <class Image>
struct HeldEdits {
    bool held = false;
    unsigned edits = 0;   // the edit count they hold
    Image image;
    std::string keptAs;
};
HeldEdits<LevelImage> heldLevelEdits;
HeldEdits<PaletteImage> heldPaletteEdits;

std::vector<uint8_t> encodeImage(const LevelImage& level)
{
    return encodeLevel(level);
}

std::vector<uint8_t> encodeImage(const PaletteImage& palette)
{
    return encodePalette(palette);
}

// Files whose contents from before the run are kept for this run (as NAME.bak, or as
// NAME.refused), or that held nothing before the run's first save: later saves leave the kept
// file alone, so no number of saves loses what was there before the run.
std::set<std::string> keptBeforeRun;

// Files a reader refused (or found but could not read), by absolute path, with the edit count
// of their kind at the first refusal. Such a file is the user's only copy of something the
// program could not take in, so it is written over only after an edit made since.
std::map<std::string, unsigned> refusedFiles;

// One key for every name of a file: its links followed as a save follows them (the file they
// lead to is written, and copies are kept beside it), the path absolute.
std::string fileKey(const char* path)
{
    std::string file, unused;
    fileWriteTarget(path, file, unused);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute.lexically_normal().string();
}

void noteRefused(const char* path, unsigned edits)
{
    ++levelFileFailures;
    refusedFiles.emplace(fileKey(path), edits);   // the first refusal counts
}

// A name beside `path` that holds no file yet: PATH.SUFFIX, else PATH.SUFFIX.2, .3, ... A kept
// file is the user's only copy of something: a later one never takes its place.
std::string freeKeptName(const char* path, const char* suffix)
{
    const std::string base = std::string(path) + suffix;
    std::error_code error;
    std::string name = base;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, error)); ++n)
        name = base + "." + std::to_string(n);
    return name;
}

// Whether `path` may be written now; a refused file with edits since is first renamed to
// NAME.refused (numbered past any kept before), so the user keeps what the program refused.
bool mayWriteOver(const char* path, unsigned edits)
{
    const auto found = refusedFiles.find(fileKey(path));
    if (found == refusedFiles.end())
        return true;
    if (edits == found->second) {
        std::fprintf(stderr, "%s was refused when read and nothing was edited since: left as it is\n", path);
        return false;
    }
    const std::string kept = freeKeptName(path, ".refused");
    std::error_code error;
    std::filesystem::rename(path, kept, error);
    if (error && std::filesystem::exists(std::filesystem::symlink_status(path))) {
        std::fprintf(stderr, "%s was refused when read and could not be kept as %s (%s): not saved\n", path,
                     kept.c_str(), error.message().c_str());
        ++levelFileFailures;
        return false;
    }
    if (!error) {
        std::fprintf(stderr, "%s was refused when read: the original is kept as %s\n", path, kept.c_str());
        keptBeforeRun.insert(found->first);
    }
    refusedFiles.erase(found);
    return true;
}

// A write of `file` that failed at `step`, in the lines' words: the file named, never the
// temporary the write went through.
std::string writeFailure(const std::string& file, FileWriteStep step, FileWriteMode mode, const std::string& why)
{
    switch (step) {
    case FileWriteStep::NAME:
        // "is a directory" reads on from the name; the system's words come after a colon.
        return file + (why.rfind("is ", 0) == 0 ? " " : ": ") + why;
    case FileWriteStep::CREATE:
        break;
    case FileWriteStep::WRITE:
        return "cannot write " + file + ": " + why;
    case FileWriteStep::RENAME:
        if (mode == FileWriteMode::REPLACE)
            return "cannot replace " + file + ": " + why;
        break;
    }
    return "cannot create " + file + ": " + why;
}

// A writer that copies the regular file `from`, streamed; `readFailed` (with the system's reason
// in `readWhy`) tells a source that could not be read from a copy that could not be written.
struct FileCopier {
    FILE* from = nullptr;
    bool readFailed = false;
    std::string readWhy;

    bool operator()(FILE* to, std::string&)
    {
        std::vector<char> block(1 << 16);
        size_t got;
        while ((got = std::fread(block.data(), 1, block.size(), from)) > 0)
            if (std::fwrite(block.data(), 1, got, to) != got)
                return false;
        if (std::ferror(from)) {
            readFailed = true;
            readWhy = std::strerror(errno);
            return false;
        }
        return true;
    }
};

// The regular file `from` written whole as `to`; false with the reason, which names `from`
// when it is the source that could not be read.
bool copyWhole(const std::string& from, const std::string& to, FileWriteMode mode, std::string& why,
               FileWriteStep& step)
{
    FileCopier copier;
    step = FileWriteStep::WRITE;
    copier.from = openRegularFile(from.c_str(), why);
    if (!copier.from) {
        why = "cannot read " + from + ": " + why;
        return false;
    }
    const bool ok = writeWholeFile(to, std::ref(copier), why, mode, &step);
    std::fclose(copier.from);
    if (copier.readFailed)
        why = "cannot read " + from + ": " + copier.readWhy;
    return ok;
}

// A new file beside `path` under a name that holds nothing yet (PATH.SUFFIX, else numbered),
// written whole: a hard link to `linkTo` where one is given and the file system makes it (the
// very file, at no cost and with no room needed), else a copy of it, else `bytes`. No kept file
// is ever written over: a name taken in the meantime moves on to the next. False with the
// reason, the step it stopped at and the name tried last.
bool keepBeside(const std::string& path, const char* suffix, const std::string& linkTo,
                const std::vector<uint8_t>& bytes, std::string& kept, std::string& why, FileWriteStep& step)
{
    constexpr int TRIES = 100;   // names taken by someone else between the look and the write
    const std::string taken = std::strerror(EEXIST);
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        kept = freeKeptName(path.c_str(), suffix);
        if (!linkTo.empty() && ::link(linkTo.c_str(), kept.c_str()) == 0)
            return true;
        if (!linkTo.empty() && errno == EEXIST)
            continue;
        const bool ok = linkTo.empty()
                            ? writeWholeFile(kept, bytes.data(), bytes.size(), why, FileWriteMode::NEW_ONLY, &step)
                            : copyWhole(linkTo, kept, FileWriteMode::NEW_ONLY, why, step);
        if (ok)
            return true;
        if (why != taken)
            return false;
    }
    why = "every name up to it is taken";
    step = FileWriteStep::NAME;
    return false;
}

enum class KeepResult { NOTHING_TO_KEEP, UNCHANGED, KEPT, FAILED };

// Before the run's first save replaces the user's file, the file is kept as PATH.bak (numbered
// past a PATH.bak kept before). Later saves of the run keep nothing: the kept file holds what
// was there before the run. A save that would write the same bytes writes nothing.
KeepResult keepPrevious(const std::string& path, const std::vector<uint8_t>& bytes, std::string& kept,
                        std::string& why)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return KeepResult::NOTHING_TO_KEEP;
    std::string unused;
    if (FILE* file = openRegularFile(path.c_str(), unused)) {
        std::vector<uint8_t> old(bytes.size() + 1);
        const size_t got = std::fread(old.data(), 1, old.size(), file);
        std::fclose(file);
        if (got == bytes.size() && std::equal(bytes.begin(), bytes.end(), old.begin()))
            return KeepResult::UNCHANGED;
    }
    if (keptBeforeRun.count(fileKey(path.c_str())))
        return KeepResult::NOTHING_TO_KEEP;
    FileWriteStep step;
    if (!keepBeside(path, ".bak", path, {}, kept, why, step)) {
        why = "the previous file cannot be kept as " + kept + ": " + why;
        return KeepResult::FAILED;
    }
    keptBeforeRun.insert(fileKey(path.c_str()));
    return KeepResult::KEPT;
}

// `bytes` as the file at `where` (its links followed; `name` the plain name it was asked by,
// `kind` the word the lines use); a refused file with no edit (`edits`) since is left alone.
// The level and the palette are the user's files: what they held before the run is kept
// (keepPrevious); "temp.level" is the editor's own parking place and is simply replaced. One
// line on stderr when the save fails, with its reason.
bool saveFile(const std::string& where, const char* name, const char* kind, unsigned edits,
              const std::vector<uint8_t>& bytes)
{
    const char* path = where.c_str();
    std::string file, why;
    bool ok = fileWriteTarget(where, file, why);
    if (!ok)
        why = writeFailure(file, FileWriteStep::NAME, FileWriteMode::REPLACE, why);
    else if (!mayWriteOver(file.c_str(), edits))
        return false;   // said there
    std::string kept;
    KeepResult keep = KeepResult::NOTHING_TO_KEEP;
    const bool userFile = std::strcmp(name, TEMP_LEVEL_FILE_NAME) != 0;
    if (ok && userFile) {
        keep = keepPrevious(file, bytes, kept, why);
        ok = keep != KeepResult::FAILED;
    }
    if (keep == KeepResult::UNCHANGED)
        return true;
    FileWriteStep step;
    if (ok && !writeWholeFile(file, bytes.data(), bytes.size(), why, FileWriteMode::REPLACE, &step)) {
        why = writeFailure(file, step, FileWriteMode::REPLACE, why);
        ok = false;
    }
    if (!ok) {
        ++levelFileFailures;
        debugLog("error opening level %s for write\n", std::strcmp(kind, "palette") == 0 ? "palette" : path);
        std::fprintf(stderr, "%s %s not saved: %s\n", kind, path, why.c_str());
        return false;
    }
    if (userFile)
        keptBeforeRun.insert(fileKey(file.c_str()));
    if (keep == KeepResult::KEPT)
        std::fprintf(stderr, "%s saved; the previous one is kept as %s\n", path, kept.c_str());
    return true;
}

// Edits no save has taken are written beside the file as NAME.unsaved (numbered past any kept
// before); the file itself is left as the user last saved it. The name kept, or "" with one
// line (`lost` says whether the edits are gone with the program, or still in the editor).
std::string keepUnsavedBytes(const char* name, const std::vector<uint8_t>& bytes, bool lost)
{
    const std::string where = levelPath(name);
    // Beside the name the user knows, also when it is a link: the edits are theirs, not the target's.
    std::string kept, why;
    FileWriteStep step;
    if (!keepBeside(where, ".unsaved", "", bytes, kept, why, step)) {
        why = writeFailure(kept, step, FileWriteMode::NEW_ONLY, why);
        ++levelFileFailures;
        if (lost)
            std::fprintf(stderr, "%s: unsaved edits lost: %s\n", where.c_str(), why.c_str());
        else
            std::fprintf(stderr, "%s: the edits cannot be kept beside it either (%s); the editor keeps them\n",
                         where.c_str(), why.c_str());
        return "";
    }
    std::fprintf(stderr, "%s: unsaved edits kept as %s; the file is as last saved\n", where.c_str(), kept.c_str());
    return kept;
}

// Whether the edits counted so far are in a file kept after a failed save.
template <class Image>
bool keptAfterFailedSave(const HeldEdits<Image>& held, unsigned edits)
{
    return held.held && held.edits == edits && !held.keptAs.empty();
}

// A save of the user's file that failed: the edits it held are kept beside the file and held
// for the editor. Nothing is kept when the tables hold no edit since the last save or load.
template <class Image>
void holdFailedSave(HeldEdits<Image>& held, const char* name, unsigned edits, unsigned savedEdits, Image image)
{
    if (edits == savedEdits)
        return;
    const bool keptAlready = keptAfterFailedSave(held, edits);
    held.held = true;
    held.edits = edits;
    held.image = std::move(image);
    if (keptAlready)
        std::fprintf(stderr, "%s: the edits are kept as %s\n", levelPath(name).c_str(), held.keptAs.c_str());
    else
        held.keptAs = keepUnsavedBytes(name, encodeImage(held.image), false);
}

// The program ends: held edits that could not be kept when their save failed are tried again.
template <class Image>
bool keepHeldEdits(HeldEdits<Image>& held, const char* name)
{
    if (!held.held || !held.keptAs.empty())
        return true;
    held.keptAs = keepUnsavedBytes(name, encodeImage(held.image), true);
    return !held.keptAs.empty();
}

}  // namespace

bool levelReadable(const char* path)
{
    std::string why;
    FILE* file = openRegularFile(path, why);
    if (!file) {
        std::fprintf(stderr, "level %s not read: %s\n", path, why.c_str());
        return false;
    }
    std::fclose(file);
    return true;
}

namespace {

enum class ReadResult { READ, MISSING, UNREADABLE };

// The whole file (at most one byte more than the largest level, enough to refuse it). A file
// that exists but cannot be read (a directory, a FIFO, no permission) gets its one line here.
ReadResult readWhole(const char* path, std::vector<uint8_t>& bytes)
{
    std::string why;
    bool missing = false;
    FILE* file = openRegularFile(path, why, &missing);
    if (!file) {
        if (missing)
            return ReadResult::MISSING;
        std::fprintf(stderr, "level %s not read: %s\n", path, why.c_str());
        return ReadResult::UNREADABLE;
    }
    // Its own size in the message: the read below stops one byte past the largest level.
    struct stat info;
    if (::fstat(fileno(file), &info) == 0 && static_cast<uint64_t>(info.st_size) > MAX_LEVEL_FILE_BYTES) {
        std::fclose(file);
        std::fprintf(stderr, "level %s refused: the file is %lld bytes, more than the largest level's %zu\n", path,
                     static_cast<long long>(info.st_size), MAX_LEVEL_FILE_BYTES);
        return ReadResult::UNREADABLE;
    }
    bytes.resize(MAX_LEVEL_FILE_BYTES + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    bytes.resize(got);
    if (failed) {
        std::fprintf(stderr, "level %s not read: a read failed\n", path);
        return ReadResult::UNREADABLE;
    }
    return ReadResult::READ;
}

}  // namespace

void noteLevelEdited()
{
    ++levelEditCount;
}

void notePaletteEdited()
{
    ++paletteEditCount;
}

static bool isUserLevel(const char* name)
{
    return std::strcmp(name, TEMP_LEVEL_FILE_NAME) != 0;
}

bool writeLevel(const char* name)
{
    const std::string where = levelPath(name);
    LevelImage level = captureLevel();
    if (!saveFile(where, name, "level", levelEditCount, encodeLevel(level))) {
        if (isUserLevel(name))
            holdFailedSave(heldLevelEdits, name, levelEditCount, levelSavedEditCount, std::move(level));
        return false;
    }
    if (isUserLevel(name)) {
        levelSavedEditCount = levelEditCount;
        heldLevelEdits = {};
    }
    debugLog("level saved\n");
    return true;
}

bool readLevel(const char* name)
{
    const std::string where = levelPath(name);
    const char* path = where.c_str();
    std::vector<uint8_t> bytes;
    const ReadResult result = readWhole(path, bytes);
    if (result != ReadResult::READ) {
        debugLog("error opening level %s for read\n", path);
        if (result == ReadResult::UNREADABLE)
            noteRefused(path, levelEditCount);
        return false;
    }
    LevelImage level;
    std::string error;
    if (!decodeLevel(bytes.data(), bytes.size(), level, error)) {
        std::fprintf(stderr, "level %s refused: %s\n", path, error.c_str());
        noteRefused(path, levelEditCount);
        return false;
    }
    commitLevel(level);
    if (isUserLevel(name)) {
        levelSavedEditCount = levelEditCount;
        heldLevelEdits = {};
    }
    std::printf("\n%d enemiescount read\n", enemyCount);
    resetBoundaryBoxAndLifts();
    debugLog("level loaded\n");
    return true;
}

bool writePalette()
{
    const std::string where = levelPath(PALETTE_FILE_NAME);
    PaletteImage palette = capturePalette();
    if (!saveFile(where, PALETTE_FILE_NAME, "palette", paletteEditCount, encodePalette(palette))) {
        holdFailedSave(heldPaletteEdits, PALETTE_FILE_NAME, paletteEditCount, paletteSavedEditCount, std::move(palette));
        return false;
    }
    paletteSavedEditCount = paletteEditCount;
    heldPaletteEdits = {};
    debugLog("palette saved\n");
    return true;
}

bool readPalette()
{
    const std::string where = levelPath(PALETTE_FILE_NAME);
    const char* path = where.c_str();
    std::vector<uint8_t> bytes;
    const ReadResult result = readWhole(path, bytes);
    if (result == ReadResult::UNREADABLE) {
        noteRefused(path, paletteEditCount);
        return false;
    }
    if (result == ReadResult::MISSING) {
        debugLog("error opening level %s for read\n", "palette");
        paletteCount = 1;
        BoxTable& t = boxTable;
        t.x[PALETTE_FIRST_SLOT] = 0.0f;
        t.y[PALETTE_FIRST_SLOT] = 0.0f;
        t.width[PALETTE_FIRST_SLOT] = DEFAULT_PALETTE_BOX_SIZE;
        t.height[PALETTE_FIRST_SLOT] = DEFAULT_PALETTE_BOX_SIZE;
        t.type[PALETTE_FIRST_SLOT] = BOX_STANDARD;
        t.meshId[PALETTE_FIRST_SLOT] = DEFAULT_PALETTE_MESH;
        writePalette();
        return false;
    }
    PaletteImage palette;
    std::string error;
    if (!decodePalette(bytes.data(), bytes.size(), palette, error)) {
        std::fprintf(stderr, "palette %s refused: %s\n", path, error.c_str());
        noteRefused(path, paletteEditCount);
        return false;
    }
    commitPalette(palette);
    paletteSavedEditCount = paletteEditCount;
    heldPaletteEdits = {};
    debugLog("palette loaded\n");
    return true;
}

// The editor shows held edits instead of the file `name`: one line says so.
template <class Image>
static void sayHeldEditsShown(const HeldEdits<Image>& held, const char* name)
{
    std::fprintf(stderr, "%s was not saved: the editor shows the edits%s%s\n", levelPath(name).c_str(),
                 held.keptAs.empty() ? "" : ", kept as ", held.keptAs.c_str());
}

bool openLevelForEditing()
{
    if (!heldLevelEdits.held)
        return readLevel(LEVEL_FILE_NAME);
    commitLevel(heldLevelEdits.image);
    resetBoundaryBoxAndLifts();
    sayHeldEditsShown(heldLevelEdits, LEVEL_FILE_NAME);
    return true;
}

bool openPaletteForEditing()
{
    if (!heldPaletteEdits.held)
        return readPalette();
    commitPalette(heldPaletteEdits.image);
    sayHeldEditsShown(heldPaletteEdits, PALETTE_FILE_NAME);
    return true;
}

bool keepUnsavedLevel()
{
    if (levelEditCount == levelSavedEditCount || keptAfterFailedSave(heldLevelEdits, levelEditCount))
        return true;
    return !keepUnsavedBytes(LEVEL_FILE_NAME, encodeLevel(captureLevel()), true).empty();
}

bool keepUnsavedPalette()
{
    if (paletteEditCount == paletteSavedEditCount || keptAfterFailedSave(heldPaletteEdits, paletteEditCount))
        return true;
    return !keepUnsavedBytes(PALETTE_FILE_NAME, encodePalette(capturePalette()), true).empty();
}

bool keepEditsOfFailedSaves()
{
    const bool level = keepHeldEdits(heldLevelEdits, LEVEL_FILE_NAME);
    const bool palette = keepHeldEdits(heldPaletteEdits, PALETTE_FILE_NAME);
    return level && palette;
}

bool useLevelFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    for (const char* name : {LEVEL_FILE_NAME, PALETTE_FILE_NAME}) {
        const std::string from = levelPath(name);
        const std::string to = folder + "/" + name;
        std::error_code error;
        if (!fs::exists(from, error) || fs::equivalent(from, to, error))
            continue;
        std::string why;
        FileWriteStep step;
        if (!copyWhole(from, to, FileWriteMode::REPLACE, why, step)) {
            std::fprintf(stderr, "level %s not copied to %s: %s\n", from.c_str(), to.c_str(), why.c_str());
            return false;
        }
    }
    levelFolder = folder;
    return true;
}

// The four level file operations, on plain names in the working directory. Readers check the
// whole file first and change nothing (one line on stderr) unless it is sound; writers write
// every file whole or not at all (core/file_replace.h), so a failed save keeps the old file and
// leaves no temporary, and no file of the user's beside it is touched. A name that is a
// symbolic link is written at the file it points to; a directory, FIFO or device is never
// written over.
#pragma once

#include "game/level_codec.h"

#include <string>

// The game's level, the editor's parked level and the palette.
constexpr const char* LEVEL_FILE_NAME = "level1.level";
constexpr const char* TEMP_LEVEL_FILE_NAME = "temp.level";
constexpr const char* PALETTE_FILE_NAME = "palette.level";

// The plain names above lie in the working directory, or below the folder given here: the
// working directory's level and palette are copied there first, so a tool's run reads the
// same files and writes only below its own folder. False (one line on stderr) when a copy fails.
bool useLevelFolder(const std::string& folder);

// Box / enemy table entry i as its file record (the stored fields; an enemy's with the first
// STORED_DEBRIS_PER_ENEMY particles of its debris), and a record into entry i.
BoxRecord boxRecordAt(int i);
void storeBoxRecord(int i, const BoxRecord& record);
EnemyRecord enemyRecordAt(int i);
void storeEnemyRecord(int i, const EnemyRecord& record);

// Tables <-> images (level entries 1..boxCount and 1..enemyCount; palette slots).
LevelImage captureLevel();
PaletteImage capturePalette();

// Return whether the file was written / read and taken over. A file a reader refused is not
// written over until the user edits what it holds (the editor calls the two notes below); the
// first write after an edit keeps the refused original as NAME.refused, with one line. The
// first save of the level or the palette in a run keeps the file as it was before the run as
// NAME.bak, numbered past one kept before (one line); later saves of the run keep nothing, and
// a save of the same bytes writes nothing. A failed save names its reason, and when the user's
// level or palette holds edits no save took in, they are kept beside it as NAME.unsaved (one
// line) and held for the editor (openLevelForEditing, openPaletteForEditing) until a save or
// load of the file succeeds.
bool writeLevel(const char* path);
bool readLevel(const char* path);
// Whether `path` is a regular file that can be opened; otherwise one line "level PATH not
// read: WHY" on stderr. Tools check a level named on their command line before the start-up.
bool levelReadable(const char* path);
bool writePalette();
bool readPalette();
// The editor opens the level / the palette: the edits of a save that failed, when they are
// held (one line says so), else the file as readLevel / readPalette reads it.
bool openLevelForEditing();
bool openPaletteForEditing();

// Levels and palettes refused when read, saves that failed and unsaved edits that could not be
// kept, since the start: the game goes on past them, and the run ends with a status that says so.
extern int levelFileFailures;

// The editor changed the level tables / the palette slots.
void noteLevelEdited();
void notePaletteEdited();

// The level tables / the palette slots hold edits that no save or load of "level1.level" /
// "palette.level" took in: written as NAME.unsaved beside the file (one line), which is left
// as last saved. True when nothing was unsaved or it was kept (also after a failed save).
bool keepUnsavedLevel();
bool keepUnsavedPalette();
// The program ends with the editor closed: the edits of failed saves that could not be kept
// then are tried once more. True when nothing is left unkept.
bool keepEditsOfFailedSaves();

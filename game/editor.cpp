/*
 * The level editor: each call of editorInput polls the keyboard, trades the level and palette
 * views, moves or resizes a cursor rectangle, scrolls the game camera when the cursor nears a view
 * edge, and then stamps, copies or deletes boxes and enemies in the shared box and enemy tables
 * under the cursor. Lifts and flyers take two presses: the first adds the record at the new count
 * and sets a pending flag, and the next press writes that record's travel range from the cursor.
 * Cursor steps follow the grid while snapping is on. The frame step tells the camera how far to
 * scroll for that call. Leaving the editor saves the level and restarts the game from the cursor.
 */
#include "game/editor.h"

#include "core/data_files.h"     // debugLog
#include "core/frame_values.h"   // consoleVisible
#include "core/keyboard.h"
#include "game/enemies.h"
#include "game/game_state.h"  // gameHasGlContext, debugOverlay, gameCameraX, gameCameraY, ...
#include "game/level_file.h"
#include "game/restart.h"
#include "game/boxes.h"
#include "game/game_resources.h"  // tileModelFor
#include "gfx/model.h"
#include "gfx/textures.h"
#include "platform/crt_random.h"
#include "platform/gl_api.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

// Cursor rectangle in level units; placeBox copies all four values into the new box, and
// copyBoxIntoCursor loads them back from an existing one.
float cursorX = 0.0f;
float cursorY = 0.0f;
float cursorWidth = 50.0f;
float cursorHeight = 50.0f;
// Distance one held arrow key moves the cursor per call. editorInput sets it only after the
// movement, so a change of snapping or grid size takes effect on the next call.
static float stepX = 1.0f;
static float stepY = 1.0f;
float gridSizeX = 10.0f;
float gridSizeY = 10.0f;
// How far the camera scrolls in this call. editorInput resets it to the step before moveCursor,
// and a fast move raises it to FAST_STEP, so the camera keeps pace with a 100-unit jump.
static float frameStepX = 0.0f;
static float frameStepY = 0.0f;
bool snapToGrid = false;
int selectedBoxType = 0;
int selectedMeshId = 0;
int selectedEnemyType = 0;
// While one of these is set, the next SPACE or E completes the lift or flyer at the current count
// instead of adding a new record.
bool liftDestinationPending = false;
bool flyerDestinationPending = false;
// Kept between editor sessions: leaveEditor stores the cursor and camera here, and initEditor
// restores them.
float startCursorX = 960.0f;
float startCursorY = 540.0f;
float savedCameraX = 0.0f;
float savedCameraY = 0.0f;

static constexpr int EDITOR_BLANK_LINES = 80;

// Without a GL context, or when glGetString returns null, this gives an empty string, so the
// version log never formats a null pointer.
static const char* glString(GLenum name)
{
    if (!gameHasGlContext())
        return "";
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void initEditor()
{
    debugOverlay = 1;
    cursorX = startCursorX;
    cursorY = startCursorY;
    gameCameraX = savedCameraX;
    gameCameraY = savedCameraY;
    snapToGrid = true;
    openLevelForEditing();
    resetEnemies();
    consoleVisible = 1;
    for (int i = 0; i < EDITOR_BLANK_LINES; ++i)
        debugLog("\n");
    debugLog("editor initialized\n");
    debugLog("opengl version >>>%s<<<\n", glString(GL_VERSION));
    debugLog("glsl version >>>%s<<<\n", glString(GL_SHADING_LANGUAGE_VERSION));
}

namespace {

constexpr float CURSOR_DEFAULT_SIZE = 50.0f;
constexpr float CURSOR_MIN_SIZE = 3.0f;
constexpr float CURSOR_MAX_SIZE = 400.0f;
constexpr float GRID_MIN = 10.0f;
constexpr float GRID_MAX = 400.0f;
constexpr float GRID_STEP = 10.0f;
constexpr float FAST_STEP = 100.0f;       // RCTRL with an arrow
// The camera scrolls once the cursor comes within a third of the view of any edge.
constexpr float SCROLL_MARGIN_X = VIEW_WIDTH / 3.0f;
constexpr float SCROLL_MARGIN_Y = VIEW_HEIGHT / 3.0f;
constexpr float NEW_LIFT_SPEED = 5.0f;
constexpr float NEW_PATH_SPEED = 4.0f;

// The view each of the two editor views had when the other was shown.
float levelCameraX = 0.0f, levelCameraY = 0.0f, levelCursorX = 0.0f, levelCursorY = 0.0f;
float paletteCameraX = 0.0f, paletteCameraY = 0.0f, paletteCursorX = 0.0f, paletteCursorY = 0.0f;

bool pressed(SDL_Scancode key)
{
    return keyboardState.pressed[key] != 0;
}

bool held(SDL_Scancode key)
{
    return keyboardState.held[key] != 0;
}

bool withShift()
{
    return held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
}

// Names for the log: never past the tables, never from a tile model that is not loaded.
const char* boxTypeName(int type)
{
    return type >= 0 && type < BOX_TYPE_COUNT ? boxTypeNames[type] : "unknown";
}

const char* enemyTypeName(int type)
{
    return type >= 0 && type < ENEMY_TYPE_COUNT ? enemyTypeNames[type] : "unknown";
}

// Only a model that is loaded, with an in-range texture-set index, is read; otherwise one of the
// two fixed labels is returned.
const char* tileModelName(int meshId)
{
    const Model* model = tileModelFor(meshId);
    if (!model)
        return "not loaded";
    return model->textureSet >= 0 && model->textureSet < textureSetCount ? textureSets[model->textureSet].name
                                                                           : "no texture set";
}

void logSelectedMesh()
{
    if (selectedMeshId < 0)
        debugLog("selected mesh id - void (none)\n");
    else
        debugLog("selected mesh id - %d (%s)\n", selectedMeshId, tileModelName(selectedMeshId));
}

// The two views trade places: the game camera and cursor of the one left are kept, the other's
// come back. Turning the palette on parks the level in "temp.level" first; when that cannot
// be written the level view stays, or its unsaved work would be lost on the way back.
void togglePaletteView()
{
    // The level is parked before the camera and cursor change, so a failed write returns with the
    // level view untouched.
    if (!paletteMode) {
        if (!writeLevel(TEMP_LEVEL_FILE_NAME)) {
            std::fprintf(stderr, "editor: the level could not be parked in %s; the palette stays hidden\n",
                TEMP_LEVEL_FILE_NAME);
            return;
        }
        paletteMode = true;
        levelCameraX = gameCameraX;
        levelCameraY = gameCameraY;
        gameCameraX = paletteCameraX;
        gameCameraY = paletteCameraY;
        openPaletteForEditing();
        levelCursorX = cursorX;
        levelCursorY = cursorY;
        cursorX = paletteCursorX;
        cursorY = paletteCursorY;
    } else {
        paletteMode = false;
        paletteCameraX = gameCameraX;
        paletteCameraY = gameCameraY;
        gameCameraX = levelCameraX;
        gameCameraY = levelCameraY;
        // The palette is written out before the parked level is read back.
        writePalette();
        readLevel(TEMP_LEVEL_FILE_NAME);
        paletteCursorX = cursorX;
        paletteCursorY = cursorY;
        cursorX = levelCursorX;
        cursorY = levelCursorY;
    }
}

// Uses held rather than pressed, so a move repeats on every call while the key is down. RSHIFT
// resizes instead of moving, within 3 to 400. With a step of 10, a height of 395 plus UP gives
// min(405, 400) = 400.
void moveCursor()
{
    const bool resize = held(SDL_SCANCODE_RSHIFT);
    const bool fast = held(SDL_SCANCODE_RCTRL);
    if (held(SDL_SCANCODE_UP)) {
        if (resize)
            cursorHeight = std::min(cursorHeight + stepY, CURSOR_MAX_SIZE);
        else if (fast) {
            cursorY += FAST_STEP;
            frameStepY = FAST_STEP;
        } else
            cursorY += stepY;
    }
    if (held(SDL_SCANCODE_DOWN)) {
        if (resize)
            cursorHeight = std::max(cursorHeight - stepY, CURSOR_MIN_SIZE);
        else if (fast) {
            cursorY -= FAST_STEP;
            frameStepY = FAST_STEP;
        } else
            cursorY -= stepY;
    }
    if (held(SDL_SCANCODE_LEFT)) {
        if (resize)
            cursorWidth = std::max(cursorWidth - stepX, CURSOR_MIN_SIZE);
        else if (fast) {
            cursorX -= FAST_STEP;
            frameStepX = FAST_STEP;
        } else
            cursorX -= stepX;
    }
    if (held(SDL_SCANCODE_RIGHT)) {
        if (resize)
            cursorWidth = std::min(cursorWidth + stepX, CURSOR_MAX_SIZE);
        else if (fast) {
            cursorX += FAST_STEP;
            frameStepX = FAST_STEP;
        } else
            cursorX += stepX;
    }
}

// Each key press steps one selection by one. The mesh id stops at MESH_ID_NONE and MESH_ID_MAX,
// and the box and enemy types stay inside their name tables.
void changeSelections()
{
    if (pressed(SDL_SCANCODE_A)) {
        selectedMeshId = std::max(selectedMeshId - 1, MESH_ID_NONE);
        logSelectedMesh();
    }
    if (pressed(SDL_SCANCODE_S)) {
        selectedMeshId = std::min(selectedMeshId + 1, MESH_ID_MAX);
        logSelectedMesh();
    }
    if (pressed(SDL_SCANCODE_Q)) {
        selectedBoxType = std::max(selectedBoxType - 1, 0);
        debugLog("selected box type - %d - %s\n", selectedBoxType, boxTypeName(selectedBoxType));
    }
    if (pressed(SDL_SCANCODE_W)) {
        selectedBoxType = std::min(selectedBoxType + 1, BOX_TYPE_COUNT - 1);
        debugLog("selected box type - %d - %s\n", selectedBoxType, boxTypeName(selectedBoxType));
    }
    if (pressed(SDL_SCANCODE_R)) {
        selectedEnemyType = std::max(selectedEnemyType - 1, 0);
        debugLog("selected enemy type - %d - %s\n", selectedEnemyType, enemyTypeName(selectedEnemyType));
    }
    if (pressed(SDL_SCANCODE_T)) {
        selectedEnemyType = std::min(selectedEnemyType + 1, ENEMY_TYPE_COUNT - 1);
        debugLog("selected enemy type - %d - %s\n", selectedEnemyType, enemyTypeName(selectedEnemyType));
    }
}

// Writes only the geometry, type and mesh; the lift fields of slot i keep whatever they held.
void stampBoxFromCursor(int i)
{
    boxTable.x[i] = cursorX;
    boxTable.y[i] = cursorY;
    boxTable.width[i] = cursorWidth;
    boxTable.height[i] = cursorHeight;
    boxTable.type[i] = selectedBoxType;
    boxTable.meshId[i] = selectedMeshId;
}

// Shift only resets the cursor size. Otherwise a pending lift is completed, or a box is appended.
// The count is raised before stamping, so level boxes fill slots 1 to boxCount and palette boxes
// fill the slots after PALETTE_FIRST_SLOT.
void placeBox()
{
    if (withShift()) {
        cursorWidth = CURSOR_DEFAULT_SIZE;
        cursorHeight = CURSOR_DEFAULT_SIZE;
    } else if (liftDestinationPending) {
        noteLevelEdited();
        const int i = boxCount;
        // The lift starts at its box's own corner and travels by the offset to the cursor. A box
        // at (100, 200) with the cursor at (300, 200) gets a range of (200, 0).
        boxTable.liftStartX[i] = boxTable.x[i];
        boxTable.liftStartY[i] = boxTable.y[i];
        boxTable.liftRangeX[i] = cursorX - boxTable.x[i];
        boxTable.liftRangeY[i] = cursorY - boxTable.y[i];
        boxTable.reserved[i] = 0;
        boxTable.liftState[i] = 0;
        boxTable.liftSpeed[i] = NEW_LIFT_SPEED;
        boxTable.liftFlag[i] = 0;
        liftDestinationPending = false;
    } else if (paletteMode) {
        notePaletteEdited();
        // Capped like the level, so a full palette overwrites its last slot.
        paletteCount = std::min(paletteCount + 1, MAX_PALETTE_COUNT);
        stampBoxFromCursor(PALETTE_FIRST_SLOT + paletteCount);
        debugLog("boxxescount = %d\n", paletteCount);
        debugLog("put box type %d - %s\n", selectedBoxType, boxTypeName(selectedBoxType));
    } else {
        noteLevelEdited();
        // A full level overwrites its last box.
        boxCount = std::min(boxCount + 1, MAX_LEVEL_BOXES);
        stampBoxFromCursor(boxCount);
        debugLog("boxxescount = %d\n", boxCount);
        debugLog("put box type %d - %s\n", selectedBoxType, boxTypeName(selectedBoxType));
        if (selectedBoxType == BOX_LIFT) {
            liftDestinationPending = true;
            debugLog("set top-right destination for the lift (position and hit space)\n");
        }
    }
}

// Takes the lowest-numbered box under the cursor; 0 means nothing was hit, and the cursor stays as
// it was.
void copyBoxIntoCursor()
{
    const int k = pickBoxAtCursor();
    if (k == 0)
        return;
    cursorX = boxTable.x[k];
    cursorY = boxTable.y[k];
    cursorWidth = boxTable.width[k];
    cursorHeight = boxTable.height[k];
    selectedBoxType = boxTable.type[k];
    selectedMeshId = boxTable.meshId[k];
    if (selectedMeshId < 0)
        debugLog("item order id = %d, type = %d, mesh = %d (void)\n", k, selectedBoxType, selectedMeshId);
    else
        debugLog("item order id = %d, type = %d, mesh = %d (%s)\n", k, selectedBoxType, selectedMeshId,
            tileModelName(selectedMeshId));
}

void copyBox(int to, int from)
{
    BoxRecord box = boxRecordAt(from);
    // No code reads liftFlag; the editor stores 0 in every box it writes, so a box moved down
    // the table does not carry a byte a foreign file put there.
    box.liftFlag = 0;
    storeBoxRecord(to, box);
}

// Every stored field of enemy `from` into `to` (scoreValue is not stored).
void copyEnemy(int to, int from)
{
    storeEnemyRecord(to, enemyRecordAt(from));
}

// The record's fields from type through jumpRequest and the reserved byte after it; animPhase,
// the path and the stored debris keep their values.
void clearEnemyUpToJumpRequest(int i)
{
    EnemyRecord enemy = enemyRecordAt(i);
    // Zeroes the raw bytes from the start of the record up to animPhase. This depends on the
    // declared field order of EnemyRecord.
    std::memset(&enemy, 0, offsetof(EnemyRecord, animPhase));
    storeEnemyRecord(i, enemy);
}

// RCTRL drops the counts to the ground box and no enemies, but the records stay in the tables.
// Otherwise, one press can remove both a box and an enemy under the cursor. With boxCount 5 and k
// = 3, slot 4 moves to 3 and slot 5 to 4, and the count becomes 4.
void deleteAtCursor()
{
    if (held(SDL_SCANCODE_RCTRL)) {
        noteLevelEdited();
        boxCount = 1;
        enemyCount = 0;
        return;
    }
    const int k = pickBoxAtCursor();
    if (k > 1) {  // the ground box stays
        if (paletteMode)
            notePaletteEdited();
        else
            noteLevelEdited();
        int& count = paletteMode ? paletteCount : boxCount;
        const int last = paletteMode ? PALETTE_FIRST_SLOT + paletteCount - 1 : boxCount - 1;
        for (int i = k; i <= last; ++i)
            copyBox(i, i + 1);
        // Never below 1, so the ground box slot is always counted.
        count = std::max(count - 1, 1);
    }
    const int j = findEnemyAtCursor();
    if (j == -1)
        return;
    noteLevelEdited();
    // The last enemy has no successor to shift down, so its leading fields are cleared instead.
    if (j == enemyCount)
        clearEnemyUpToJumpRequest(j);
    else
        for (int i = j; i < enemyCount; ++i)
            copyEnemy(i, i + 1);
    enemyCount = std::max(enemyCount - 1, 0);
}

// Toggles editorMode, puts the player at the cursor, stores the cursor and camera for the next
// initEditor, saves the level file and restarts the game.
void leaveEditor()
{
    // Leaving from the palette view first brings the level back, as TAB does: otherwise the
    // palette would be saved as the level and a later TAB would restore a stale parked level.
    if (paletteMode)
        togglePaletteView();
    editorMode = !editorMode;
    playerX = cursorX;
    playerY = cursorY;
    startCursorX = cursorX;
    startCursorY = cursorY;
    savedCameraX = gameCameraX;
    savedCameraY = gameCameraY;
    writeLevel(LEVEL_FILE_NAME);
    restartGame();
}

// Snapping keeps each side at least one grid step (and at most the cursor's largest size), so
// a snapped cursor never stamps a box of size 0.
void snapCursor()
{
    // With a step of 10, x = 47 snaps to 40. A width of 46 becomes floor(51 / 10) * 10 = 50, and a
    // width of 3 becomes floor(8 / 10) * 10 = 0, which is then clamped up to 10.
    cursorX = std::floor(cursorX / stepX) * stepX;
    cursorY = std::floor(cursorY / stepY) * stepY;
    cursorWidth = std::clamp(std::floor((cursorWidth + 5.0f) / stepX) * stepX, stepX, CURSOR_MAX_SIZE);
    cursorHeight = std::clamp(std::floor((cursorHeight + 5.0f) / stepY) * stepY, stepY, CURSOR_MAX_SIZE);
}

// Shift copies the type of the enemy under the cursor into the selection and changes nothing else.
// Otherwise a pending flyer path is completed, or an enemy is appended at slot enemyCount + 1.
void placeEnemy()
{
    if (withShift()) {
        const int j = findEnemyAtCursor();
        if (j != -1)
            selectedEnemyType = enemyTable.type[j];
        return;
    }
    EnemyTable& e = enemyTable;
    noteLevelEdited();
    if (flyerDestinationPending) {
        const int i = enemyCount;
        e.pathStartX[i] = e.x[i];
        e.pathStartY[i] = e.y[i];
        e.pathRangeX[i] = cursorX - e.x[i];
        e.pathRangeY[i] = cursorY - e.y[i];
        e.reserved4[i] = 0;
        e.pathState[i] = 0;
        e.pathSpeed[i] = NEW_PATH_SPEED;
        debugLog("enemy path set.\n");
        flyerDestinationPending = false;
        return;
    }
    // A full table overwrites its last enemy.
    enemyCount = std::min(enemyCount + 1, MAX_LEVEL_ENEMIES);
    const int i = enemyCount;
    // The clamped index keeps the defaults lookup inside enemyDefaults.
    const int type = std::clamp(selectedEnemyType, 0, ENEMY_TYPE_COUNT - 1);
    const EnemyDefaults& d = enemyDefaults[type];
    e.type[i] = selectedEnemyType;
    e.x[i] = cursorX;
    e.y[i] = cursorY;
    e.width[i] = d.width;
    e.height[i] = d.height;
    // The remainder divides in floating point, as the enemy reset reads the same form.
    e.speed[i] = d.speed + 2.5f - static_cast<float>(crtRand() % 500) / 100.0f;
    e.reserved1[i] = 0;
    e.reserved2[i] = 0;
    e.jumpT[i] = 0.0f;
    e.jumpT0[i] = 0.0f;
    e.jumpY0[i] = cursorY + 1.0f;
    e.jumpV0[i] = 0.0f;
    e.airborne[i] = 1;
    e.inAir[i] = 1;
    e.jumping[i] = 0;
    e.direction[i] = 0;
    e.boxUnder[i] = 0;
    e.health[i] = d.health;
    e.maxHealth[i] = d.maxHealth;
    if (selectedEnemyType == ENEMY_FLYER) {
        flyerDestinationPending = true;
        debugLog("set top-right destination for the enemy (position and hit 'e')\n");
    }
}

// The comparisons are strict, so rectangles that only touch do not overlap: a at x 0 with width 10
// and b at x 10 give 10 < 10, which is false.
bool rectsOverlap(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh)
{
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

}  // namespace

// Searches the slots of the current view in order, and the first hit wins. 0 means none, since
// slot 0 is never searched. The upper bound is clamped so a large count cannot index past
// BOX_SLOTS - 1.
int pickBoxAtCursor()
{
    const int first = paletteMode ? PALETTE_FIRST_SLOT : 1;
    const int last = std::min(paletteMode ? PALETTE_FIRST_SLOT + paletteCount : boxCount, BOX_SLOTS - 1);
    for (int i = first; i <= last; ++i)
        if (boxOverlapsRect(i, cursorX, cursorY, cursorWidth, cursorHeight))
            return i;
    return 0;
}

// Enemies occupy slots 1 to enemyCount; -1 means none is under the cursor.
int findEnemyAtCursor()
{
    const EnemyTable& e = enemyTable;
    for (int i = 1; i <= enemyCount && i < ENEMY_CAPACITY; ++i)
        if (rectsOverlap(e.x[i], e.y[i], e.width[i], e.height[i], cursorX, cursorY, cursorWidth, cursorHeight))
            return i;
    return -1;
}

// Moves the camera by this call's frame step on each axis where the cursor lies inside a margin,
// so a fast move scrolls by 100 in one call.
void scrollEditorCamera()
{
    if (gameCameraX + SCROLL_MARGIN_X > cursorX)
        gameCameraX -= frameStepX;
    if (cursorX > gameCameraX + VIEW_WIDTH - SCROLL_MARGIN_X)
        gameCameraX += frameStepX;
    if (gameCameraY + SCROLL_MARGIN_Y > cursorY)
        gameCameraY -= frameStepY;
    if (cursorY > gameCameraY + VIEW_HEIGHT - SCROLL_MARGIN_Y)
        gameCameraY += frameStepY;
}

// Order matters here. TAB runs before any edit, so edits land in the view just shown. The frame
// step is reset before moveCursor, which may raise it for scrolling. The step is recomputed after
// all movement.
void editorInput()
{
    pollKeyboardState();
    if (pressed(SDL_SCANCODE_TAB))
        togglePaletteView();
    if (pressed(SDL_SCANCODE_Z))
        consoleVisible = !consoleVisible;
    if (pressed(SDL_SCANCODE_S) && withShift())
        writeLevel(LEVEL_FILE_NAME);
    if (pressed(SDL_SCANCODE_L) && withShift())
        readLevel(LEVEL_FILE_NAME);
    frameStepX = stepX;
    frameStepY = stepY;
    moveCursor();
    scrollEditorCamera();
    changeSelections();
    if (pressed(SDL_SCANCODE_SPACE))
        placeBox();
    if (pressed(SDL_SCANCODE_G))
        copyBoxIntoCursor();
    if (pressed(SDL_SCANCODE_DELETE))
        deleteAtCursor();
    if (pressed(SDL_SCANCODE_F1))
        leaveEditor();
    stepX = snapToGrid ? gridSizeX : 1.0f;
    stepY = snapToGrid ? gridSizeY : 1.0f;
    // F alone toggles snapping, which changes the step from the next call on. Shift with F snaps
    // the cursor with the step already in force.
    if (pressed(SDL_SCANCODE_F)) {
        if (withShift())
            snapCursor();
        else
            snapToGrid = !snapToGrid;
    }
    // Both grid axes move together in steps of 10, within 10 to 400.
    if (pressed(SDL_SCANCODE_COMMA)) {
        gridSizeX = std::max(gridSizeX - GRID_STEP, GRID_MIN);
        gridSizeY = std::max(gridSizeY - GRID_STEP, GRID_MIN);
    }
    if (pressed(SDL_SCANCODE_PERIOD)) {
        gridSizeX = std::min(gridSizeX + GRID_STEP, GRID_MAX);
        gridSizeY = std::min(gridSizeY + GRID_STEP, GRID_MAX);
    }
    if (pressed(SDL_SCANCODE_E))
        placeEnemy();
}

// Outside the editor only the edits of failed saves are kept; inside it, both the level and the
// palette are kept.
void keepUnsavedEditorWork()
{
    if (!editorMode) {
        keepEditsOfFailedSaves();
        return;
    }
    keepUnsavedLevel();
    keepUnsavedPalette();
}

// The level editor's state and its entry. The editor runs inside the game frame while
// editorMode is set.
#pragma once

#include "game/enemy_overlays.h"  // EnemyOverlayView
#include "game/game_state.h"  // cursorX, cursorY, cursorWidth, cursorHeight, paletteMode, ...

extern float gridSizeX;
extern float gridSizeY;
extern bool snapToGrid;
extern bool liftDestinationPending;
extern bool flyerDestinationPending;
extern float startCursorX;
extern float startCursorY;
extern float savedCameraX;
extern float savedCameraY;

// Debug overlay on, cursor and camera restored, snapping on, "level1.level" read (or the edits
// a failed save could not write, held for the editor), enemies reset, console shown.
void initEditor();
// One frame of the editor's keys.
void editorInput();
// Keeps the cursor inside the middle third of the view by the step taken this frame.
void scrollEditorCamera();
// The first box (level 1..boxCount, or the palette's slots) / enemy (1..enemyCount) strictly
// overlapping the cursor; 0 / -1 when none.
int pickBoxAtCursor();
int findEnemyAtCursor();
// The overlay's frame outside the palette: the enemies' overlays (hit timers, debris) move on;
// `enemies` gets what their draw needs.
void advanceEditorOverlay(EnemyOverlayView& enemies);
// Border, box outlines, lift and flyer paths, enemy outlines and the cursor, over the game view.
void drawEditorOverlay(const EnemyOverlayView& enemies);
void drawLiftPaths();
void drawFlyerPaths();
void drawEditorCursor();
// The program ends (Escape, the window closed) with the editor open: edits no save took in are
// kept beside the level and the palette as NAME.unsaved, and the files stay as last saved. With
// the editor closed, only the edits of a failed save that could not be kept then are.
void keepUnsavedEditorWork();

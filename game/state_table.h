// The game's mutable state, listed once. Every value the world update, the restart and the
// render path's state changes write is a row of GAME_STATE_TABLE; the state hash, the state
// listing of the capture tool, restartGame's return to the start values and the tests' reset
// are all expanded from it, so a value added here is hashed, listed (when asked), restarted and
// reset without another line anywhere. GAME_STATE_OUTSIDE names the game's mutable globals that
// are deliberately not state, each with its reason; a test fails on a global of game/ that is
// in neither.
//
// A row is X(value, restart, listedAt):
//   value     a global of the game or of a lower layer (or a field of one), as readers name it;
//             the hash takes its bytes in the table's order, so the order is the hash's and
//             never changes (a new row goes where its value's bytes may change the hashes);
//   restart   what restartGame does with it: kept (the new game goes on with it), start (back to
//             its value at program start), set (restartGame's own steps or the named module's
//             reset write it);
//   listedAt  its place in listGameState, 0 when not listed.
// Every row's value must be constant-initialised: the start values are taken before main.
#pragma once

#include <cstddef>

// The restart tag of each row. In the code, only start is tested. putRowsAtStart(true) in
// restartGame copies a row's bytes from startBytes when its tag is start and steps over them
// otherwise, so kept and set rows hold whatever they had until restartGame's own steps write the
// set ones. putGameStateAtStart ignores the tag and copies every row whose value is not const.
// Because putRowsAtStart runs before resetDeathBurst and the other steps, a start row that a later
// step also writes ends with the later value. For example, playerHealth goes back to its start
// value, then resetDeathBurst sets it to PLAYER_FULL_HEALTH.
enum class OnRestart { kept, start, set };

// Expanded with a three-argument X. stateBytes appends sizeof(value) bytes per row, and
// putRowsAtStart walks the same rows over startBytes with one read pointer, so they stay aligned
// only because both expand this one list. A whole array or struct such as boxTable, playerAmmo or
// playerDebris is one row and moves as one block. A const value's row is read past and never
// written. wipeX shows why step order matters: restartGame zeroes it only when viewRestartActive
// is non-zero, and it reads that flag before putRowsAtStart returns viewRestartActive, a start
// row, to its start value.
#define GAME_STATE_TABLE(X)                                                                       \
    /* the level's boxes: set = resetBoundaryBoxAndLifts (the ground strip, the lifts) */         \
    X(boxTable, set, 0)                                                                           \
    X(boxCount, kept, 19)                                                                         \
    X(groundSink, kept, 0)                                                                        \
    X(resolvedX, kept, 0)                                                                         \
    X(resolvedY, kept, 0)                                                                         \
    /* the enemies: set = resetEnemies (revived where they stand, their debris, the orb tables) */ \
    X(enemyTable, set, 24)                                                                        \
    X(enemyDebris, set, 0)                                                                        \
    X(enemyCount, kept, 0)                                                                        \
    X(livingTargetCount, set, 0)                                                                  \
    X(walkFrame, kept, 0)                                                                         \
    X(spinAngle, kept, 0)                                                                         \
    X(gameCameraX, set, 17)                                                                       \
    X(gameCameraY, set, 18)                                                                       \
    /* the game frame's timing and mode */                                                        \
    X(substepCount, kept, 0)                                                                      \
    X(substepFactor, kept, 0)                                                                     \
    X(frameStepFactor, kept, 0)                                                                   \
    X(gameFrameMs, kept, 0)                                                                       \
    X(prevGameFrameMs, kept, 0)                                                                   \
    X(prevPlayerX, set, 0)                                                                        \
    X(prevPlayerY, set, 0)                                                                        \
    X(wipeX, set, 25)                                                                             \
    X(editorMode, kept, 9)                                                                        \
    X(editorRequest, start, 0)                                                                    \
    X(viewRestartActive, start, 15)                                                               \
    /* the player */                                                                              \
    X(playerX, kept, 1)                                                                           \
    X(playerY, kept, 2)                                                                           \
    X(playerWidth, start, 0)                                                                      \
    X(playerHeight, start, 10)                                                                    \
    X(playerHealth, start, 5)                                                                     \
    X(playerLives, start, 6)                                                                      \
    X(playerWeapon, kept, 0)                                                                      \
    X(playerAmmo, set, 0)                                                                         \
    X(playerScore, kept, 7)                                                                       \
    X(orbsLeft, set, 8)                                                                           \
    X(healthBarTimer, kept, 0)                                                                    \
    X(walkSpeed, kept, 0)                                                                         \
    X(playerFacing, kept, 0)                                                                      \
    X(stepDx, kept, 0)                                                                            \
    X(playerMoving, set, 0)                                                                       \
    X(playerAirborne, start, 0)                                                                   \
    X(jumpTime, start, 0)                                                                         \
    X(jumpTimeStart, start, 0)                                                                    \
    X(jumpStartY, set, 0)                                                                         \
    X(jumpSpeed, start, 0)                                                                        \
    X(jumpCount, start, 13)                                                                       \
    X(jumpLatch, set, 0)                                                                          \
    X(standingBoxIndex, kept, 0)                                                                  \
    X(playerCrouched, kept, 11)                                                                   \
    X(crawlStepActive, kept, 0)                                                                   \
    X(playerCrawlTime, kept, 0)                                                                   \
    X(heroCrouchFrame, kept, 0)                                                                   \
    X(crouchBlend, kept, 0)                                                                       \
    X(heroTurnAngle, kept, 0)                                                                     \
    X(heroIdleBlend, kept, 0)                                                                     \
    X(heroJumpPose, kept, 0)                                                                      \
    X(heroJumpPoseSpeed, kept, 0)                                                                 \
    X(heroJumpPoseAccel, kept, 0)                                                                 \
    X(heroAppearStartMs, kept, 0)                                                                 \
    X(heroViewYOffset, kept, 0)                                                                   \
    /* the player's life cycle: set = resetDeathBurst (the burst, control, the respawn) */        \
    X(playerActive, set, 12)                                                                      \
    X(playerDead, kept, 26)                                                                       \
    X(respawnPending, set, 0)                                                                     \
    X(deathBurstActive, start, 27)                                                                \
    X(deathBurstTimer, set, 14)                                                                   \
    X(playerDebris, set, 0)                                                                       \
    X(restartCount, set, 16)                                                                      \
    /* the hero's placement */                                                                    \
    X(heroWalkPhase, kept, 0)                                                                     \
    X(muzzleFlashFade, kept, 0)                                                                   \
    X(gunBob, kept, 0)                                                                            \
    X(heroSmoothX, set, 0)                                                                        \
    X(heroSmoothY, kept, 0)                                                                       \
    X(heroDrawX, set, 3)                                                                          \
    X(heroDrawY, kept, 4)                                                                         \
    X(heroYOffset, kept, 0)                                                                       \
    /* the weapons: set = freeAllShots, deactivateAllSparks, clearHomingMissiles */              \
    X(shots, set, 33)                                                                             \
    X(sparks, set, 34)                                                                            \
    X(fireCooldown, kept, 0)                                                                      \
    X(lastLaserMs, kept, 0)                                                                       \
    X(lastBulletMs, kept, 0)                                                                      \
    X(laserSpeed, kept, 0)                                                                        \
    X(muzzleFlashFrames, kept, 28)                                                                \
    X(muzzleFlashKind, kept, 0)                                                                   \
    X(muzzleFlashAlpha, kept, 0)                                                                  \
    X(muzzleFlashY, kept, 29)                                                                     \
    X(muzzleFlashFacing, kept, 0)                                                                 \
    X(missiles, set, 35)                                                                          \
    X(missileSparks, set, 0)                                                                      \
    X(headingDx, kept, 0)                                                                         \
    X(headingDy, kept, 0)                                                                         \
    X(heading, kept, 0)                                                                           \
    X(nukeRadius, start, 30)                                                                      \
    X(nukeCentreX, kept, 31)                                                                      \
    X(nukeCentreY, kept, 32)                                                                      \
    /* the orbs' glow tables: set = resetEnemies */                                               \
    X(orbSinTable, set, 0)                                                                        \
    X(orbCosTable, set, 0)                                                                        \
    X(orbGlowX, set, 0)                                                                           \
    X(orbGlowY, set, 0)                                                                           \
    X(orbGlowScale, set, 0)                                                                       \
    /* the background flyers, laid out by the first restart's asset load */                       \
    X(cloudX, kept, 0)                                                                            \
    X(cloudY, kept, 0)                                                                            \
    X(cloudZ, kept, 0)                                                                            \
    X(cloudDirection, kept, 0)                                                                    \
    X(cloudSpeed, kept, 0)                                                                        \
    /* the scene's switches and the shadow box scales */                                          \
    X(backgroundPropsEnabled, kept, 0)                                                            \
    X(debugOverlay, start, 0)                                                                     \
    X(sfbg, kept, 0)                                                                              \
    X(sfzbg, kept, 0)                                                                             \
    X(sf, kept, 0)                                                                                \
    X(sfz, kept, 0)                                                                               \
    X(xsc, start, 0)                                                                              \
    X(ysc, start, 0)                                                                              \
    X(zsc, start, 0)                                                                              \
    /* the editor */                                                                              \
    X(cursorX, kept, 20)                                                                          \
    X(cursorY, kept, 21)                                                                          \
    X(cursorWidth, kept, 0)                                                                       \
    X(cursorHeight, kept, 0)                                                                      \
    X(selectedBoxType, kept, 0)                                                                   \
    X(selectedMeshId, kept, 0)                                                                    \
    X(selectedEnemyType, kept, 0)                                                                 \
    X(paletteMode, kept, 22)                                                                      \
    X(paletteCount, kept, 23)                                                                     \
    /* the lights the game flashes and moves */                                                   \
    X(lightTable.enabled, kept, 0)                                                                \
    X(lightTable.position, kept, 0)                                                               \
    X(lightTable.invRadius, kept, 0)                                                              \
    X(lightTable.flashActive, kept, 0)                                                            \
    X(lightTable.flashStartMs, kept, 0)                                                           \
    /* the frame routine's values the game reads and writes */                                    \
    X(keyboardState, kept, 0)                                                                     \
    X(sceneStartMs, kept, 0)                                                                      \
    X(timelineT, kept, 0)                                                                         \
    X(shadowDebugView, kept, 0)                                                                   \
    X(gameFirstFrame, kept, 0)                                                                    \
    X(screenshotRequested, kept, 0)                                                               \
    X(consoleVisible, start, 0)

// The game's mutable globals that are not its state, and why. The check over the built game
// objects accepts these names (a file-local global by its bare name, a function's static as
// "function()::name").
struct OutsideStateGlobal {
    // The global's name as the check over the built objects reports it. A file-local global takes
    // its bare name. A function's static takes the function's signature and the static's name, as
    // in runGameView(bool)::effects or gameFrame()::enemies. Renaming a global, or changing the
    // signature of the function that holds a static, changes the name this entry must carry.
    const char* name;
    // One of the OUTSIDE_ reason macros below, or a sentence of its own where none fits.
    // startBytes has such a sentence: it holds the rows' values taken before main, the bytes
    // putRowsAtStart copies from, and nothing writes it after its initialisation.
    const char* reason;
};

// Reasons.
#define OUTSIDE_RESOURCE "a GL name, model or loaded-once flag: differs between runs, not the game"
// For buffers and temporaries whose contents do not outlive one call. Examples are the rotation
// inputs and outputs rotateAngleA to rotateOutY, the held rectangles heldX to heldHeight, the cell
// lists enemyCells and boxCells, and the function statics runGameView(bool)::effects and
// gameFrame()::enemies. Each call writes these before reading them, so leaving them out of the
// hash and the restart changes no result. A value that some call reads before writing does not fit
// this reason.
#define OUTSIDE_SCRATCH "rewritten before every read within one call: holds nothing between calls"
// For tables rebuilt from values that are already hashed, such as missileSinTable, missileCosTable
// and enemyDraws; their contents follow from those rows. The orb tables, orbSinTable to
// orbGlowScale, are the contrast: they are rows of GAME_STATE_TABLE, tagged set and written by
// resetEnemies.
#define OUTSIDE_CACHE "derived from state that is hashed; rebuilt when that changes"
// For values each frame's drawing writes before reading them, such as the 2D batch buffers,
// drawColour, lastX, lastY, lastAngle and layer. Two flags in restart.cpp carry this reason.
// screenTargetsCleared makes restartGame clear the four screen targets and framebuffer 0 only once
// across restarts with no drawing between them. deathBurstAges, while false, keeps
// updateDeathBurst from moving the particles or running down deathBurstTimer, so the wipe's second
// view draws the burst without aging it.
#define OUTSIDE_DRAWING "drawing state: written by each frame's drawing before it reads it"
// For switches and counters written only by tools and tests, such as batching2D, draw2DStats,
// separationSkipsPairs and worldStepObserver.
#define OUTSIDE_TOOLING "set by tools and tests only; the game never writes it"
// For the editor's session: its saved level and palette views and cursors, the grid size and
// snapping, the step sizes and the pending flyer and lift picks. Other editor values are rows
// instead: editorMode, editorRequest, cursorX to paletteCount and the selected types.
// editorRequest is tagged start, so a restart drops a pending request, while putRowsAtStart never
// touches these session values.
#define OUTSIDE_EDITOR "the editor's session (grid, saved views, pending picks): not world state"
// For the bookkeeping of game/level_file.cpp: the folder, refused files, edit counts beside their
// saved counts, failures, held edits and keptBeforeRun.
#define OUTSIDE_FILES "the level files' bookkeeping (folder, refusals, edit counts, kept files)"

// Grouped under comments that name the source files each block comes from. Being inline constexpr,
// this single array is shared by every file that includes the header and can be read at compile
// time. OUTSIDE_RESOURCE covers GL names, models and loaded-once flags. Among them are
// shadowTestModels, the three slots drawShadowTestModels draws from, and nukeTexturesLoaded.
inline constexpr OutsideStateGlobal GAME_STATE_OUTSIDE[] = {
    // game/game_resources.cpp, game/hud.cpp, game/nuke.cpp, game/shadowed_test_scenes.cpp
    {"backgroundDepthProgram", OUTSIDE_RESOURCE},
    {"backgroundModelsOpaque", OUTSIDE_RESOURCE},
    {"backgroundScene", OUTSIDE_RESOURCE},
    {"clouds1Texture", OUTSIDE_RESOURCE},
    {"clouds2Texture", OUTSIDE_RESOURCE},
    {"cloudsMaskTexture", OUTSIDE_RESOURCE},
    {"cloudsProgram", OUTSIDE_RESOURCE},
    {"cloudsUniforms", OUTSIDE_RESOURCE},
    {"enemyModels", OUTSIDE_RESOURCE},
    {"explosionParticleTexture", OUTSIDE_RESOURCE},
    {"explosionProgram", OUTSIDE_RESOURCE},
    {"explosionRampSmallTexture", OUTSIDE_RESOURCE},
    {"explosionRampTexture", OUTSIDE_RESOURCE},
    {"explosionUniforms", OUTSIDE_RESOURCE},
    {"flyerModel", OUTSIDE_RESOURCE},
    {"gameWhitePixelTexture", OUTSIDE_RESOURCE},
    {"heroDepthProgram", OUTSIDE_RESOURCE},
    {"heroLitProgram", OUTSIDE_RESOURCE},
    {"heroModel", OUTSIDE_RESOURCE},
    {"homingTexture", OUTSIDE_RESOURCE},
    {"homingTrailTexture", OUTSIDE_RESOURCE},
    {"laserTexture", OUTSIDE_RESOURCE},
    {"muzzleFlashTextures", OUTSIDE_RESOURCE},
    {"orbModels", OUTSIDE_RESOURCE},
    {"orbParticleTexture", OUTSIDE_RESOURCE},
    {"orbRampTextures", OUTSIDE_RESOURCE},
    {"spareLitProgram", OUTSIDE_RESOURCE},
    {"sparkTexture", OUTSIDE_RESOURCE},
    {"tileDepthProgram", OUTSIDE_RESOURCE},
    {"tileLitProgram", OUTSIDE_RESOURCE},
    {"tileModels", OUTSIDE_RESOURCE},
    {"tileModelsOpaque", OUTSIDE_RESOURCE},
    {"hudBarTexture", OUTSIDE_RESOURCE},
    {"hudDigitsTexture", OUTSIDE_RESOURCE},
    {"hudLaserAmmoTexture", OUTSIDE_RESOURCE},
    {"hudText", OUTSIDE_RESOURCE},
    {"hudWeaponTextures", OUTSIDE_RESOURCE},
    {"nukePaintTexture", OUTSIDE_RESOURCE},
    {"nukePaintFxTexture", OUTSIDE_RESOURCE},
    {"nukeTexturesLoaded", OUTSIDE_RESOURCE},
    {"shadowTestModels", OUTSIDE_RESOURCE},
    {"floorProfileId", OUTSIDE_RESOURCE},
    {"ceilingProfileId", OUTSIDE_RESOURCE},
    // game/draw_2d.cpp, game/editor_overlay.cpp
    {"batchArray", OUTSIDE_DRAWING},
    {"batchStore", OUTSIDE_DRAWING},
    {"batchBuffer", OUTSIDE_DRAWING},
    {"batchBufferFresh", OUTSIDE_DRAWING},
    {"spriteProgram", OUTSIDE_RESOURCE},
    {"spriteProgramState", OUTSIDE_RESOURCE},
    {"drawColour", OUTSIDE_DRAWING},
    {"lastX", OUTSIDE_DRAWING},
    {"lastY", OUTSIDE_DRAWING},
    {"lastAngle", OUTSIDE_DRAWING},
    {"layer", OUTSIDE_DRAWING},
    {"heldBatch", OUTSIDE_DRAWING},
    {"openBatch", OUTSIDE_DRAWING},
    {"batching2D", OUTSIDE_TOOLING},
    {"draw2DStats", OUTSIDE_TOOLING},
    {"opaqueRuns", OUTSIDE_SCRATCH},
    // game/enemies.cpp, game/missiles.cpp, game/orb_glow.cpp, game/orb_tables.cpp
    {"enemyDraws", OUTSIDE_CACHE},
    {"enemyCells", OUTSIDE_SCRATCH},
    {"boxCells", OUTSIDE_SCRATCH},
    {"boxesAroundEnemy", OUTSIDE_SCRATCH},
    {"boxesAroundProbes", OUTSIDE_SCRATCH},
    {"heldCount", OUTSIDE_SCRATCH},
    {"heldX", OUTSIDE_SCRATCH},
    {"heldY", OUTSIDE_SCRATCH},
    {"heldWidth", OUTSIDE_SCRATCH},
    {"heldHeight", OUTSIDE_SCRATCH},
    {"suspects", OUTSIDE_SCRATCH},
    {"separationSkipsPairs", OUTSIDE_TOOLING},
    {"missileSinTable", OUTSIDE_CACHE},
    {"missileCosTable", OUTSIDE_CACHE},
    {"rotateAngleA", OUTSIDE_SCRATCH},
    {"rotateAngleB", OUTSIDE_SCRATCH},
    {"rotateAngleC", OUTSIDE_SCRATCH},
    {"rotateInX", OUTSIDE_SCRATCH},
    {"rotateInY", OUTSIDE_SCRATCH},
    {"rotateInZ", OUTSIDE_SCRATCH},
    {"rotateOutX", OUTSIDE_SCRATCH},
    {"rotateOutY", OUTSIDE_SCRATCH},
    {"enemyFrame", OUTSIDE_DRAWING},
    {"enemyGlowPhase", OUTSIDE_DRAWING},
    {"orbVector", OUTSIDE_SCRATCH},
    // game/game_frame.cpp, game/restart.cpp
    {"worldStepObserver", OUTSIDE_TOOLING},
    {"startBytes", "the rows' values at program start, taken once before main"},
    {"deathBurstAges", OUTSIDE_DRAWING},
    {"screenTargetsCleared", OUTSIDE_DRAWING},
    {"runGameView(bool)::effects", OUTSIDE_SCRATCH},
    {"gameFrame()::enemies", OUTSIDE_SCRATCH},
    // game/editor.cpp
    {"levelCameraX", OUTSIDE_EDITOR},
    {"levelCameraY", OUTSIDE_EDITOR},
    {"levelCursorX", OUTSIDE_EDITOR},
    {"levelCursorY", OUTSIDE_EDITOR},
    {"paletteCameraX", OUTSIDE_EDITOR},
    {"paletteCameraY", OUTSIDE_EDITOR},
    {"paletteCursorX", OUTSIDE_EDITOR},
    {"paletteCursorY", OUTSIDE_EDITOR},
    {"flyerDestinationPending", OUTSIDE_EDITOR},
    {"liftDestinationPending", OUTSIDE_EDITOR},
    {"frameStepX", OUTSIDE_EDITOR},
    {"frameStepY", OUTSIDE_EDITOR},
    {"stepX", OUTSIDE_EDITOR},
    {"stepY", OUTSIDE_EDITOR},
    {"gridSizeX", OUTSIDE_EDITOR},
    {"gridSizeY", OUTSIDE_EDITOR},
    {"snapToGrid", OUTSIDE_EDITOR},
    {"savedCameraX", OUTSIDE_EDITOR},
    {"savedCameraY", OUTSIDE_EDITOR},
    {"startCursorX", OUTSIDE_EDITOR},
    {"startCursorY", OUTSIDE_EDITOR},
    // game/level_file.cpp
    {"levelFolder", OUTSIDE_FILES},
    {"refusedFiles", OUTSIDE_FILES},
    {"levelEditCount", OUTSIDE_FILES},
    {"paletteEditCount", OUTSIDE_FILES},
    {"levelSavedEditCount", OUTSIDE_FILES},
    {"paletteSavedEditCount", OUTSIDE_FILES},
    {"levelFileFailures", OUTSIDE_FILES},
    {"heldLevelEdits", OUTSIDE_FILES},
    {"heldPaletteEdits", OUTSIDE_FILES},
    {"keptBeforeRun", OUTSIDE_FILES},
};

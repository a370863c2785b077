// drawGameEffects, the 2D effect layer of a game frame, drawn into screen target 1: sparks, shots,
// enemy overlays, missiles, the health bar, the muzzle flash, the death burst and the debug
// outlines. advanceGameEffects makes the layer's state changes of one frame, with or without a
// picture; the draw reads what it recorded.
#pragma once

#include "game/draw_2d.h"         // ExplosionSprite2D
#include "game/enemy_overlays.h"  // EnemyOverlayView, DotBarDraw
#include "game/missiles.h"        // MissileView
#include "game/nuke.h"            // NukeRingsDraw
#include "game/weapons.h"         // MuzzleFlashDraw

#include <vector>

struct GameEffectsView {
    EnemyOverlayView enemies;
    MissileView missiles;
    DotBarDraw healthBar;
    MuzzleFlashDraw muzzleFlash;
    std::vector<ExplosionSprite2D> deathBurst;
    // The nuke was running when its ring grew: the frame ends through the shockwave composite.
    bool nukeRunning = false;
    NukeRingsDraw nukeRings;
};

// Every state change of the layer and of the nuke's ring, in the order the layer makes them:
// the sparks move and age, ended shots are freed, the enemies' overlays, the missiles' bursts
// and trails, the health bar's timer, the muzzle flash (one random draw), the death burst, then
// the ring grows.
void advanceGameEffects(GameEffectsView& view);
// The layer's pictures as advanceGameEffects left them, its last batch sent (the rings are the
// frame's to draw).
void drawGameEffects(const GameEffectsView& view);

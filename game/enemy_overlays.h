// The enemies' 2D layer: debug outlines, health bars after hits and the debris of dead enemies;
// and the 50 x 5 dot bar shared with the player's health bar. Screen position = level
// position - game camera.
#pragma once

#include "game/draw_2d.h"  // ExplosionSprite2D

#include <cstddef>
#include <vector>

constexpr int DOT_BAR_WIDTH = 50;
constexpr int DOT_BAR_HEIGHT = 5;

// A bar of dots 50 wide and 5 high at screen (x, y): the frame, then the fill for `value` of
// 100; alpha fade^1.2. Only the dots that land on screen are drawn.
void drawDotBar(float value, float x, float y, float fade);
// A dot bar as an update step leaves it for the draw; none when `shown` is false.
struct DotBarDraw {
    bool shown = false;
    float value = 0.0f, x = 0.0f, y = 0.0f, fade = 0.0f;
};
void drawDotBar(const DotBarDraw& bar);

// What drawEnemyOverlays draws of one frame, enemy by enemy in table order: a living enemy's
// outline (with the debug overlay) and health bar, a dead one's debris sprites as they stood
// before the frame moved them.
struct EnemyOverlayView {
    struct Entry {
        int enemy;
        bool alive;
        DotBarDraw bar;
        size_t firstSprite, spriteEnd;  // into debris
    };
    std::vector<Entry> entries;
    std::vector<ExplosionSprite2D> debris;
};
// The overlays' frame: the hit timers count down and the debris of dead enemies moves and
// fades; `view` gets what the draw needs.
void advanceEnemyOverlays(EnemyOverlayView& view);
void drawEnemyOverlays(const EnemyOverlayView& view);

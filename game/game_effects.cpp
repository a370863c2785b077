#include "game/game_effects.h"

#include "game/draw_2d.h"        // flush2D
#include "game/game_camera.h"    // advancePlayerHealthBar, drawPlayerHealthBar, drawPlayerOutline
#include "game/game_scene.h"     // drawBoxOutlines
#include "game/game_state.h"  // heroDrawY, deathBurstTimer, debugOverlay
#include "game/restart.h"        // updateDeathBurst

#include <algorithm>
#include <cmath>

// The hero's drawn height as the bar's whole-unit position (0 for a non-finite height).
static int barHeight(float y)
{
    if (!std::isfinite(y))
        return 0;
    return static_cast<int>(std::clamp(y, -1e9f, 1e9f));
}

void advanceGameEffects(GameEffectsView& view)
{
    updateSparks();
    freeEndingShots();
    advanceEnemyOverlays(view.enemies);
    advanceHomingMissiles(view.missiles);
    view.healthBar = advancePlayerHealthBar(barHeight(heroDrawY));
    view.muzzleFlash = advanceMuzzleFlash();
    view.deathBurst.clear();
    if (deathBurstTimer > 0.0f)
        updateDeathBurst(view.deathBurst);
    view.nukeRunning = nukeRadius > 0.0f;
    view.nukeRings = view.nukeRunning ? updateNukeShockwave() : NukeRingsDraw{};
}

void drawGameEffects(const GameEffectsView& view)
{
    drawSparks();
    drawShots();
    drawEnemyOverlays(view.enemies);
    drawHomingMissiles(view.missiles);
    drawPlayerHealthBar(view.healthBar);
    drawMuzzleFlash(view.muzzleFlash);
    for (const ExplosionSprite2D& sprite : view.deathBurst)
        drawExplosionSprite(sprite);
    if (debugOverlay) {
        drawBoxOutlines();
        drawPlayerOutline();
    }
    flush2D();  // the layer's last batch, before the frame's composite reads the target
}

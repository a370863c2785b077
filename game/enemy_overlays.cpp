// The enemies' 2D layer (see enemy_overlays.h). Its update step runs the per-frame state the
// layer owns: the hit timers count down there and the debris of dead enemies moves and fades.
#include "game/enemy_overlays.h"

#include "game/draw_2d.h"
#include "game/enemies.h"
#include "game/game_state.h"  // gameCameraX, gameCameraY, frameStepFactor, debugOverlay, ...

#include <algorithm>
#include <cmath>

namespace {

// 1000 / 60 ms: at substepFactor 1 a hit timer loses one 60 Hz frame per update.
constexpr float FRAME_MS = 16.666666666666668f;
// The bar fades linearly over a hit timer's last 100 ms: 50 ms left gives fade 0.5, drawn at alpha
// 0.5^1.2.
constexpr float BAR_FADE_TIME = 100.0f;
// Distance from the enemy's y + height edge to the bar's y.
constexpr float BAR_GAP = 10.0f;

// The whole steps c = 0, 1, ... below `count` whose dot at screen `start` + c can land on the
// screen of extent `limit`: [first, end).
void visibleSteps(float start, float count, float limit, int& first, int& end)
{
    first = 0;
    end = 0;
    // The range stays empty for a non-finite start or a count that is not above zero, NaN
    // included.
    if (!std::isfinite(start) || !(count > 0.0f))
        return;
    // lo skips steps whose dot, even with DOT_SIZE, lies wholly before 0; hi stops at ceil(count),
    // so count 2.5 gives steps 0, 1, 2, and at the far edge. With limit 100, start 80 and count
    // 50: hi = min(50, ceil(21)) = 21 and lo = 0, so steps 0 to 20.
    const double lo = std::max(0.0, std::floor(-static_cast<double>(DOT_SIZE) - 1.0 - start));
    const double hi = std::min(std::ceil(static_cast<double>(count)), std::ceil(limit + 1.0 - static_cast<double>(start)));
    if (hi <= lo)
        return;
    first = static_cast<int>(lo);
    end = static_cast<int>(hi);
}

void drawOutline(int e)
{
    const int type = enemyTable.type[e];
    // Walkers magenta, jumpers pink, every other type green.
    if (type == ENEMY_WALKER)
        setDrawColor(1.0f, 0.0f, 1.0f, 1.0f);
    else if (type == ENEMY_JUMPER)
        setDrawColor(1.0f, 0.5f, 0.5f, 1.0f);
    else
        setDrawColor(0.5f, 1.0f, 0.5f, 1.0f);
    const float x = enemyTable.x[e] - gameCameraX;
    const float y = enemyTable.y[e] - gameCameraY;
    const float w = enemyTable.width[e];
    const float h = enemyTable.height[e];
    int first, end;
    visibleSteps(x, w, SCREEN_W, first, end);
    for (int c = first; c < end; ++c) {
        drawDot(x + static_cast<float>(c), y + 1.0f);
        drawDot(x + static_cast<float>(c), y + h + 1.0f);
    }
    // The side columns start at y + 1 so they line up with the rows, which are also drawn one unit
    // up.
    visibleSteps(y + 1.0f, h, SCREEN_H, first, end);
    for (int r = first; r < end; ++r) {
        drawDot(x, y + static_cast<float>(r) + 1.0f);
        drawDot(x + w, y + static_cast<float>(r) + 1.0f);
    }
}

// Each particle is drawn where it stands before it moves.
void advanceDebris(int e, std::vector<ExplosionSprite2D>& sprites)
{
    // The debris centre is the enemy box's centre in screen space, taken once per call.
    const float cx = enemyTable.x[e] + enemyTable.width[e] * 0.5f - gameCameraX;
    const float cy = enemyTable.y[e] + enemyTable.height[e] * 0.5f - gameCameraY;
    const bool orb = enemyTable.type[e] == ENEMY_ORB;
    const float f = frameStepFactor;
    for (int k = 0; k < DEBRIS_PER_ENEMY; ++k) {
        const int p = DEBRIS_PER_ENEMY * e + k;
        // Orbs get no debris sprites, yet their maxHealth still counts down below.
        if (!(enemyDebris.life[p] > 0.0f) || orb)
            continue;
        // Alpha is life / 100 and the radius half the size; pushed before the move, so the draw
        // shows the previous position.
        sprites.push_back({cx + enemyDebris.offsetX[p], cy + enemyDebris.offsetY[p], enemyDebris.size[p] * 0.5f,
            enemyDebris.life[p] / 100.0f, enemyDebris.kind[p] != 0.0f, enemyDebris.rampSelect[p]});
        enemyDebris.offsetX[p] += enemyDebris.velocityX[p] * f;
        enemyDebris.offsetY[p] += enemyDebris.velocityY[p] * f;
        enemyDebris.life[p] -= 10.0f * f;
        // Kind 0 grows by growth while growth drops by 10 f each call, so it swells then shrinks,
        // floored at size 0; other kinds fall as velocityY drops by 10 f.
        if (enemyDebris.kind[p] == 0.0f) {
            const float size = enemyDebris.size[p] + enemyDebris.growth[p];
            enemyDebris.size[p] = size < 0.0f ? 0.0f : size;
            enemyDebris.growth[p] -= 10.0f * f;
        } else {
            enemyDebris.velocityY[p] -= 10.0f * f;
        }
    }
    // maxHealth serves as the dead enemy's debris clock: once it is not above 0,
    // advanceEnemyOverlays gives the enemy no entry.
    enemyTable.maxHealth[e] -= 10.0f * f;
}

}  // namespace

void drawDotBar(float value, float x, float y, float fade)
{
    // Fade is clamped at 0 before the power, since pow of a negative base with exponent 1.2 gives
    // NaN; a timer run past zero gives alpha 0.
    setDrawColor(1.0f, 1.0f, 1.0f, std::pow(std::max(fade, 0.0f), 1.2f));
    int first, end;
    visibleSteps(x, static_cast<float>(DOT_BAR_WIDTH), SCREEN_W, first, end);
    for (int c = first; c < end; ++c) {
        drawDot(x + static_cast<float>(c), y);
        drawDot(x + static_cast<float>(c), y + DOT_BAR_HEIGHT);
    }
    // The side columns are not clipped; each always draws its 5 dots.
    for (int r = 0; r < DOT_BAR_HEIGHT; ++r) {
        drawDot(x, y + static_cast<float>(r));
        drawDot(x + DOT_BAR_WIDTH, y + static_cast<float>(r));
    }
    // The fill is value * 50 / 100 columns: value 40 fills columns 0 to 19, and value 0 or less
    // fills none.
    visibleSteps(x, value * DOT_BAR_WIDTH / 100.0f, SCREEN_W, first, end);
    for (int c = first; c < end; ++c)
        for (int r = 0; r < DOT_BAR_HEIGHT; ++r)
            drawDot(x + static_cast<float>(c), y + static_cast<float>(r));
}

void drawDotBar(const DotBarDraw& bar)
{
    if (bar.shown)
        drawDotBar(bar.value, bar.x, bar.y, bar.fade);
}

void advanceEnemyOverlays(EnemyOverlayView& view)
{
    view.entries.clear();
    view.debris.clear();
    // Indices run from 1 through enemyCount inclusive.
    for (int e = 1; e <= enemyCount; ++e) {
        // firstSprite and spriteEnd both start at the current debris size, so an entry without
        // debris draws no sprites.
        EnemyOverlayView::Entry entry{e, enemyTable.health[e] > 0.0f, DotBarDraw{}, view.debris.size(), view.debris.size()};
        if (entry.alive) {
            if (enemyTable.hitTimer[e] > 0.0f) {
                // The timer drops first and the bar uses the new value; one that crosses zero this
                // frame gives a negative fade, drawn at alpha 0, and no bar is built once the
                // timer is at or below 0.
                enemyTable.hitTimer[e] -= FRAME_MS * substepFactor;
                const float fade = enemyTable.hitTimer[e] >= BAR_FADE_TIME ? 1.0f : enemyTable.hitTimer[e] / BAR_FADE_TIME;
                entry.bar = DotBarDraw{true, enemyTable.health[e], enemyTable.x[e] - gameCameraX,
                    enemyTable.y[e] + enemyTable.height[e] - gameCameraY + BAR_GAP, fade};
            }
        } else if (enemyTable.maxHealth[e] > 0.0f) {
            advanceDebris(e, view.debris);
            entry.spriteEnd = view.debris.size();
        } else {
            // A dead enemy whose debris clock has run out gets no entry.
            continue;
        }
        view.entries.push_back(entry);
    }
}

void drawEnemyOverlays(const EnemyOverlayView& view)
{
    for (const EnemyOverlayView::Entry& entry : view.entries) {
        // The outline appears only for living enemies with debugOverlay on; a dead entry's bar is
        // the default and is not shown.
        if (entry.alive && debugOverlay)
            drawOutline(entry.enemy);
        drawDotBar(entry.bar);
        for (size_t k = entry.firstSprite; k < entry.spriteEnd; ++k)
            drawExplosionSprite(view.debris[k]);
    }
}

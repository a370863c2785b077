/*
 * Resolves one pass of the player's rectangle against the level's boxes, then enemy contact and
 * the level's bounds. resolvePlayerCollisions snapshots the rectangle and walks the overlapping
 * boxes forwards or backwards. Each box writes a corrected position into resolvedX and resolvedY
 * and resets the jump state, and the player moves only after the walk. The edge tests read the
 * live position, which the walk leaves as it was.
 */
#include "game/collision.h"

#include "core/sound.h"
#include "game/boxes.h"
#include "game/enemies.h"
#include "game/flash_light.h"
#include "game/game_state.h"  // playerX, playerWidth, playerY, playerHeight, standingBoxIndex, ...
#include "game/line_walks.h"

#include <algorithm>
#include <cmath>

// A landing or bump leaves this much room to the box's side edges before it counts.
static constexpr float EDGE_MARGIN = 2.0f;
static constexpr float ENEMY_CONTACT_DAMAGE = 30.0f;
static constexpr float HEALTH_BAR_SHOW_MS = 300.0f;

namespace {

// The player's rectangle as it stood at the start of the pass.
struct PlayerRect {
    // Edges with y upward: b is playerY, t is playerY + playerHeight.
    float l, r, b, t;
};

PlayerRect currentPlayerRect()
{
    return {playerX, playerX + playerWidth, playerY, playerY + playerHeight};
}

float boxRight(int i)
{
    return boxTable.x[i] + boxTable.width[i];
}

float boxTop(int i)
{
    return boxTable.y[i] + boxTable.height[i];
}

// The box's size minus what sticks out below lo and above hi: a box from 10 of size 20 against a
// span from 20 to 50 gives 20 - 10 - 0 = 10.
float overlapLength(float lo, float hi, float boxLo, float boxSize)
{
    const float boxHi = boxLo + boxSize;
    return boxSize - std::max(0.0f, lo - boxLo) - std::max(0.0f, boxHi - hi);
}

void land(int i, float y)
{
    // The first box the pass lands on keeps the standing index; the pass cleared it to 0.
    if (standingBoxIndex == 0)
        standingBoxIndex = i;
    resolvedY = y;
    jumpLatch = 0;
    jumpCount = 0;
    playerAirborne = 0;
}

void startFallFrom(float y)
{
    resolvedY = y;
    jumpStartY = y - 1.0f;
    jumpSpeed = 0.0f;
    jumpTimeStart = 0.0f;
    jumpTime = 0.0f;
    playerAirborne = 1;
}

// Standard boxes and lifts. Inside an overlapping box the contact tests say exactly what the
// rule asks (the overlap already holds their other halves).
void collideSolidBox(int i, const PlayerRect& p)
{
    const float ovw = overlapLength(p.l, p.r, boxTable.x[i], boxTable.width[i]);
    const float ovh = overlapLength(p.b, p.t, boxTable.y[i], boxTable.height[i]);
    if (p.l < boxRight(i) - EDGE_MARGIN) {
        if (playerHeadInBox(i)) {
            if (standingBoxIndex == 0)
                standingBoxIndex = i;
            // A wider than tall overlap at the head is a bump from below: the player is set under
            // the box and falls; a taller one only advances the jump time.
            if (ovw >= ovh) {
                startFallFrom(boxTable.y[i] - playerHeight);
                playerMoving = 1;
            } else {
                jumpTime += 0.1f * substepFactor;
                playerAirborne = 1;
            }
        }
        // For a box at 100, 0, 50 by 40 and a 20 by 40 player at 120, 35, ovw is 20 and ovh 5, so
        // the player lands at 40 - groundSink.
        if (playerFeetInBox(i) && ovw >= ovh)
            land(i, boxTop(i) - groundSink);
    }
    // A taller than wide overlap is a side contact, pushed one unit clear; with both edges inside,
    // the right edge's push, set last, wins.
    if (ovh > ovw) {
        bool pushed = false;
        if (playerLeftEdgeInBox(i)) {
            resolvedX = boxRight(i) + 1.0f;
            pushed = true;
        }
        if (playerRightEdgeInBox(i)) {
            resolvedX = boxTable.x[i] - playerWidth - 1.0f;
            pushed = true;
        }
        if (pushed)
            playerMoving = 1;
    }
}

// Bottom slopes: the player's head met the diagonal.
void bumpUnderSlope(float ys, float xs)
{
    resolvedX = xs;
    resolvedY = ys - playerHeight;
    jumpStartY = resolvedY - 1.0f;
    jumpSpeed = 0.0f;
    jumpTimeStart = 0.0f;
    jumpTime = 0.0f;
    stepDx = 0.0f;
    playerAirborne = 1;
}

// Returns false when the pass ends here (the player is clear of the box's solid part).
bool collideShapedBox(int i, const PlayerRect& p)
{
    const float bl = boxTable.x[i], br = boxRight(i), bb = boxTable.y[i], bt = boxTop(i);
    switch (boxTable.type[i]) {
    case BOX_LEFT_SLOPE: {
        const float ys = traceSlopeLine(bl, bt, br, bb, resolvedX);
        // Feet above the line: the player is clear, and the walk stops without testing the later
        // boxes.
        if (p.b > ys)
            return false;
        land(i, ys);
        return true;
    }
    case BOX_RIGHT_SLOPE: {
        const float ys = traceSlopeLine(bl, bb, br, bt, resolvedX + playerWidth);
        if (p.b > ys)
            return false;
        land(i, ys);
        return true;
    }
    case BOX_BOTTOM_LEFT_SLOPE: {
        const float ys = traceSlopeLine(bl, bt, br, bb, p.r);
        if (p.t < ys)
            return false;
        const float xs = xAtHeightFalling(bl, bt, br, bb, ys);
        bumpUnderSlope(ys, xs - playerWidth + 10.0f - 2.0f - stepDx);
        return true;
    }
    case BOX_BOTTOM_RIGHT_SLOPE: {
        const float ys = traceSlopeLine(bl, bb, br, bt, resolvedX);
        if (p.t < ys)
            return false;
        const float xs = xAtHeightRising(bl, bb, br, bt, ys);
        bumpUnderSlope(ys, xs + 2.0f - stepDx);
        return true;
    }
    case BOX_HEIGHTMAP_FLOOR: {
        // A left edge still at prevPlayerX clears playerMoving.
        if (p.l == prevPlayerX)
            playerMoving = 0;
        const float ys = heightmapFloorTop(i, resolvedX, playerWidth, floorProfileId);
        if (ys < p.b)
            return false;
        land(i, ys);
        return true;
    }
    case BOX_HEIGHTMAP_CEILING: {
        const float ys = heightmapCeilingBottom(i, resolvedX, playerWidth, ceilingProfileId);
        if (p.t < ys)
            return false;
        resolvedY = ys - playerHeight;
        jumpStartY = ys - playerHeight - 1.0f;
        jumpSpeed = 0.0f;
        jumpTimeStart = 0.0f;
        jumpTime = 0.0f;
        playerAirborne = 1;
        return true;
    }
    // Every other type is solid, and the walk always goes on after it.
    default:
        collideSolidBox(i, p);
        return true;
    }
}

bool enemyTouchesPlayer(int e)
{
    const EnemyTable& t = enemyTable;
    return t.x[e] < playerX + playerWidth && t.x[e] + t.width[e] > playerX && t.y[e] < playerY + playerHeight &&
           t.y[e] + t.height[e] > playerY;
}

// Slots above enemyCount are not enemies of this level and never touch the player.
void touchEnemies()
{
    // enemyCount is the last slot in use, capped at the table's last index so the inclusive loop
    // stays inside it.
    const int last = std::min(enemyCount, ENEMY_CAPACITY - 1);
    for (int e = 0; e <= last; ++e) {
        // The negated test also skips a health that is not a number.
        if (!(enemyTable.health[e] > 0.0f) || !enemyTouchesPlayer(e))
            continue;
        switch (enemyTable.type[e]) {
        case ENEMY_FLYER:
            playerHealth = 0.0f;
            break;
        case ENEMY_ORB:
            // An orb counts once: its health becomes the collected mark, which fails this test
            // afterwards.
            if (enemyTable.health[e] < ORB_COLLECTED_HEALTH) {
                playSound(SOUND_ORB);
                orbsLeft -= 1;
                if (orbsLeft <= 0)
                    playSound(SOUND_DONE);
                enemyTable.health[e] = ORB_COLLECTED_HEALTH;
            }
            break;
        default:
            playSound(SOUND_EXPLOSION);
            playerHealth -= ENEMY_CONTACT_DAMAGE;
            enemyTable.health[e] = 0.0f;
            spawnFlashLight(e);
            if (playerHealth > 0.0f)
                healthBarTimer = HEALTH_BAR_SHOW_MS;
            // The score adds as float and truncates: a value of 12.7 on a score of 100 gives 112.
            playerScore = static_cast<int32_t>(static_cast<float>(playerScore) + enemyTable.scoreValue[e]);
            break;
        }
    }
}

}  // namespace

void resolvePlayerCollisions(int order)
{
    if (playerHealth <= 0.0f)
        return;
    resolvedX = playerX;
    // Zero stands for no height set: playerY changes only if a box wrote a non-zero resolvedY.
    resolvedY = 0.0f;
    standingBoxIndex = 0;
    const PlayerRect p = currentPlayerRect();
    for (int n = 1; n <= boxCount; ++n) {
        // order 0 walks boxes 1 to boxCount, any other value walks them back; boxes count from 1.
        const int i = order == 0 ? n : boxCount + 1 - n;
        if (!boxOverlapsRect(i, p.l, p.b, p.r - p.l, p.t - p.b))
            continue;
        if (!collideShapedBox(i, p))
            break;
    }
    if (resolvedX != 0.0f)
        playerX = resolvedX;
    if (resolvedY != 0.0f)
        playerY = resolvedY;
    // Enemy contact sees the corrected position; the clamps keep x within 0 to LEVEL_WIDTH -
    // playerWidth and y at 0 or more.
    touchEnemies();
    playerX = std::max(playerX, 0.0f);
    playerX = std::min(playerX, LEVEL_WIDTH - playerWidth);
    playerY = std::max(playerY, 0.0f);
}

bool playerHeadInBox(int i)
{
    const PlayerRect p = currentPlayerRect();
    return boxRight(i) - EDGE_MARGIN > p.l && p.r > boxTable.x[i] + EDGE_MARGIN && p.t > boxTable.y[i] && p.t < boxTop(i);
}

bool playerFeetInBox(int i)
{
    const PlayerRect p = currentPlayerRect();
    return boxRight(i) - EDGE_MARGIN > p.l && p.r > boxTable.x[i] + EDGE_MARGIN && boxTop(i) > p.b && boxTable.y[i] < p.b;
}

bool playerRightEdgeInBox(int i)
{
    const PlayerRect p = currentPlayerRect();
    // Strict comparisons: an edge lying exactly on a box side is not inside.
    return boxTop(i) > p.b && boxTable.y[i] < p.t && boxTable.x[i] < p.r && p.r < boxRight(i);
}

bool playerLeftEdgeInBox(int i)
{
    const PlayerRect p = currentPlayerRect();
    return boxTop(i) > p.b && boxTable.y[i] < p.t && boxTable.x[i] < p.l && p.l < boxRight(i);
}

float overlapWidth(int i)
{
    const PlayerRect p = currentPlayerRect();
    const float bl = boxTable.x[i], br = boxRight(i);
    const bool edgeInside = (bl < p.l && p.l < br) || (bl < p.r && p.r < br);
    // With neither edge inside, the player spans the box or misses it, and the full width is
    // returned.
    return edgeInside ? overlapLength(p.l, p.r, bl, boxTable.width[i]) : boxTable.width[i];
}

float overlapHeight(int i)
{
    const PlayerRect p = currentPlayerRect();
    const float bb = boxTable.y[i], bt = boxTop(i);
    const bool edgeInside = (bb < p.b && p.b < bt) || (bb < p.t && p.t < bt);
    return edgeInside ? overlapLength(p.b, p.t, bb, boxTable.height[i]) : boxTable.height[i];
}

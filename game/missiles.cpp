// Homing missiles (see missiles.h). The burst particles are drawn when a missile is fired, in a
// fixed order of crtRand draws that the rest of the game continues.
#include "game/missiles.h"

#include "core/clock.h"
#include "core/sound.h"
#include "game/draw_2d.h"
#include "game/enemies.h"
#include "game/flash_light.h"
#include "game/game_state.h"  // gameCameraX, gameCameraY, substepFactor, playerFacing, ...
#include "game/sparks.h"       // spawnSparks
#include "platform/crt_random.h"

#include <cmath>

// One slot per missile, indexed by m from 0 to MISSILE_COUNT - 1. fireHomingMissile takes the
// first slot whose active flag is not 1, so a slot whose burst is still showing can be fired
// again.
HomingMissile missiles = {};
MissileSpark missileSparks = {};
// Filled by buildMissileSinCosTable: entry n holds the sine or cosine of n / 100 radian, which
// covers 0 to 6.27. rotateVector reads zeros until that call has been made.
static float missileSinTable[MISSILE_TABLE_SIZE] = {};
static float missileCosTable[MISSILE_TABLE_SIZE] = {};
// Working values shared by missileHeading, sideAngleIndex and advanceHomingMissiles.
// missileHeading may negate headingDx and headingDy, so each caller sets both again before every
// call.
float headingDx = 0, headingDy = 0, heading = 0;
// The inputs and outputs of rotateVector. sideOffset sets them for each side point; no other code
// here sets them.
static float rotateInX = 0, rotateInY = 0, rotateInZ = 0;
static int rotateAngleA = 0, rotateAngleB = 0, rotateAngleC = 0;
static float rotateOutX = 0, rotateOutY = 0;

namespace {

// Larger than any distance the search meets, so the first target that qualifies always replaces
// it.
constexpr float BEST_DISTANCE_START = 999999.0f;
constexpr float STEER_DEAD_ZONE = 10.0f;
constexpr float STEER_DECAY = 1.1f;
constexpr float MISSILE_KNOCKBACK = 7.5f;
constexpr float MISSILE_HIT_TIMER = 300.0f;
constexpr float MISSILE_SPRITE_HALF = 16.0f;
constexpr float TRAIL_HALF_WIDTH = 10.0f;
constexpr int TRAIL_POLYLINE = 14;
constexpr float BURST_COLOUR_INDEX = 0.01f;
constexpr float RADIANS_TO_DEGREES = 57.295776f;
constexpr float LINE_SPARK_LIFE_MS = 200.0f;

// Missiles take living enemies that are neither flyers nor orbs. An enemy killed by a hit drops
// out of every later search and count.
bool isMissileTarget(int e)
{
    const int type = enemyTable.type[e];
    return enemyTable.health[e] > 0.0f && type != ENEMY_FLYER && type != ENEMY_ORB;
}

// Wraps any index into 0..627, including negative ones: -5 gives -5 from %, then 623; 700 gives
// 72.
int tableIndex(int n)
{
    n %= MISSILE_TABLE_SIZE;
    return n < 0 ? n + MISSILE_TABLE_SIZE : n;
}

// One axis of the steering: towards the target beyond the dead zone, else slowing down.
float steer(float velocity, float d)
{
    // d is the missile minus the target, so a missile to the right pulls its velocity down. For d
    // = 200, (200 / 100 * 0.05)^1.2 = 0.1^1.2 ≈ 0.063 is taken off on each call.
    if (d > STEER_DEAD_ZONE)
        return velocity - static_cast<float>(std::pow(static_cast<double>(d / 100.0f * 0.05f), static_cast<double>(1.2f)));
    if (d < -STEER_DEAD_ZONE)
        return velocity + static_cast<float>(std::pow(static_cast<double>(-d / 100.0f * 0.05f), static_cast<double>(1.2f)));
    // Within ±10 of the target the speed decays instead: a velocity of 20 becomes 18.18.
    return velocity / STEER_DECAY;
}

float clampSpeed(float v)
{
    // Limits each axis to ±20, so the launch speed of 25 is cut to 20 on the first update.
    return v < -MISSILE_MAX_SPEED ? -MISSILE_MAX_SPEED : (v > MISSILE_MAX_SPEED ? MISSILE_MAX_SPEED : v);
}

// Draws the whole burst at firing time, so the sequence of crtRand calls stays fixed. A smoke
// particle takes 9 draws (including r and the unused one) and a spark takes 7, because a spark
// draws no growth.
void fillBurst(int m)
{
    for (int p = 0; p < MISSILE_BURST_PARTICLES; ++p) {
        const int r = crtRand() % 100;
        // r is 11..99 for smoke, which is 89 of the 100 values, and 0..10 for a spark. Smoke
        // velocity is -19..20, growth 10..19, size 10..25 and offset -9..10.
        if (r > 10) {
            missiles.burstKind[m][p] = 0;
            missiles.burstVelocityX[m][p] = static_cast<float>(20 - crtRand() % 40);
            missiles.burstVelocityY[m][p] = static_cast<float>(20 - crtRand() % 40);
            missiles.burstGrowth[m][p] = static_cast<float>(crtRand() % 10 + 10);
            missiles.burstSize[m][p] = static_cast<float>(crtRand() % 16 + 10);
            missiles.burstOffsetX[m][p] = static_cast<float>(10 - crtRand() % 20);
            missiles.burstOffsetY[m][p] = static_cast<float>(10 - crtRand() % 20);
            crtRand();  // drawn and not used
        } else {
            missiles.burstKind[m][p] = 1;
            // A spark flies faster (-39..40) and is smaller (4..13), and it never grows.
            missiles.burstVelocityX[m][p] = static_cast<float>(40 - crtRand() % 80);
            missiles.burstVelocityY[m][p] = static_cast<float>(40 - crtRand() % 80);
            missiles.burstGrowth[m][p] = 0;
            missiles.burstSize[m][p] = static_cast<float>(crtRand() % 10 + 4);
            missiles.burstOffsetX[m][p] = static_cast<float>(10 - crtRand() % 20);
            missiles.burstOffsetY[m][p] = static_cast<float>(10 - crtRand() % 20);
        }
        // A value from 0.00 to 0.99 that picks the particle's place on the colour ramp.
        missiles.burstRampSelect[m][p] = static_cast<float>(crtRand() % 100) / 100.0f;
    }
}

// Each particle is drawn where it stands before it moves.
void advanceBursts(std::vector<ExplosionSprite2D>& sprites)
{
    for (int m = 0; m < MISSILE_COUNT; ++m) {
        // A burst runs only after its missile has ended: hit is set, and the timer from firing
        // (100) has not yet run down.
        if (missiles.burstTimer[m] <= 0 || !missiles.hit[m])
            continue;
        for (int p = 0; p < MISSILE_BURST_PARTICLES; ++p) {
            // The sprite is pushed before the move, with half the size as its radius, so the frame
            // shows each particle where it stood.
            sprites.push_back({missiles.x[m] + missiles.burstOffsetX[m][p] - gameCameraX,
                missiles.y[m] + missiles.burstOffsetY[m][p] - gameCameraY, missiles.burstSize[m][p] * 0.5f,
                BURST_COLOUR_INDEX, missiles.burstKind[m][p] != 0.0f, missiles.burstRampSelect[m][p]});
            missiles.burstOffsetX[m][p] += missiles.burstVelocityX[m][p] * substepFactor;
            missiles.burstOffsetY[m][p] += missiles.burstVelocityY[m][p] * substepFactor;
            if (missiles.burstKind[m][p] == 0.0f) {
                // Smoke grows by a shrinking growth value and never below size 0. With size 20 and
                // growth 15, the size goes 35, then 40, then 35, as growth falls by 10 per step.
                const float size = missiles.burstSize[m][p] + missiles.burstGrowth[m][p];
                missiles.burstSize[m][p] = size < 0.0f ? 0.0f : size;
                missiles.burstGrowth[m][p] -= 10.0f * substepFactor;
            } else {
                // A spark's vertical velocity falls by 10 per substep, which bends its path.
                missiles.burstVelocityY[m][p] -= 10.0f * substepFactor;
            }
        }
        // At substepFactor 1 the timer goes 100, 90, … 0, so the burst is drawn on ten frames. The
        // conversion truncates toward zero.
        missiles.burstTimer[m] = static_cast<int32_t>(static_cast<float>(missiles.burstTimer[m]) - 10.0f * substepFactor);
        if (missiles.burstTimer[m] < 0)
            missiles.hit[m] = 0;
    }
}

// Angle index (1/100 radian) of the ribbon's side at the direction (dx, dy).
int sideAngleIndex(float dx, float dy)
{
    headingDx = dx;
    headingDy = dy;
    missileHeading();
    // Adding 1.57 (a quarter turn) gives the direction across the path. Times 100 turns it into a
    // table index: heading 0 gives 157.
    const float scaled = (heading + 1.57f) * 100.0f;
    // A zero-length direction or NaN input can make the value non-finite, and index 0 is used
    // then.
    if (!std::isfinite(scaled))
        return 0;
    return tableIndex(static_cast<int>(scaled));
}

// (0, side, 0) turned about z by angle index c.
void sideOffset(float side, int c, float out[2])
{
    // With angles A and B at zero, rotateVector reduces to (-side·sin c, side·cos c). At c = 157
    // that is about (-side, 0).
    rotateInX = 0;
    rotateInY = side;
    rotateInZ = 0;
    rotateAngleA = 0;
    rotateAngleB = 0;
    rotateAngleC = c;
    rotateVector();
    out[0] = rotateOutX;
    out[1] = rotateOutY;
}

}  // namespace

void clearHomingMissiles()
{
    // Clearing hit and the burst timer as well as active means that no burst is drawn after a
    // restart.
    for (int m = 0; m < MISSILE_COUNT; ++m) {
        missiles.active[m] = 0;
        missiles.hit[m] = 0;
        missiles.burstTimer[m] = 0;
    }
    for (int s = 0; s < MISSILE_SPARK_COUNT; ++s)
        missileSparks.active[s] = 0;
}

void buildMissileSinCosTable()
{
    for (int n = 0; n < MISSILE_TABLE_SIZE; ++n) {
        missileSinTable[n] = static_cast<float>(std::sin(n / 100.0));
        missileCosTable[n] = static_cast<float>(std::cos(n / 100.0));
    }
}

// The nearest living walker or jumper to (x, y) among entries 1..enemyCount, or NO_TARGET.
static int nearestMissileTarget(float x, float y)
{
    // Distances are measured to the enemy's x and y, not to its centre. Strict < keeps the lowest
    // index on a tie, and no qualifying enemy leaves NO_TARGET.
    int best = NO_TARGET;
    float bestDistance = BEST_DISTANCE_START;
    for (int e = 1; e <= enemyCount; ++e) {
        if (!isMissileTarget(e))
            continue;
        const float dx = x - enemyTable.x[e];
        const float dy = y - enemyTable.y[e];
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

bool fireHomingMissile()
{
    int m = -1;
    for (int i = 0; i < MISSILE_COUNT; ++i) {
        if (missiles.active[i] != 1) {
            m = i;
            break;
        }
    }
    // Every slot is flying: nothing is played, drawn or changed.
    if (m < 0)
        return false;
    playSound(SOUND_LAUNCH_HOMING);
    missiles.active[m] = 1;
    // The missile starts 20 units outside the player's side that faces the way it is fired.
    if (playerFacing == FACING_LEFT) {
        missiles.x[m] = playerX - 20.0f;
        missiles.velocityX[m] = -MISSILE_LAUNCH_SPEED;
    } else {
        missiles.x[m] = playerX + playerWidth + 20.0f;
        missiles.velocityX[m] = MISSILE_LAUNCH_SPEED;
    }
    // The height depends on where the player stands on screen. When the player's centre is 450
    // above the camera, the offset term is zero and y = playerY + 125 - 55·crouchBlend.
    missiles.y[m] = playerY + (450.0f - (playerY + playerHeight / 2.0f - gameCameraY)) * 20.0f / 449.99997f + 105.0f
        - 55.0f * crouchBlend + 20.0f;
    missiles.velocityY[m] = 0;
    missiles.spawnMs[m] = clockNowMs();
    // The target is searched from the player's position, not from the muzzle.
    missiles.target[m] = nearestMissileTarget(playerX, playerY);
    missiles.hit[m] = 0;
    // The timer only starts to fall once hit is set, so the full burst waits for the missile's
    // end.
    missiles.burstTimer[m] = MISSILE_BURST_TIME;
    fillBurst(m);
    // Every trail point starts at the muzzle with its flag off, so no ribbon quad is drawn until
    // flagged points shift in.
    for (int t = 0; t < MISSILE_TRAIL_POINTS; ++t) {
        missiles.trailX[m][t] = missiles.x[m];
        missiles.trailY[m][t] = missiles.y[m];
        missiles.trailFlag[m][t] = 0;
    }
    missiles.trailLength[m] = 0;
    return true;
}

void checkMissileHits(int m)
{
    const float x = missiles.x[m];
    const float y = missiles.y[m];
    for (int e = 1; e <= enemyCount; ++e) {
        if (!isMissileTarget(e))
            continue;
        // A 2×2 square at the missile against the enemy's box. The loop does not stop at the first
        // hit, so every enemy overlapping in this call is damaged.
        const bool overlaps = x + 2.0f > enemyTable.x[e] && enemyTable.x[e] + enemyTable.width[e] > x
            && y + 2.0f > enemyTable.y[e] && enemyTable.y[e] + enemyTable.height[e] > y;
        if (!overlaps)
            continue;
        missiles.active[m] = 0;
        missiles.hit[m] = 1;
        spawnSparks(x, y, 5, 2);
        // The knockback points away from the player's centre line, measured by the missile's x.
        enemyTable.knockbackVx[e] = x < playerX + playerWidth / 2.0f ? -MISSILE_KNOCKBACK : MISSILE_KNOCKBACK;
        enemyTable.health[e] -= MISSILE_DAMAGE;
        enemyTable.hitTimer[e] = MISSILE_HIT_TIMER;
        if (enemyTable.health[e] <= 0.0f) {
            playSound(SOUND_EXPLOSION);
            spawnFlashLight(e);
            // Score is added only on the hit that takes health to zero or below.
            playerScore = static_cast<int32_t>(static_cast<float>(playerScore) + enemyTable.scoreValue[e]);
        }
    }
}

void updateHomingMissiles()
{
    const int now = clockNowMs();
    for (int m = 0; m < MISSILE_COUNT; ++m) {
        if (!missiles.active[m])
            continue;
        // Hits are checked before the move, at the position drawn in the last frame.
        checkMissileHits(m);
        if (!missiles.active[m])
            continue;
        const int target = missiles.target[m];
        // A missile without a target flies straight on until the recount below ends it.
        if (target != NO_TARGET) {
            const float tx = enemyTable.x[target] + enemyTable.width[target] / 2.0f;
            const float ty = enemyTable.y[target] + enemyTable.height[target] / 2.0f;
            missiles.velocityX[m] = steer(missiles.velocityX[m], missiles.x[m] - tx);
            missiles.velocityY[m] = steer(missiles.velocityY[m], missiles.y[m] - ty);
        }
        missiles.velocityX[m] = clampSpeed(missiles.velocityX[m]);
        missiles.velocityY[m] = clampSpeed(missiles.velocityY[m]);
        missiles.x[m] += missiles.velocityX[m] * substepFactor;
        missiles.y[m] += missiles.velocityY[m] * substepFactor;
        // After 10 s the missile ends and is marked hit, so it bursts like a missile that struck.
        if (now - missiles.spawnMs[m] > MISSILE_LIFE_MS) {
            missiles.active[m] = 0;
            missiles.hit[m] = 1;
        }
        // The search runs from the missile's new position. It can return NO_TARGET.
        if (target == NO_TARGET || enemyTable.health[target] <= 0.0f)
            missiles.target[m] = nearestMissileTarget(missiles.x[m], missiles.y[m]);
    }
    ageMissileSparks();
    int living = 0;
    for (int e = 1; e <= enemyCount; ++e)
        if (isMissileTarget(e))
            ++living;
    // The count is stored for other game code.
    livingTargetCount = living;
    if (living == 0) {
        // This also sets hit on idle slots. A slot whose burst timer is spent draws nothing,
        // because advanceBursts skips a timer at zero or below.
        for (int m = 0; m < MISSILE_COUNT; ++m) {
            missiles.active[m] = 0;
            missiles.hit[m] = 1;
        }
    }
}

static void traceMissileTrail(int m, std::vector<MissileTrailQuad>& quads);

void advanceHomingMissiles(MissileView& view)
{
    // The view is rebuilt on each frame. The bursts go first, so their sprites show positions from
    // before this frame's move.
    view.bursts.clear();
    view.flights.clear();
    view.trail.clear();
    advanceBursts(view.bursts);
    for (int m = 0; m < MISSILE_COUNT; ++m) {
        if (!missiles.active[m])
            continue;
        // Shifts the trail one place older and puts the current position at point 0, flagged as
        // filled. trailLength counts these frames.
        for (int t = MISSILE_TRAIL_POINTS - 1; t >= 1; --t) {
            missiles.trailX[m][t] = missiles.trailX[m][t - 1];
            missiles.trailY[m][t] = missiles.trailY[m][t - 1];
            missiles.trailFlag[m][t] = missiles.trailFlag[m][t - 1];
        }
        missiles.trailX[m][0] = missiles.x[m];
        missiles.trailY[m][0] = missiles.y[m];
        missiles.trailFlag[m][0] = 1;
        missiles.trailLength[m] += 1;
        // The heading comes from this frame's move, from point 1 to point 0.
        headingDx = missiles.trailX[m][0] - missiles.trailX[m][1];
        headingDy = missiles.trailY[m][0] - missiles.trailY[m][1];
        missileHeading();
        MissileView::Flight flight{missiles.x[m] - gameCameraX, missiles.y[m] - gameCameraY,
            heading * RADIANS_TO_DEGREES + 90.0f, view.trail.size(), 0};
        traceMissileTrail(m, view.trail);
        flight.quadEnd = view.trail.size();
        view.flights.push_back(flight);
    }
}

void drawHomingMissiles(const MissileView& view)
{
    for (const ExplosionSprite2D& sprite : view.bursts)
        drawExplosionSprite(sprite);
    for (const MissileView::Flight& flight : view.flights) {
        drawMissileSprite(flight.x, flight.y, flight.angle);
        drawMissileTrail(view.trail.data() + flight.firstQuad, flight.quadEnd - flight.firstQuad);
    }
}

void missileHeading()
{
    // Works out the angle from the quadrant of (dx, dy), with atan2 given x first. dx 0, dy 5
    // gives 0; dx 5, dy 5 gives 6.28 - 0.785 = 5.495; dx -5, dy -5 gives 2.355; dx 5, dy -5 gives
    // 3.925.
    if (headingDx <= 0 && headingDy > 0) {
        headingDx = -headingDx;
        heading = std::atan2(headingDx, headingDy);
    } else if (headingDx > 0 && headingDy > 0) {
        heading = 6.28f - std::atan2(headingDx, headingDy);
    } else if (headingDx <= 0 && headingDy <= 0) {
        headingDx = -headingDx;
        headingDy = -headingDy;
        heading = 3.14f - std::atan2(headingDx, headingDy);
    } else {
        headingDy = -headingDy;
        heading = std::atan2(headingDx, headingDy) + 3.14f;
    }
}

void drawMissileSprite(float x, float y, float angle)
{
    const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    // A 32×32 quad around (x, y), with texture coordinates from 0 to 1 at its corners, turned by
    // angle.
    const float local[4][4] = {
        {-MISSILE_SPRITE_HALF, -MISSILE_SPRITE_HALF, 0, 0}, {MISSILE_SPRITE_HALF, -MISSILE_SPRITE_HALF, 1, 0},
        {MISSILE_SPRITE_HALF, MISSILE_SPRITE_HALF, 1, 1}, {-MISSILE_SPRITE_HALF, MISSILE_SPRITE_HALF, 0, 1},
    };
    Corner2D corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = Corner2D{x + local[i][0] * c - local[i][1] * s, y + local[i][0] * s + local[i][1] * c, local[i][2], local[i][3]};
    setDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawQuad2D(corners, homingTexture, Blend2D::Alpha);
}

// The ribbon of missile m: its quads appended to `quads`.
static void traceMissileTrail(int m, std::vector<MissileTrailQuad>& quads)
{
    float px[TRAIL_POLYLINE];
    float py[TRAIL_POLYLINE];
    // The seven newest trail points are each doubled into a 14-point polyline.
    for (int k = 0; k < TRAIL_POLYLINE / 2; ++k) {
        px[2 * k] = px[2 * k + 1] = missiles.trailX[m][k];
        py[2 * k] = py[2 * k + 1] = missiles.trailY[m][k];
    }
    // Four passes of a three-point average, worked in place from n = 2. Each point uses the
    // neighbour already smoothed in the same pass, the last point counts itself twice, and points
    // 0 and 1 stay at the missile.
    for (int pass = 0; pass < 4; ++pass) {
        for (int n = 2; n < TRAIL_POLYLINE; ++n) {
            const int next = n + 1 < TRAIL_POLYLINE ? n + 1 : TRAIL_POLYLINE - 1;
            px[n] = (px[n - 1] + px[n] + px[next]) / 3.0f;
            py[n] = (py[n - 1] + py[n] + py[next]) / 3.0f;
        }
    }
    float total = 0;
    for (int j = 0; j < TRAIL_POLYLINE - 1; ++j)
        total += segmentLength(px[j + 1] - px[j], py[j + 1] - py[j]);
    // The cut falls at the first joint where substepFactor times the running length reaches the
    // whole length. At factor 1 that is j = 12, and at factor 2 it is about halfway. A missile
    // that has not moved gets 0 segments and no quads.
    int segments = TRAIL_POLYLINE - 2;
    float partial = 0;
    for (int j = 0; j < TRAIL_POLYLINE - 1; ++j) {
        partial += substepFactor * segmentLength(px[j + 1] - px[j], py[j + 1] - py[j]);
        if (partial >= total) {
            segments = j;
            break;
        }
    }
    int visible = 2 * missiles.trailLength[m];
    // 2·trailLength, clamped to 0..13, shifts the texture so that a young trail shows its tail
    // end.
    visible = visible < 0 ? 0 : (visible > TRAIL_POLYLINE - 1 ? TRAIL_POLYLINE - 1 : visible);
    for (int k = 0; k < segments - 1; ++k) {
        // Each end of a segment takes the side direction of its own segment, so neighbouring quads
        // meet.
        const int p = sideAngleIndex(px[k] - px[k + 1], py[k] - py[k + 1]);
        const int q = sideAngleIndex(px[k + 1] - px[k + 2], py[k + 1] - py[k + 2]);
        float plusP[2], minusP[2], plusQ[2], minusQ[2];
        sideOffset(TRAIL_HALF_WIDTH, p, plusP);
        sideOffset(-TRAIL_HALF_WIDTH, p, minusP);
        sideOffset(TRAIL_HALF_WIDTH, q, plusQ);
        sideOffset(-TRAIL_HALF_WIDTH, q, minusQ);
        // Only polyline points whose source trail point has been filled since firing get a quad.
        if (missiles.trailFlag[m][k / 2 + 1]) {
            // With 12 segments and trailLength 1, visible is 2 and the first quad has u = 10/12 -
            // 0.01 ≈ 0.823 and du = 1/12.
            const float s = static_cast<float>(segments);
            quads.push_back(MissileTrailQuad{
                {px[k] + plusP[0] - gameCameraX, py[k] + plusP[1] - gameCameraY},
                {px[k] + minusP[0] - gameCameraX, py[k] + minusP[1] - gameCameraY},
                {px[k + 1] + plusQ[0] - gameCameraX, py[k + 1] + plusQ[1] - gameCameraY},
                {px[k + 1] + minusQ[0] - gameCameraX, py[k + 1] + minusQ[1] - gameCameraY},
                static_cast<float>(segments - visible + k) / s - 0.01f, 1.0f / s});
        }
    }
}

void drawMissileTrail(const MissileTrailQuad* quads, size_t count)
{
    setDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t k = 0; k < count; ++k)
        drawTrailQuad(quads[k].a, quads[k].b, quads[k].c, quads[k].d, quads[k].u, quads[k].du);
}

void drawTrailQuad(const float a[2], const float b[2], const float c[2], const float d[2], float u, float du)
{
    // The corners are ordered a, b, d, c so the quad goes round its edge without crossing. u runs
    // along the ribbon and v across it: 1 on the plus side, 0 on the minus side.
    const Corner2D corners[4] = {
        {a[0], a[1], u, 1.0f}, {b[0], b[1], u, 0.0f}, {d[0], d[1], u + du, 0.0f}, {c[0], c[1], u + du, 1.0f},
    };
    setDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawQuad2D(corners, homingTrailTexture, Blend2D::Additive);
}

void rotateVector()
{
    // Turns about x by A, then about y by B, then about z by C. Each angle is wrapped into the
    // table first, and the z result is not kept.
    const int a = tableIndex(rotateAngleA);
    const int b = tableIndex(rotateAngleB);
    const int c = tableIndex(rotateAngleC);
    const float y1 = rotateInY * missileCosTable[a] - rotateInZ * missileSinTable[a];
    const float z1 = rotateInY * missileSinTable[a] + rotateInZ * missileCosTable[a];
    const float x2 = rotateInX * missileCosTable[b] + z1 * missileSinTable[b];
    rotateOutX = x2 * missileCosTable[c] - y1 * missileSinTable[c];
    rotateOutY = x2 * missileSinTable[c] + y1 * missileCosTable[c];
}

float segmentLength(float dx, float dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

void spawnMissileSparks(float x0, float y0, float x1, float y1, int count)
{
    // One value is drawn before any spark, even when count is 0.
    crtRand();  // drawn and not used
    for (int i = 0; i < count; ++i) {
        int slot = -1;
        for (int s = 0; s < MISSILE_SPARK_COUNT; ++s) {
            if (!missileSparks.active[s]) {
                slot = s;
                break;
            }
        }
        // With no free slot this spark is skipped, and its two random draws are not taken.
        if (slot < 0)
            continue;
        // The sparks are spread from (x0, y0) towards (x1, y1) in count steps and stop one step
        // short of the end.
        const float stepX = (x1 - x0) / static_cast<float>(count);
        const float stepY = (y1 - y0) / static_cast<float>(count);
        missileSparks.x[slot] = x0 + stepX * static_cast<float>(i);
        missileSparks.y[slot] = y0 + stepY * static_cast<float>(i);
        // The jitter is (2 - 0.0..3.9) / 2, which is 1.0 down to -0.95, added to the step.
        missileSparks.velocityX[slot] = (2.0f - static_cast<float>(crtRand() % 40) / 10.0f) / 2.0f + stepX;
        missileSparks.velocityY[slot] = (2.0f - static_cast<float>(crtRand() % 40) / 10.0f) / 2.0f + stepY;
        missileSparks.active[slot] = 1;
        missileSparks.birthMs[slot] = clockNowMs();
    }
}

void ageMissileSparks()
{
    const double now = clockNowMs();
    for (int s = 0; s < MISSILE_SPARK_COUNT; ++s) {
        if (!missileSparks.active[s])
            continue;
        missileSparks.x[s] += missileSparks.velocityX[s] * substepFactor;
        missileSparks.y[s] += missileSparks.velocityY[s] * substepFactor;
        // Each spark moves first and then ends once it is older than 200 ms.
        if (now - missileSparks.birthMs[s] > LINE_SPARK_LIFE_MS)
            missileSparks.active[s] = 0;
    }
}

void drawMissileSparks()
{
    const double now = clockNowMs();
    for (int s = 0; s < MISSILE_SPARK_COUNT; ++s) {
        if (!missileSparks.active[s])
            continue;
        const double age = (now - missileSparks.birthMs[s]) / LINE_SPARK_LIFE_MS;
        // The alpha fades from 1 to 0 over the 200 ms and stays at 0 after that.
        setDrawColor(0.0f, 1.0f, 0.9f, 1.0f - static_cast<float>(age < 1.0 ? age : 1.0));
        const float x = missileSparks.x[s] - gameCameraX;
        const float y = missileSparks.y[s] - gameCameraY;
        // A 5×5 quad centred on the spark, in screen coordinates.
        drawRotatedQuad(x - 2.5f, y - 2.5f, x + 2.5f, y + 2.5f, 0.0f, sparkTexture);
    }
}

/*
 * Places enemies in view space and draws each orb's additive halo. enemyViewPosition maps a level
 * position to the view coordinates that drawOrbGlow translates to. drawOrbGlow binds the explosion
 * program and the orb's ramp, pushes its own projection and camera, then draws two halo rings half
 * a turn apart. Each slice of a ring is turned by rotateOrbVector through the file-wide orbVector,
 * which every call reads and overwrites. The orb tables (angles, slice offsets and sizes) must
 * already be filled, since every slice reads them.
 */
#include "game/orb_glow.h"

#include "game/game_resources.h"  // explosionProgram, orbParticleTexture, orbRampTextures
#include "game/game_state.h"  // gameCameraX, VIEW_SCALE_X, gameCameraY, VIEW_SCALE_Y, spinAngle
#include "game/orb_tables.h"
#include "gfx/shaders.h"
#include "platform/gl_api.h"
#include "render/camera.h"

#include <cmath>

float enemyFrame[ENEMY_CAPACITY];
// Read by drawOrbGlow, together with the enemy's animPhase, to choose the two ring angles.
float enemyGlowPhase[ENEMY_CAPACITY];
// The shared vector of rotateOrbVector, rotated in place.
static float orbVector[3];

// Single-precision values one step below 800 and 450: the pull toward screen (800, 450).
static constexpr float PULL_DIVISOR_X = 799.99994f;
static constexpr float PULL_DIVISOR_Y = 449.99997f;
// The pull shifts an enemy up to about 20 units toward screen centre. It is +20 at screen x 0, 0
// at x 800 and -20 at x 1600.
static constexpr float VIEW_PULL = 20.0f;
static constexpr float ENEMY_OFFSET_X = 65.0f;
static constexpr float ORB_BOB = 0.15f;
static constexpr float ORB_BOB_RATE = 57.13f;
static constexpr float GLOW_OFFSET_X = -0.22f;
static constexpr int GLOW_RING_SLICES = 33;
static constexpr int HALF_TURN = 628;      // angle-table steps in about pi
static constexpr int FULL_TURN = 1256;
// Health above this fades the halo: 1500 gives alpha 0.5, and 2000 gives 0.
static constexpr float COLLECTED = 1000.0f;

// Worked example: an enemy at screen x 800 gets no pull, so tx = (800 + 65 - 990) / 1000 * 2048 *
// VIEW_SCALE_X / 1980, about -0.129 * VIEW_SCALE_X.
void enemyViewPosition(int i, float& tx, float& ty)
{
    const float x = enemyTable.x[i], y = enemyTable.y[i];
    tx = (x + (800.0f - (x - gameCameraX)) * VIEW_PULL / PULL_DIVISOR_X + ENEMY_OFFSET_X - gameCameraX - 990.0f) /
         1000.0f * 2048.0f * VIEW_SCALE_X / 1980.0f;
    ty = (y + (450.0f - (y - gameCameraY)) * VIEW_PULL / PULL_DIVISOR_Y - gameCameraY - 540.0f) / 1000.0f * 2048.0f *
         VIEW_SCALE_Y / 1080.0f;
}

// Clamps rather than wraps: a negative index reads entry 0, and a too-large one reads the last
// entry.
static int angleIndex(int k)
{
    if (k < 0)
        return 0;
    return k < ORB_ANGLE_TABLE_SIZE ? k : ORB_ANGLE_TABLE_SIZE - 1;
}

// The callers must load orbVector first. Successive calls compose, each acting on the previous
// result.
void rotateOrbVector(int a, int b, int c)
{
    a = angleIndex(a);
    b = angleIndex(b);
    c = angleIndex(c);
    const float vx = orbVector[0], vy = orbVector[1], vz = orbVector[2];
    const float y1 = vy * orbCosTable[a] - vz * orbSinTable[a];
    const float z1 = vy * orbSinTable[a] + vz * orbCosTable[a];
    const float x2 = vx * orbCosTable[b] + z1 * orbSinTable[b];
    const float z2 = z1 * orbCosTable[b] - vx * orbSinTable[b];
    orbVector[0] = x2 * orbCosTable[c] - y1 * orbSinTable[c];
    orbVector[1] = x2 * orbSinTable[c] + y1 * orbCosTable[c];
    orbVector[2] = z2;
}

// Each slice sits on a small circle, is offset by h, and is turned by `turn` about z, then 942
// about x (about 4.71 rad), then 157 about x and y. It is then drawn as a 2h square aligned to the
// view. Only the first 33 table slices are used.
static void drawGlowRing(int turn, float alpha)
{
    glBegin(GL_QUADS);
    for (int j = 0; j < GLOW_RING_SLICES; ++j) {
        // Alpha scales the slice size, so a fading halo also shrinks.
        const float h = alpha * orbGlowScale[j] * 0.5f;
        orbVector[0] = orbGlowX[j] + h;
        orbVector[1] = orbGlowY[j] + h;
        orbVector[2] = 0.15f;
        rotateOrbVector(0, 0, turn);
        rotateOrbVector(942, 0, 0);
        rotateOrbVector(157, 157, 0);
        const float px = orbVector[0], py = orbVector[1], pz = orbVector[2];
        glNormal3f(1.0f, 1.0f, 1.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(px - h, py - h, pz);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(px + h, py - h, pz);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(px + h, py + h, pz);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(px - h, py + h, pz);
    }
    glEnd();
}

void drawOrbGlow(int i, int m)
{
    // m is 1-based; it picks ramp texture m - 1.
    if (i < 0 || i >= ENEMY_CAPACITY || m < 1 || m > ORB_MODEL_COUNT)
        return;
    const float health = enemyTable.health[i];
    const float alpha = health <= COLLECTED ? 1.0f : 1.0f - (health - COLLECTED) / COLLECTED;

    shaderLoader.use(explosionProgram);
    const int* u = explosionUniforms.of(explosionProgram);
    bindSampler(u[EXPLOSION_COLOR_MAP], 0, orbParticleTexture);
    bindSampler(u[EXPLOSION_COLOR_GRADIENT], 1, orbRampTextures[m - 1]);
    // Unit 0 is made active again after binding the ramp to unit 1.
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(u[EXPLOSION_COLOR_INDEX], 0.5f);
    glUniform1f(u[EXPLOSION_COLOR_SELECT], 0.5f);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(35.0, 16.0 / 9.0, 0.1, 500.0);
    mainCamera.set(0.0f, 0.0f, 10.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
    mainCamera.applyLookAt();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The depth test stays on with depth writes off: the halo is hidden behind nearer geometry but
    // hides nothing itself.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);

    float tx = 0.0f, ty = 0.0f;
    enemyViewPosition(i, tx, ty);
    glLoadIdentity();
    glTranslatef(tx, ty, 0.15f);
    // The bob has amplitude 0.15 and is offset per enemy by animPhase.
    glTranslatef(0.0f, ORB_BOB * std::sin(3.0f * (spinAngle / ORB_BOB_RATE + enemyTable.animPhase[i])), 0.0f);
    glTranslatef(GLOW_OFFSET_X, 0.0f, 0.0f);

    // This is brought below 100 only by subtraction; a negative k is left as it is.
    int k = static_cast<int>(std::trunc(enemyGlowPhase[i]) + enemyTable.animPhase[i]);
    while (k > 99)
        k -= 100;
    // p maps k from 0..99 onto angle index 0..1256. q is half a turn ahead. For example, k = 75
    // gives p = 942 and q = 1570 - 1256 = 314.
    const int p = static_cast<int>(k / 100.0f * HALF_TURN * 2);
    int q = static_cast<int>(k / 100.0f * HALF_TURN * 2 + HALF_TURN);
    if (q > FULL_TURN)
        q -= FULL_TURN;
    drawGlowRing(p, alpha);
    drawGlowRing(q, alpha);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Blending goes back to standard alpha, and depth writes are restored after the halo.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

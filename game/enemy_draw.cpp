/*
 * Draws the enemies in a shadow pass and a lit pass from a per-frame snapshot in EnemyPassView.
 * advanceEnemyAnimation runs first: it winds the wrap-around walk, spin and glow clocks, copies
 * every health into the view and sets each living enemy's model frame and glow phase.
 * advanceOrbFades then picks each nearby orb's model and moves collected orbs' fade clocks in the
 * live table. The two passes read health only from the view, so with that call order they see it
 * as it was before the fade step. Every loop covers indices 0 through lastEnemyIndex().
 */
#include "game/enemy_draw.h"

#include "core/clock.h"          // tween, clockNowMs
#include "core/data_files.h"     // debugLog
#include "core/frame_values.h"   // sceneStartMs
#include "game/enemies.h"
#include "game/game_camera.h"    // isEnemyNearView, heroFadeViewY
#include "game/game_resources.h" // enemyModels, orbModels, tileDepthProgram, tileLitProgram
#include "game/game_state.h"  // spinAngle, walkFrame, substepFactor
#include "game/orb_glow.h"
#include "platform/crt_random.h"
#include "platform/gl_api.h"
#include "render/blended_draw.h"      // drawModelDepthBlend, drawModelShadowedBlend
#include "render/light_space.h"       // drawModelDepth
#include "render/model_list_draw.h"   // drawStaticModelFading, advanceFadeTimer
#include "render/shadowed_draw.h"     // drawModelShadowed

#include <cmath>

// The shadow pass lifts a flyer a full unit and the lit pass a quarter, so the shadow-pass model
// stands 0.75 higher than the drawn one.
static constexpr float FLYER_LIFT_SHADOW = 1.0f;
static constexpr float FLYER_LIFT_LIT = 0.25f;
static constexpr float ORB_BOB = 0.15f;
// The bob's phase is 3 * (spinAngle / 57.13 + animPhase); with both at 0 the orb sits at rest
// height, and the swing never exceeds ORB_BOB either way.
static constexpr float ORB_BOB_RATE = 57.13f;
static constexpr float ORB_OFFSET_X = -0.2f;
// Passed as the second frame to both blended walker and jumper draws, beside the enemy's own
// enemyFrame.
static constexpr int WALKER_SECOND_FRAME = 120;
static constexpr int FLYER_FRAME = 1;

// The enemy's placement: its view position, a flyer's lift, the spin and the models' tilt.
static void placeEnemy(int i, float flyerLift)
{
    float tx = 0.0f, ty = 0.0f;
    enemyViewPosition(i, tx, ty);
    // Starting from identity drops whatever matrix the previous enemy left.
    glLoadIdentity();
    glTranslatef(tx, ty, 0.15f);
    if (enemyTable.type[i] == ENEMY_FLYER)
        glTranslatef(0.0f, flyerLift, 0.0f);
    // The enemy's own phase offsets the shared spin, so enemies do not all turn in step.
    glRotatef(enemyTable.animPhase[i] + spinAngle, 0.0f, 1.0f, 0.0f);
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
}

// An orb's bob, tilt and offset on top of the current matrix.
static void placeOrb(int i)
{
    // No glLoadIdentity here: the caller picks whether the orb builds on identity or on
    // placeEnemy's transform.
    float tx = 0.0f, ty = 0.0f;
    enemyViewPosition(i, tx, ty);
    glTranslatef(tx, ty, 0.15f);
    glTranslatef(0.0f, ORB_BOB * std::sin(3.0f * (spinAngle / ORB_BOB_RATE + enemyTable.animPhase[i])), 0.0f);
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(45.0f, 1.0f, 1.0f, 0.0f);
    glTranslatef(ORB_OFFSET_X, 0.0f, 0.0f);
}

static bool isWalkerOrJumper(int i)
{
    return enemyTable.type[i] == ENEMY_WALKER || enemyTable.type[i] == ENEMY_JUMPER;
}

// The orb model (1..6) an orb is drawn with: the generator reseeded with the enemy's index.
static int pickOrbModel(int index)
{
    // Seeding with the index makes the pick depend only on i, so an orb keeps one model frame
    // after frame; it also resets the shared runtime generator, so later crtRand draws follow this
    // seed.
    crtSrand(static_cast<unsigned>(index));
    return crtRand() % ORB_MODEL_COUNT + 1;
}

static int lastEnemyIndex()
{
    // Keeps loops that run i <= last inside the ENEMY_CAPACITY-long arrays: with enemyCount at or
    // above capacity, last is ENEMY_CAPACITY - 1.
    return enemyCount < ENEMY_CAPACITY ? enemyCount : ENEMY_CAPACITY - 1;
}

void advanceEnemyAnimation(EnemyPassView& view)
{
    float restartProbe = 0.0f;
    tween(sceneStartMs, 1.0, 110.0, TWEEN_WRAP, 1.6f, &walkFrame);
    tween(sceneStartMs, 1.0, 140.0, TWEEN_WRAP, 1.6f, &restartProbe);
    tween(sceneStartMs, 0.0, 360.0, TWEEN_WRAP, 1.6f, &spinAngle);
    // Any negative clock counts as a broken scene clock: sceneStartMs restarts at now, while the
    // values already written stay for this frame.
    if (walkFrame < 0.0f || restartProbe < 0.0f || spinAngle < 0.0f) {
        sceneStartMs = clockNowMs();
        debugLog("timer restarted\n");
    }
    float glowClock = 1.0f;
    tween(sceneStartMs, 1.0, 99.0, TWEEN_WRAP, 1.6f, &glowClock);
    const int last = lastEnemyIndex();
    for (int i = 0; i <= last; ++i) {
        // Copied for every index, dead ones too, so the passes see this frame's health before
        // advanceOrbFades changes it.
        view.health[i] = enemyTable.health[i];
        // The !(> 0) form skips a NaN health as well.
        if (!(enemyTable.health[i] > 0.0f))
            continue;
        // One subtraction wraps the sum: animPhase 50 with walkFrame 80 gives 130, stored as 20.
        enemyFrame[i] = enemyTable.animPhase[i] + walkFrame;
        if (enemyFrame[i] > 110.0f)
            enemyFrame[i] -= 110.0f;
        enemyGlowPhase[i] = glowClock + enemyTable.animPhase[i];
        if (enemyGlowPhase[i] > 100.0f)
            enemyGlowPhase[i] -= 100.0f;
    }
}

void advanceOrbFades(EnemyPassView& view)
{
    const int last = lastEnemyIndex();
    for (int i = 0; i <= last; ++i) {
        // The lit pass draws an orb with the number set here, so it applies the same health, view
        // and type tests.
        if (!(enemyTable.health[i] > 0.0f) || !isEnemyNearView(i) || enemyTable.type[i] != ENEMY_ORB)
            continue;
        view.orbModel[i] = pickOrbModel(i);
        // A collected orb fades out: its health is the fade clock.
        if (enemyTable.health[i] >= ORB_COLLECTED_HEALTH)
            advanceFadeTimer(enemyTable.health[i], substepFactor);
    }
}

void drawEnemiesShadowPass(const EnemyPassView& view)
{
    const int last = lastEnemyIndex();
    for (int i = 0; i <= last; ++i) {
        // Gated on health only, so enemies outside the view still cast shadows.
        if (!(view.health[i] > 0.0f))
            continue;
        // Runs for orbs too; the orb branch below either discards this transform or builds on it.
        placeEnemy(i, FLYER_LIFT_SHADOW);
        const int program = static_cast<int>(tileDepthProgram);
        if (isWalkerOrJumper(i)) {
            if (enemyModels[0])
                drawModelDepthBlend(*enemyModels[0], static_cast<int>(enemyFrame[i]), WALKER_SECOND_FRAME, -1, 0.0f,
                                    view.flashFade, program);
        } else if (enemyTable.type[i] == ENEMY_FLYER) {
            if (enemyModels[1])
                drawModelDepth(*enemyModels[1], FLYER_FRAME, program);
        } else if (enemyTable.type[i] == ENEMY_ORB) {
            // An orb still to collect stands on its own; a collected one keeps the spin.
            if (view.health[i] < ORB_COLLECTED_HEALTH)
                glLoadIdentity();
            placeOrb(i);
            // The shadow always uses the first orb model, whichever one the lit pass draws.
            if (orbModels[0])
                drawModelDepth(*orbModels[0], -1, program);
        }
    }
}

void drawEnemiesLitPass(const EnemyPassView& view)
{
    // This cull state is left set when the pass returns.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    const int program = static_cast<int>(tileLitProgram);
    const int last = lastEnemyIndex();
    for (int i = 0; i <= last; ++i) {
        if (!(view.health[i] > 0.0f) || !isEnemyNearView(i))
            continue;
        if (enemyTable.type[i] != ENEMY_ORB) {
            placeEnemy(i, FLYER_LIFT_LIT);
            if (isWalkerOrJumper(i)) {
                if (enemyModels[0])
                    drawModelShadowedBlend(*enemyModels[0], program, static_cast<int>(enemyFrame[i]),
                                           WALKER_SECOND_FRAME, -1, 0.0f, view.flashFade, view.fadeViewY);
            } else if (enemyTable.type[i] == ENEMY_FLYER && enemyModels[1]) {
                drawModelShadowed(*enemyModels[1], program, FLYER_FRAME);
            }
            // Non-orbs stop here; the rest of the loop body is for orbs only.
            continue;
        }
        // Requires advanceOrbFades to have set m in 1..ORB_MODEL_COUNT for this orb this frame,
        // since m - 1 indexes orbModels.
        const int m = view.orbModel[i];
        Model* orb = orbModels[m - 1];
        if (!orb)
            continue;
        // Unlike the shadow pass, every orb starts from identity here, collected or not.
        glLoadIdentity();
        placeOrb(i);
        if (view.health[i] >= ORB_COLLECTED_HEALTH) {
            // Drawn at the fade clock as the pass found it; the world step has advanced the real one.
            float fadeClock = view.health[i];
            drawStaticModelFading(*orb, program, fadeClock, substepFactor);
        } else {
            drawModelShadowed(*orb, program, -1);
        }
        // The halo follows each drawn orb, with the same model number.
        drawOrbGlow(i, m);
    }
}

// The enemies as 3D models in the game scene's shadow-map pass and lit pass, with the halo of
// every orb. Both passes place an enemy at the view position of its lower-left corner.
#pragma once

#include "game/enemies.h"     // ENEMY_CAPACITY
#include "game/game_state.h"  // walkFrame, spinAngle

// What the two passes draw the enemies with, as the world step left it: each enemy's health as
// the passes found it (the lit pass advances a collected orb's fade clock, which is its health),
// each orb's model (1..6), and the hero's muzzle-flash weight and fade height at the first
// placement, between which and the second both passes run.
struct EnemyPassView {
    float health[ENEMY_CAPACITY] = {};
    int orbModel[ENEMY_CAPACITY] = {};
    float flashFade = 0.0f;
    float fadeViewY = 0.0f;
};

// The shadow pass's state changes: the walk, spin and glow clocks (a negative one restarts the
// scene clock) and each living enemy's model frame and glow phase.
void advanceEnemyAnimation(EnemyPassView& view);
// The lit pass's state changes: each orb near the view picks its model (reseeding the runtime
// generator with its index) and a collected one advances its fade clock.
void advanceOrbFades(EnemyPassView& view);
void drawEnemiesShadowPass(const EnemyPassView& view);
void drawEnemiesLitPass(const EnemyPassView& view);

// Hero placement: the pose values that ease once per setHeroTransform (three times per game or
// editor frame, drawn or not), the smoothed drawn position and the hero's model-view placement.
// The turn, idle, crouch and jump values are the player's (game/game_state.h).
#pragma once

#include "game/game_state.h"  // the hero's placement values

constexpr float HERO_TURN_RATE = 20.0f;   // degrees per 60 Hz frame
constexpr float HERO_IDLE_RATE = 0.4f;    // per 60 Hz frame
constexpr float VIEW_PULL_X = 20.0f;
constexpr float VIEW_PULL_Y = 20.0f;
// The drawn position follows the player by steps of at least these many whole units, and is
// never that far from it.
constexpr int HERO_SMOOTH_STEP_X = 5;
constexpr int HERO_SMOOTH_STEP_Y = 3;

// One placement of the hero as the draws read it: the model-view placement and the pose values
// as they stood right after that placement's easing step (the passes draw between steps).
struct HeroPose {
    float x = 0.0f, y = 0.0f;  // view units
    float turn = 0.0f;         // degrees about y
    float walkPhase = 0.0f;
    float crouchBlend = 0.0f;
    float crouchFrame = 0.0f;
    float jumpPose = 0.0f;
    float idleBlend = 0.0f;
    float flashFade = 0.0f;
    float fadeViewY = 0.0f;    // heroFadeViewY, which reads the eased heroYOffset
};

// Eases the pose by one step of frameStepFactor and returns the placement it leads to; the world
// step runs it, with or without a picture.
HeroPose setHeroTransform();
// Sets the modelview for drawing the hero at a placement setHeroTransform returned.
void placeHero(const HeroPose& pose);

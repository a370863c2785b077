// The game's asset load: loadGameAssets, run once by the first restart, takes the load steps of
// game/game_resources.h in order and lays out the background flyers declared here; beside it the
// light set-up of the start-up.
#pragma once

#include "game/game_state.h"  // floorProfileId, ceilingProfileId

#include <cstdint>

// The background flyers' layout (cloud layer of the game scene).
constexpr int CLOUD_COUNT = 50;
constexpr float CLOUD_BASE_Y = -0.5f;
constexpr unsigned CLOUD_SEED = 2002;
extern float cloudX[CLOUD_COUNT];
extern float cloudY[CLOUD_COUNT];
extern float cloudZ[CLOUD_COUNT];
extern float cloudDirection[CLOUD_COUNT];
extern float cloudSpeed[CLOUD_COUNT];

// Needs a GL context; ends with loadGameLayout.
void loadGameAssets();
// The world's share of the load, without GL: the missiles' angle tables, the flyer layout and the
// default lights.
void loadGameLayout();
// Seed 2002, then five draws per flyer.
void initCloudLayout();
void initDefaultLights();

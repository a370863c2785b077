// The state hash and the state listing, both expanded from the table of game/state_table.h: a
// fingerprint of the whole game state for determinism checks, and the named values the capture
// tool dumps. The hash covers the runtime generator's state and every row of the table, byte by
// byte (FNV-1a, 64 bits), so two runs agree exactly when their states do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameStateValue {
    std::string name;   // as the game's variables are named: "playerX", "enemy3.health"
    std::string value;  // integers in decimal, floats with nine significant digits
};

uint64_t hashGameState();
// The rows of the table with a place in the listing, in the order of their places: a value by its
// name (heroDrawX, heroDrawY, where the hero model is drawn, as heroDrawnX, heroDrawnY), the
// enemies as enemy<i>.type, .x, .y, .health for i = 1 .. enemyCount, the flying shots, the
// active sparks and the flying missiles likewise by their slots.
std::vector<GameStateValue> listGameState();

#include "game/game_hash.h"

#include "core/frame_values.h"
#include "core/keyboard.h"
#include "game/boxes.h"
#include "game/editor.h"
#include "game/enemies.h"
#include "game/game_assets.h"
#include "game/game_state.h"  // resolvedX, resolvedY, walkFrame, spinAngle, gameCameraX, ...
#include "game/missiles.h"
#include "game/nuke.h"
#include "game/orb_tables.h"
#include "game/restart.h"
#include "game/sparks.h"
#include "game/state_table.h"
#include "game/weapons.h"
#include "platform/crt_random.h"
#include "render/light_space.h"
#include "render/lights.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

constexpr uint64_t FNV_OFFSET = 1469598103934665603ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

struct Fnv {
    uint64_t value = FNV_OFFSET;
    void bytes(const void* data, size_t count)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < count; ++i) {
            value ^= p[i];
            value *= FNV_PRIME;
        }
    }
    template <typename T>
    void add(const T& item)
    {
        bytes(&item, sizeof item);
    }
    template <typename T, typename... Rest>
    void add(const T& item, const Rest&... rest)
    {
        add(item);
        add(rest...);
    }
};

std::string floatText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The listing's text of one value, or of each living entry of a table.
void appendListing(std::vector<GameStateValue>& values, const char* name, float value)
{
    values.push_back({name, floatText(value)});
}

template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
void appendListing(std::vector<GameStateValue>& values, const char* name, T value)
{
    values.push_back({name, std::to_string(static_cast<long long>(value))});
}

void appendListing(std::vector<GameStateValue>& values, const char*, const EnemyTable& table)
{
    for (int i = 1; i <= enemyCount && i < ENEMY_CAPACITY; ++i) {
        const std::string prefix = "enemy" + std::to_string(i);
        values.push_back({prefix + ".type", std::to_string(table.type[i])});
        values.push_back({prefix + ".x", floatText(table.x[i])});
        values.push_back({prefix + ".y", floatText(table.y[i])});
        values.push_back({prefix + ".health", floatText(table.health[i])});
    }
}

// The weapons' moving parts, so that scripted pictures can be read where the state says.
void appendListing(std::vector<GameStateValue>& values, const char*, const ShotPool& pool)
{
    for (int i = 0; i < SHOT_COUNT; ++i)
        if (pool.state[i] == SHOT_FLYING) {
            const std::string prefix = "shot" + std::to_string(i);
            values.push_back({prefix + ".x", floatText(pool.x[i])});
            values.push_back({prefix + ".y", floatText(pool.y[i])});
            values.push_back({prefix + ".length", floatText(pool.length[i])});
        }
}

void appendListing(std::vector<GameStateValue>& values, const char*, const SparkPool& pool)
{
    for (int i = 0; i < SPARK_COUNT; ++i)
        if (pool.active[i]) {
            const std::string prefix = "spark" + std::to_string(i);
            values.push_back({prefix + ".x", floatText(pool.x[i])});
            values.push_back({prefix + ".y", floatText(pool.y[i])});
        }
}

void appendListing(std::vector<GameStateValue>& values, const char*, const HomingMissile& pool)
{
    for (int m = 0; m < MISSILE_COUNT; ++m)
        if (pool.active[m] == 1) {
            const std::string prefix = "missile" + std::to_string(m);
            values.push_back({prefix + ".x", floatText(pool.x[m])});
            values.push_back({prefix + ".y", floatText(pool.y[m])});
            values.push_back({prefix + ".target", std::to_string(pool.target[m])});
        }
}

// The dumps have always called the hero's drawn position heroDrawnX, heroDrawnY.
const char* listedName(const char* name)
{
    if (std::strcmp(name, "heroDrawX") == 0)
        return "heroDrawnX";
    if (std::strcmp(name, "heroDrawY") == 0)
        return "heroDrawnY";
    return name;
}

template <int ListedAt, typename T>
void listRow([[maybe_unused]] std::vector<GameStateValue>& values, [[maybe_unused]] int place,
             [[maybe_unused]] const char* name, [[maybe_unused]] const T& value)
{
    if constexpr (ListedAt > 0)
        if (place == ListedAt)
            appendListing(values, listedName(name), value);
}

}  // namespace

// The random generator's state, then every row of the state table in its order (the tables are
// plain numbers, so their bytes are their state); GL names and model pointers are left out,
// since they differ between runs without changing the game.
uint64_t hashGameState()
{
    Fnv h;
    h.add(crtRandStateValue());
#define HASH_ROW(value, restart, listedAt) h.add(value);
    GAME_STATE_TABLE(HASH_ROW)
#undef HASH_ROW
    return h.value;
}

std::vector<GameStateValue> listGameState()
{
    std::vector<GameStateValue> values;
    // Place by place, the listed rows in the order of their places.
    constexpr int lastPlace = std::max({0
#define LAST_PLACE(value, restart, listedAt) , listedAt
                                        GAME_STATE_TABLE(LAST_PLACE)
#undef LAST_PLACE
    });
    for (int place = 1; place <= lastPlace; ++place) {
#define LIST_ROW(value, restart, listedAt) listRow<listedAt>(values, place, #value, value);
        GAME_STATE_TABLE(LIST_ROW)
#undef LIST_ROW
    }
    return values;
}

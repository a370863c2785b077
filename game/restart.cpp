#include "game/restart.h"

#include "core/frame_values.h"   // consoleVisible
#include "core/screen_frame.h"  // FRAME_ASPECT
#include "game/boxes.h"
#include "game/draw_2d.h"        // ExplosionSprite2D
#include "game/enemies.h"
#include "game/game_assets.h"    // loadGameAssets
#include "game/game_camera.h"    // putGameCameraAtStart
#include "game/game_state.h"  // playerY, playerHeight, playerX, playerWidth, playerHealth, ...
#include "game/missiles.h"       // clearHomingMissiles
#include "game/nuke.h"           // initNuke, nukeRadius
#include "game/orb_tables.h"
#include "game/sparks.h"
#include "game/state_table.h"
#include "game/weapons.h"        // deactivateAllSparks, freeAllShots
#include "core/keyboard.h"       // viewRestartActive
#include "gfx/render_targets.h"
#include "platform/crt_random.h"
#include "platform/gl_api.h"
#include "render/light_space.h"  // xsc, ysc, zsc
#include "render/lights.h"       // lightTable

#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

PlayerDebris playerDebris = {};
int32_t restartCount = 0;
bool deathBurstAges = true;
bool screenTargetsCleared = false;

namespace {

template <typename T>
void appendBytes(std::vector<unsigned char>& bytes, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "a state row is plain numbers");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// Every row's bytes, in the table's order.
std::vector<unsigned char> stateBytes()
{
    std::vector<unsigned char> bytes;
#define APPEND_ROW(value, restart, listedAt) appendBytes(bytes, value);
    GAME_STATE_TABLE(APPEND_ROW)
#undef APPEND_ROW
    return bytes;
}

// Taken before main: every row is constant-initialised, so these are the program's start values.
const std::vector<unsigned char> startBytes = stateBytes();

template <typename T>
void putRow(T& value, const unsigned char*& from, bool put)
{
    if (put)
        std::memcpy(&value, from, sizeof value);
    from += sizeof value;
}

// A row that is a constant keeps its value.
template <typename T>
void putRow(const T&, const unsigned char*& from, bool)
{
    from += sizeof(T);
}

void putRowsAtStart(bool startRowsOnly)
{
    const unsigned char* from = startBytes.data();
#define PUT_ROW(value, restart, listedAt) \
    putRow(value, from, !startRowsOnly || OnRestart::restart == OnRestart::start);
    GAME_STATE_TABLE(PUT_ROW)
#undef PUT_ROW
}

}  // namespace

void putGameStateAtStart()
{
    putRowsAtStart(false);
}

static constexpr int RESTART_MISSILES = 100;
static constexpr int RESTART_NUKES = 5;

int countCrushingBoxes()
{
    int overlapping = 0;
    int lifts = 0;
    int aboveHead = 0;
    const float top = playerY + playerHeight;
    for (int i = 0; i <= boxCount; ++i) {
        if (!boxOverlapsRect(i, playerX, playerY, playerWidth, playerHeight))
            continue;
        ++overlapping;
        if (boxTable.type[i] == BOX_LIFT)
            ++lifts;
        if (boxTable.y[i] + boxTable.height[i] > top)
            ++aboveHead;
    }
    return lifts > 0 && aboveHead > 0 ? overlapping : 0;
}

void resetDeathBurst()
{
    playerHealth = PLAYER_FULL_HEALTH;
    deathBurstTimer = 0.0f;
    playerActive = 1;
    heroSmoothX = playerX;
    heroDrawX = playerX;
    PlayerDebris& d = playerDebris;
    for (int k = 0; k < PLAYER_DEBRIS_COUNT; ++k) {
        const int r = crtRand() % 100;
        if (r > 10) {
            d.kind[k] = 0.0f;
            d.velocityX[k] = static_cast<float>(20 - crtRand() % 40);
            d.velocityY[k] = static_cast<float>(20 - crtRand() % 40);
            d.growth[k] = static_cast<float>(crtRand() % 10 + 10);
            d.size[k] = static_cast<float>(crtRand() % 16 + 10);
            d.offsetX[k] = static_cast<float>(35 - crtRand() % 70);
            d.offsetY[k] = static_cast<float>(35 - crtRand() % 70);
            d.life[k] = static_cast<float>(crtRand() % 50 + 10);
        } else {
            d.kind[k] = 1.0f;
            d.velocityX[k] = static_cast<float>(40 - crtRand() % 80);
            d.velocityY[k] = static_cast<float>(40 - crtRand() % 80);
            d.growth[k] = 0.0f;
            d.size[k] = static_cast<float>(crtRand() % 10 + 4);
            d.offsetX[k] = static_cast<float>(40 - crtRand() % 80);
            d.offsetY[k] = static_cast<float>(40 - crtRand() % 80);
            d.life[k] = 1000.0f;
        }
    }
    respawnPending = 1;
}

void updateDeathBurst(std::vector<ExplosionSprite2D>& sprites)
{
    if (!(deathBurstTimer > 0.0f))
        return;
    const float k = frameStepFactor;
    PlayerDebris& d = playerDebris;
    for (int p = 0; p < PLAYER_DEBRIS_COUNT; ++p) {
        sprites.push_back({playerX + playerWidth * 0.5f + d.offsetX[p] - gameCameraX,
                           playerY + playerHeight * 0.5f + d.offsetY[p] - gameCameraY, d.size[p] * 0.5f,
                           d.life[p] / 100.0f, d.kind[p] != 0.0f ? 1 : 0, 1.0f});
        if (!deathBurstAges)
            continue;
        d.offsetX[p] += d.velocityX[p] * k;
        d.offsetY[p] += d.velocityY[p] * k;
        d.life[p] -= 10.0f * k;
        if (d.kind[p] != 0.0f) {
            d.velocityY[p] -= 10.0f * k;
        } else {
            const float grown = d.size[p] + d.growth[p];
            d.size[p] = grown < 0.0f ? 0.0f : grown;
            d.growth[p] -= 10.0f * k;
        }
    }
    if (!deathBurstAges)
        return;
    deathBurstTimer -= 10.0f * k;
    if (deathBurstTimer <= 0.0f) {
        resetDeathBurst();
        viewRestartActive = 1;
        wipeX = 0.0f;
        deathBurstActive = 0;
        respawnPending = 1;
    }
}

static void clearTargetsAndProjection()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // F2 held restarts in every substep; nothing draws between them, so one clear a frame
    // leaves the targets as twenty would (on the software renderer each round costs ~13 ms).
    if (!screenTargetsCleared) {
        const GLbitfield all = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        for (const RenderTarget* target : {&screenTarget1, &screenTarget2, &screenTarget3, &screenTarget4}) {
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glClear(all);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(all);
        screenTargetsCleared = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35.0, FRAME_ASPECT, 0.1, 500.0);
}

void restartGame()
{
    // The restart's one switch: without a GL context (the world alone) it loads and clears
    // nothing of GL and puts the world back all the same.
    const bool drawn = gameHasGlContext();
    // Restarted during the wipe that follows a burst: it does not go on into the new game.
    if (viewRestartActive)
        wipeX = 0.0f;
    // The rows the state table puts back to their start values: the lives, the player's size,
    // health and jump, the burst and the wipe (a burst left active would bar every later death
    // by health), the editor request, the console, the debug overlay, the nuke in flight and the
    // shadow box scales. The score goes on.
    putRowsAtStart(true);
    playerAmmo[0] = RESTART_MISSILES;
    playerAmmo[1] = RESTART_NUKES;
    resetDeathBurst();
    prevPlayerX = playerX;
    prevPlayerY = playerY;
    // The new game is seen from its start, as after the wipe, whatever view the last game or
    // the editor left (the editor keeps its own and puts it back when it opens).
    putGameCameraAtStart();
    playerMoving = 1;
    jumpStartY = playerY + 1.0f;
    jumpLatch = 1;
    if (restartCount++ == 0) {
        if (drawn)
            loadGameAssets();
        else
            loadGameLayout();
    }
    resetBoundaryBoxAndLifts();
    resetEnemies();
    deactivateAllSparks();
    // The last game's weapons must not act in the new one: a shot, a homing missile or the nuke's
    // ring still flying would hit the enemies just revived (the nuke's radius is a start row).
    freeAllShots();
    clearHomingMissiles();
    initNuke(drawn);
    orbsLeft = 0;
    for (int i = 0; i <= enemyCount && i < ENEMY_CAPACITY; ++i)
        if (enemyTable.type[i] == ENEMY_ORB && enemyTable.health[i] > 0.0f)
            ++orbsLeft;
    if (drawn)
        clearTargetsAndProjection();
}

// Routines the program keeps but never calls (a later scene, a debug build or a tool may reach
// for them): each is checked here against what it must do, so it still works when it is reached.
// The values are worked out by hand from each routine's rule.
#include "core/clock.h"
#include "game/collision.h"
#include "game/enemies.h"
#include "game/game_camera.h"
#include "gfx/model.h"
#include "platform/os_services.h"
#include "render/camera.h"
#include "scenes/toolkit.h"
#include "tests/game_world_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

TEST(UnreachedRoutines, LerpFloatMixesItsEnds)
{
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 1.0f, 10.0f}, {2.0f, 4.0f, 0.25f, 2.5f},
        {-1.0f, 1.0f, 0.5f, 0.0f}, {3.0f, 5.0f, 2.0f, 7.0f},   // past the end it goes on
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(lerpFloat(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
}

// A quarter turn takes a centre 4 units along +x from the eye to 4 units along +z; the height
// and the distance to the eye stay.
TEST(UnreachedRoutines, CameraRotateYTurnsTheCentreAboutTheEye)
{
    Camera camera;
    camera.set(1.0f, 2.0f, 3.0f, 5.0f, 6.0f, 3.0f, 0.0f, 1.0f, 0.0f);
    camera.rotateY(static_cast<float>(M_PI / 2.0));
    EXPECT_NEAR(camera.centre[0], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.centre[1], 6.0f);
    EXPECT_NEAR(camera.centre[2], 7.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.eye[0], 1.0f);
    camera.rotateY(static_cast<float>(-M_PI / 2.0));
    EXPECT_NEAR(camera.centre[0], 5.0f, 1e-5f);
    EXPECT_NEAR(camera.centre[2], 3.0f, 1e-5f);
}

// On the real counter: the spin lasts at least its milliseconds (the stopwatch counts whole
// ones, so a millisecond may already be under way at the first reading). The ping-pong sweep
// over 10,000 points returns.
TEST(UnreachedRoutines, BusyWaitSpinsItsTimeAndThePingPongSweepReturns)
{
    useVirtualCounter(false);
    initClockFrequency();
    const auto start = std::chrono::steady_clock::now();
    busyWaitMs(20);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 19.0);
    testPingPong();
}

TEST(UnreachedRoutines, AllocOrExitGivesMemoryOrEndsWithALoadFailure)
{
    for (int bytes : {0, 1, 4096}) {
        auto* memory = static_cast<unsigned char*>(allocOrExit(bytes));
        ASSERT_NE(memory, nullptr) << bytes;
        if (bytes > 0)
            memory[bytes - 1] = 7;
        std::free(memory);
    }
    EXPECT_EXIT(
        {
            allocOrExit(-1);
            std::fflush(stdout);
        },
        ::testing::ExitedWithCode(1), "");
}

// The player's covered part of a box, or the box's whole size when no player edge lies strictly
// inside the box's span. Box 2 spans x 100..150 and y 200..300.
TEST(UnreachedRoutines, OverlapWidthAndHeightOfThePlayerOverABox)
{
    struct Case {
        float playerX, playerWidth, playerY, playerHeight;
        float width, height;
    };
    const Case cases[] = {
        {90, 30, 250, 100, 20, 50},     // right edge and bottom inside: 100..120, 250..300
        {110, 30, 180, 40, 30, 20},     // both x edges inside: 110..140; top inside: 200..220
        {80, 90, 150, 200, 50, 100},    // the player spans the box: whole width and height
        {150, 30, 300, 30, 50, 100},    // edges on the box's edges are not inside
        {140, 30, 210, 50, 10, 50},     // left edge inside: 140..150; both y edges: 210..260
    };
    for (const Case& c : cases) {
        world::reset();
        world::putBox(2, 100, 200, 50, 100);
        playerX = c.playerX;
        playerWidth = c.playerWidth;
        playerY = c.playerY;
        playerHeight = c.playerHeight;
        EXPECT_FLOAT_EQ(overlapWidth(2), c.width) << c.playerX;
        EXPECT_FLOAT_EQ(overlapHeight(2), c.height) << c.playerY;
    }
    world::reset();
}

// The enemy probes over boxes 0..boxCount: the enemy's own rectangle, and the strips as wide as
// the enemy beside a box's left and right edges, reaching 10 units below and above it.
TEST(UnreachedRoutines, EnemyProbesFindTheBoxesUnderAndBesideABox)
{
    world::reset();
    world::putBox(2, 1000, 500, 200, 50);  // strips: x 930..1000 and 1200..1270, y 490..560
    boxCount = 2;
    world::putEnemy(1, ENEMY_WALKER, 1050, 520);
    const float w = enemyTable.width[1];
    ASSERT_EQ(w, 70.0f) << "the strips below assume a walker 70 wide";
    EXPECT_TRUE(enemyOverlapsAnyBox(1));
    enemyTable.y[1] = 800;
    EXPECT_FALSE(enemyOverlapsAnyBox(1));
    enemyTable.y[1] = GROUND_STRIP_Y + GROUND_STRIP_HEIGHT - 1;   // dips into the ground strip
    EXPECT_TRUE(enemyOverlapsAnyBox(1));
    EXPECT_FALSE(boxBesideLeft(2, 1));
    EXPECT_FALSE(boxBesideRight(2, 1));

    struct Case {
        float x, y, width, height;
        bool left, right;
    };
    const Case cases[] = {
        {900, 480, 50, 50, true, false},    // reaches into the left strip
        {1250, 555, 10, 10, false, true},   // into the right strip, inside its top margin
        {1250, 560, 10, 10, false, false},  // starts at the strip's top: no strict overlap
        {880, 400, 50, 90, false, false},   // ends where the left strip begins
    };
    for (const Case& c : cases) {
        world::putBox(3, c.x, c.y, c.width, c.height);
        boxCount = 3;
        EXPECT_EQ(boxBesideLeft(2, 1), c.left) << c.x << "," << c.y;
        EXPECT_EQ(boxBesideRight(2, 1), c.right) << c.x << "," << c.y;
    }
    world::reset();
}

// The copy of the enemy view test: the view grown by 300 on every side, from the camera at
// (0, 0) x -300..2220 and y -300..1380, overlapped strictly.
TEST(UnreachedRoutines, EnemyNearViewCopyIsTheViewTest)
{
    struct Case {
        float x, y;
        bool near;
    };
    const Case cases[] = {
        {2219, 0, true}, {2220, 0, false}, {-369, 0, true}, {-370, 0, false},
        {0, 1379, true}, {0, 1380, false},
    };
    world::reset();
    gameCameraX = gameCameraY = 0.0f;
    world::putEnemy(1, ENEMY_WALKER, 0, 0);
    ASSERT_EQ(enemyTable.width[1], 70.0f);
    for (const Case& c : cases) {
        enemyTable.x[1] = c.x;
        enemyTable.y[1] = c.y;
        EXPECT_EQ(enemyNearViewCopy(1), c.near) << c.x << "," << c.y;
        EXPECT_EQ(isEnemyNearView(1), c.near) << c.x << "," << c.y;
    }
    world::reset();
}

}  // namespace

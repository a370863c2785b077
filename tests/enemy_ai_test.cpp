// The enemy table: reset and its reseeds, box collision and settling, edge turns, flyer paths,
// jump decisions, separation (and its pair skipping against the full walk).
#include "game_world_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class EnemyAi : public ::testing::Test {
protected:
    void SetUp() override
    {
        world::reset();
        separationSkipsPairs = true;
    }
    static void substeps(int n)
    {
        for (int k = 0; k < n; ++k) {
            collideEnemiesWithBoxes();
            decideEnemyJumps();
            updateEnemyAI();
        }
    }
    // A walker that does not walk, so only the rule under test moves it.
    static void putStill(int i, float x, float y)
    {
        world::putEnemy(i, ENEMY_WALKER, x, y);
        enemyTable.speed[i] = 0.0f;
    }
};

// The generator's next value after a fresh seed.
int firstDrawAfterSeed(unsigned seed)
{
    crtSrand(seed);
    return crtRand();
}

TEST_F(EnemyAi, ResetWithNoEnemyStillReseedsTwice)
{
    crtSrand(5);
    crtRand();
    resetEnemies();
    const int next = crtRand();
    EXPECT_EQ(next, firstDrawAfterSeed(2071));
    EXPECT_EQ(livingTargetCount, 0);
}

TEST_F(EnemyAi, ResetRevivesTheLevelsEnemiesOnly)
{
    world::putEnemy(1, ENEMY_WALKER, 300, 29);
    world::putEnemy(2, ENEMY_ORB, 600, 100);
    world::putEnemy(3, ENEMY_FLYER, 900, 400);
    enemyTable.health[1] = 0;
    enemyTable.health[2] = ORB_COLLECTED_HEALTH;
    enemyTable.health[3] = -5;
    enemyCount = 2;
    resetEnemies();
    EXPECT_FLOAT_EQ(enemyTable.health[1], 100);
    EXPECT_FLOAT_EQ(enemyTable.health[2], 100);
    EXPECT_FLOAT_EQ(enemyTable.health[3], -5);
    EXPECT_FLOAT_EQ(enemyTable.jumpY0[1], 30);
    EXPECT_FLOAT_EQ(enemyTable.scoreValue[2], 100);
    EXPECT_EQ(livingTargetCount, 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_GE(enemyTable.animPhase[i], 0);
        EXPECT_LT(enemyTable.animPhase[i], 110);
        EXPECT_TRUE(enemyTable.direction[i] == 0 || enemyTable.direction[i] == 1);
        for (int k = 0; k < DEBRIS_PER_ENEMY; ++k) {
            const int s = DEBRIS_PER_ENEMY * i + k;
            const bool spark = enemyDebris.kind[s] == 1.0f;
            EXPECT_EQ(spark ? 1000.0f : enemyDebris.life[s] < 60.0f, spark ? enemyDebris.life[s] : 1.0f);
            EXPECT_LT(enemyDebris.rampSelect[s], 1.0f);
        }
    }
    // The same reset gives the same enemies.
    const EnemyTable first = enemyTable;
    resetEnemies();
    EXPECT_EQ(std::memcmp(&first, &enemyTable, sizeof first), 0);
}

// The debris an enemy's death animation spent, and its phase and direction, come back with
// every restart; a level with more enemies draws the same values for the first ones.
TEST_F(EnemyAi, RestartsPutBackWhatTheDeathAnimationSpent)
{
    for (int i = 1; i <= MAX_LEVEL_ENEMIES; ++i)
        world::putEnemy(i, ENEMY_WALKER, 100.0f + static_cast<float>(i), 29);
    struct Drawn {
        std::vector<float> values;
        int nextDraw;
    };
    auto resetAndRead = [](int count) {
        enemyCount = count;
        resetEnemies();
        Drawn d{{}, crtRand()};
        for (int i = 1; i <= count; ++i) {
            d.values.push_back(enemyTable.animPhase[i]);
            d.values.push_back(static_cast<float>(enemyTable.direction[i]));
        }
        const EnemyDebris& e = enemyDebris;
        for (int s = DEBRIS_PER_ENEMY; s < DEBRIS_PER_ENEMY * (count + 1); ++s)
            for (const float* field : {e.life, e.offsetX, e.offsetY, e.size, e.velocityX, e.velocityY, e.growth, e.kind,
                                       e.rampSelect})
                d.values.push_back(field[s]);
        return d;
    };
    auto spend = [](int count) {
        EnemyDebris& e = enemyDebris;
        for (int s = DEBRIS_PER_ENEMY; s < DEBRIS_PER_ENEMY * (count + 1); ++s) {
            e.offsetX[s] += 3.0f;
            e.life[s] -= 10.0f;
            e.size[s] = 0.0f;
        }
        for (int i = 1; i <= count; ++i) {
            enemyTable.animPhase[i] = -1.0f;
            enemyTable.direction[i] = 7;
        }
    };
    const Drawn twelve = resetAndRead(12);
    spend(12);
    const Drawn again = resetAndRead(12);
    EXPECT_EQ(again.values, twelve.values);
    EXPECT_EQ(again.nextDraw, twelve.nextDraw);

    spend(12);
    const Drawn all = resetAndRead(MAX_LEVEL_ENEMIES);
    ASSERT_GT(all.values.size(), twelve.values.size());
    EXPECT_TRUE(std::equal(twelve.values.begin(), twelve.values.begin() + 24, all.values.begin()))
        << "the first twelve phases and directions";
    EXPECT_EQ(all.nextDraw, twelve.nextDraw);
    for (int k = 0; k < DEBRIS_PER_ENEMY; ++k)   // the last enemy's particles were drawn too
        EXPECT_GE(enemyDebris.life[DEBRIS_PER_ENEMY * MAX_LEVEL_ENEMIES + k], 10.0f);
    spend(MAX_LEVEL_ENEMIES);
    EXPECT_EQ(resetAndRead(12).values, twelve.values);
}

TEST_F(EnemyAi, AnEnemyOnABoxSettlesOneUnitInsideItsTop)
{
    world::putBox(2, 200, 300, 600, 40);
    world::putEnemy(1, ENEMY_WALKER, 400, 600);   // dropped from above
    enemyTable.airborne[1] = 1;
    enemyTable.jumpY0[1] = 600;
    substeps(120);
    EXPECT_FLOAT_EQ(enemyTable.y[1], 340 - 1);
    EXPECT_EQ(enemyTable.boxUnder[1], 2);
    EXPECT_EQ(enemyTable.airborne[1], 0);
    substeps(5);   // and keeps touching it, landing again every substep
    EXPECT_FLOAT_EQ(enemyTable.y[1], 340 - 1);
    EXPECT_EQ(enemyTable.boxUnder[1], 2);
}

struct EdgeCase {
    const char* name;
    float x;
    int direction;
    bool boxBeside;
    int expectedDirection;
};

TEST_F(EnemyAi, WalkersTurnAtEdgesWithNothingBeside)
{
    // Box 2: x 600..800, top 320; the walker stands on it (y 319).
    const EdgeCase cases[] = {
        {"past the left edge", 595, 0, false, 1},
        {"past the left edge with a box beside", 595, 0, true, 0},
        {"past the right edge", 735, 1, false, 0},
        {"past the right edge with a box beside", 735, 1, true, 1},
        {"inside the box", 650, 0, false, 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        world::reset();
        world::putBox(2, 600, 280, 200, 40);
        if (c.boxBeside) {
            world::putBox(3, 520, 260, 80, 30);    // left neighbour, inside the strip's height
            world::putBox(4, 800, 325, 80, 30);    // right neighbour, starting 5 above the box's top
        }
        world::putEnemy(1, ENEMY_WALKER, c.x, 319);
        enemyTable.direction[1] = c.direction;
        enemyTable.boxUnder[1] = 2;
        updateEnemyAI();
        EXPECT_EQ(enemyTable.direction[1], c.expectedDirection);
    }
}

TEST_F(EnemyAi, FlyersFollowTheirRectangle)
{
    world::putEnemy(1, ENEMY_FLYER, 1000, 500);
    EnemyTable& t = enemyTable;
    t.pathStartX[1] = 1000;
    t.pathStartY[1] = 500;
    t.pathRangeX[1] = 20;
    t.pathRangeY[1] = 10;
    t.speed[1] = 5;
    struct Step {
        float x, y;
        int state;
    };
    // Each completed leg snaps to its end and the next leg takes the whole step.
    const Step expected[] = {{1005, 500, 0}, {1010, 500, 0}, {1015, 500, 0}, {1020, 505, 1}, {1015, 510, 2},
                             {1010, 510, 2}, {1005, 510, 2}, {1000, 505, 3}, {1000, 500, 0}, {1005, 500, 0}};
    for (const Step& s : expected) {
        updateEnemyAI();
        EXPECT_FLOAT_EQ(t.x[1], s.x);
        EXPECT_FLOAT_EQ(t.y[1], s.y);
        EXPECT_EQ(t.pathState[1], s.state);
    }
    // Both ranges 0: the flyer stays at its start corner.
    t.pathRangeX[1] = t.pathRangeY[1] = 0;
    for (int k = 0; k < 10; ++k)
        updateEnemyAI();
    EXPECT_FLOAT_EQ(t.x[1], 1000);
    EXPECT_FLOAT_EQ(t.y[1], 500);
}

TEST_F(EnemyAi, JumpDecisionsLookForBoxesAheadOnly)
{
    world::putBox(2, 400, 300, 200, 40);   // the enemy's own box
    world::putBox(3, 560, 400, 100, 40);   // 150 ahead of the right probe's reach
    world::putEnemy(1, ENEMY_JUMPER, 460, 339);
    enemyTable.boxUnder[1] = 2;
    enemyTable.direction[1] = 0;
    crtSrand(1);
    decideEnemyJumps();
    EXPECT_EQ(enemyTable.direction[1], 1);   // turned toward box 3 (right probe at 610)

    // A left probe at or left of x 0 does nothing.
    world::reset();
    world::putBox(2, 0, 300, 200, 40);
    world::putBox(3, -300, 330, 200, 40);
    world::putEnemy(1, ENEMY_JUMPER, 100, 339);
    enemyTable.boxUnder[1] = 2;
    enemyTable.direction[1] = 1;
    enemyTable.jumpRequest[1] = 1;
    decideEnemyJumps();
    EXPECT_EQ(enemyTable.direction[1], 1);
    EXPECT_EQ(enemyTable.jumpRequest[1], 0);

    // Without a box under it the enemy keeps its direction and never asks to jump.
    enemyTable.boxUnder[1] = 0;
    enemyTable.x[1] = 500;
    enemyTable.direction[1] = 0;
    decideEnemyJumps();
    EXPECT_EQ(enemyTable.direction[1], 0);
    EXPECT_EQ(enemyTable.jumpRequest[1], 0);
}

TEST_F(EnemyAi, OverlappingWalkersArePutEdgeToEdge)
{
    struct Case {
        const char* name;
        float ax, bx;
        bool boxLeftOfA;
        float expectedA, expectedB;
    };
    const Case cases[] = {
        {"the one further left is put against the other", 100, 120, false, 50, 120},
        {"b further left", 150, 120, false, 150, 80},
        {"same x: the higher index moves", 100, 100, false, 100, 30},
        {"a box where the moved one would go: the other moves instead", 100, 120, true, 100, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world::reset();
        boxCount = 0;
        if (c.boxLeftOfA)
            world::putBox(1, 20, 400, 60, 300);
        putStill(1, c.ax, 500);
        putStill(2, c.bx, 500);
        updateEnemyAI();
        EXPECT_FLOAT_EQ(enemyTable.x[1], c.expectedA);
        EXPECT_FLOAT_EQ(enemyTable.x[2], c.expectedB);
        EXPECT_FALSE(enemiesOverlap(1, 2));
    }
}

TEST_F(EnemyAi, FlyersAndOrbsAreNeverSeparated)
{
    boxCount = 0;
    putStill(1, 100, 500);
    world::putEnemy(2, ENEMY_ORB, 120, 500);
    world::putEnemy(3, ENEMY_FLYER, 110, 500);
    enemyTable.pathStartX[3] = 110;
    enemyTable.pathStartY[3] = 500;
    updateEnemyAI();
    EXPECT_FLOAT_EQ(enemyTable.x[1], 100);
    EXPECT_FLOAT_EQ(enemyTable.x[2], 120);
}

TEST_F(EnemyAi, SlotsAboveTheCountNeverAct)
{
    world::putEnemy(1, ENEMY_WALKER, 300, 29);
    world::putEnemy(2, ENEMY_WALKER, 900, 29);
    enemyCount = 1;
    const float y2 = enemyTable.y[2];
    substeps(10);
    EXPECT_FLOAT_EQ(enemyTable.x[2], 900);
    EXPECT_FLOAT_EQ(enemyTable.y[2], y2);
    EXPECT_EQ(enemyTable.boxUnder[2], 0);
}

TEST_F(EnemyAi, AnEnemyBelowTheLevelDies)
{
    boxCount = 0;
    world::putEnemy(1, ENEMY_WALKER, 300, -1);
    updateEnemyAI();
    EXPECT_FLOAT_EQ(enemyTable.health[1], 0);
}

uint64_t bytesHash(const void* data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    return h;
}

// Crowds of walkers and jumpers run with and without the pair skipping from the same start: the
// tables after every substep and the generator at the end must be the same. The worlds: a few ledges (some outside the level, a
// lift, a box of negative width); ledges stacked in rows as on the crowded level, with lifts
// carrying their riders across cell borders both ways and a wall through every row; boxes and
// enemies beyond any cell (far out, not a number, one wider than the level) and a level edited
// halfway (a box moved, one added); a landing that lifts a walker into the box of the next row.
struct SkippingWorld {
    const char* name;
    void (*build)();
    void (*edit)();   // at the halfway substep, or null
};

void scatterCrowd(int firstEnemy, int lastEnemy, float spanX, float lowY, int spanY)
{
    for (int i = firstEnemy; i <= lastEnemy; ++i) {
        const int type = i % 7 == 0 ? ENEMY_FLYER : (i % 5 == 0 ? ENEMY_JUMPER : ENEMY_WALKER);
        const float x = i % 11 == 0 ? 4300.0f + static_cast<float>(i) : (i % 13 == 0 ? -400.0f : 0.0f);
        world::putEnemy(i, type, x + static_cast<float>(crtRand() % static_cast<int>(spanX)),
                        lowY + static_cast<float>(crtRand() % spanY));
        enemyTable.pathStartX[i] = enemyTable.x[i];
        enemyTable.pathStartY[i] = enemyTable.y[i];
        enemyTable.pathRangeX[i] = 200;
        enemyTable.pathRangeY[i] = 100;
    }
}

void buildLedges()
{
    world::putBox(2, 100, 300, 900, 40);
    world::putBox(3, 1200, 600, 500, 40);
    world::putBox(4, 1800, 200, 1200, 30);
    world::putBox(5, -500, 100, 300, 40);    // outside the level on both sides
    world::putBox(6, 4200, 0, 900, 60);
    world::putLift(7, 2500, 400, 300, 20, -200, 150, 7);
    world::putBox(8, 900, 500, -120, 30);    // a negative width
    scatterCrowd(1, MAX_LEVEL_ENEMIES, 3000, 29, 700);
}

void buildStackedLedges()
{
    int box = 2;
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 9; ++col)
            world::putBox(box++, 60.0f + 420.0f * static_cast<float>(col) + 13.0f * static_cast<float>(row),
                          250.0f + 230.0f * static_cast<float>(row), 250, 50);
    world::putLift(box++, 3800, 300, 200, 20, 0, 1500, 9);     // up and down across the rows
    world::putLift(box++, 500, 2900, 300, 20, 1200, 0, 11);    // sideways across the columns
    world::putBox(box++, 1950, 0, 60, 3400);                    // a wall through every row
    world::putBox(box, 2600, 1200, 300, 200, BOX_LEFT_SLOPE);
    for (int i = 1; i <= MAX_LEVEL_ENEMIES; ++i) {
        const int slab = 2 + (i * 7) % 108;
        const int type = i % 9 == 0 ? ENEMY_ORB : (i % 4 == 0 ? ENEMY_JUMPER : ENEMY_WALKER);
        world::putEnemy(i, type, boxTable.x[slab] + static_cast<float>(crtRand() % 200),
                        boxTable.y[slab] + boxTable.height[slab] + static_cast<float>(crtRand() % 3));
    }
}

void buildFarBoxes()
{
    world::putBox(2, 100, 300, 900, 40);
    world::putBox(3, 2.0e7f, 300, 500, 40);                     // beyond every cell
    world::putBox(4, 700, std::nanf(""), 300, 40);              // not a number
    world::putBox(5, 1500, 100, 3.0e7f, 50);                    // reaching past every cell
    world::putLift(6, 1800, 500, 400, 30, 900, 700, 13);
    scatterCrowd(1, 60, 3000, 29, 700);
    world::putEnemy(61, ENEMY_WALKER, 5.0e6f, 339);
    world::putEnemy(62, ENEMY_WALKER, 600, std::nanf(""));
    world::putEnemy(63, ENEMY_WALKER, -2.0e6f, 300);
    enemyTable.width[63] = 4.0e6f;
}

// The walker lands on box 2 (50 units into its top); standing one unit inside it, it meets box
// 3, which lies in the row above everything it touched before the landing, and bumps its head.
void buildLandingIntoTheNextRow()
{
    world::putBox(2, 100, 300, 400, 110);
    world::putBox(3, 200, 530, 200, 40);
    world::putEnemy(1, ENEMY_WALKER, 250, 360);
}

void editLevel()
{
    boxTable.x[2] += 700.0f;
    boxTable.y[2] += 260.0f;
    world::putBox(boxCount + 1, 300, 1000, 700, 40);
}

TEST_F(EnemyAi, PairSkippingSeparatesExactlyLikeTheFullWalk)
{
    const SkippingWorld worlds[] = {
        {"ledges", buildLedges, nullptr},
        {"stacked ledges", buildStackedLedges, nullptr},
        {"stacked ledges, edited", buildStackedLedges, editLevel},
        {"far boxes, edited", buildFarBoxes, editLevel},
        {"a landing into the next row", buildLandingIntoTheNextRow, nullptr},
    };
    constexpr int SUBSTEPS = 400;
    for (const SkippingWorld& w : worlds) {
        SCOPED_TRACE(w.name);
        world::reset();
        crtSrand(77);
        w.build();
        resetEnemies();
        const auto start = std::make_unique<EnemyTable>(enemyTable);
        const auto boxes = std::make_unique<BoxTable>(boxTable);
        const int startCount = boxCount;
        substepFactor = 0.25f;

        // The table after every substep (a difference may heal later), and the generator.
        auto run = [&](bool skipping) {
            enemyTable = *start;
            boxTable = *boxes;
            boxCount = startCount;
            crtSrand(99);
            separationSkipsPairs = skipping;
            std::vector<uint64_t> tables;
            for (int k = 0; k < SUBSTEPS; ++k) {
                if (k == SUBSTEPS / 2 && w.edit)
                    w.edit();
                updateLifts();
                substeps(1);
                tables.push_back(bytesHash(&enemyTable, sizeof(EnemyTable)));
            }
            separationSkipsPairs = true;
            tables.push_back(static_cast<uint64_t>(crtRand()));
            return tables;
        };
        const std::vector<uint64_t> reference = run(false);
        const std::vector<uint64_t> skipping = run(true);
        const auto split = std::mismatch(reference.begin(), reference.end(), skipping.begin());
        EXPECT_TRUE(split.first == reference.end()) << "first difference after substep "
                                                    << (split.first - reference.begin()) + 1;
    }
}

}  // namespace

#include "game/enemies.h"

#include "game/boxes.h"
#include "game/game_state.h"  // floorProfileId, ceilingProfileId, substepFactor
#include "game/line_walks.h"
#include "game/orb_tables.h"
#include "platform/crt_random.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>

const char* const enemyTypeNames[ENEMY_TYPE_COUNT] = {"walker", "jumper", "flyer", "orb"};

const EnemyDefaults enemyDefaults[ENEMY_TYPE_COUNT] = {
    {70.0f, 150.0f, 5.0f, 100.0f, 100.0f},
    {70.0f, 150.0f, 5.0f, 100.0f, 100.0f},
    {70.0f, 75.0f, 5.0f, 100.0f, 100.0f},
    {70.0f, 75.0f, 5.0f, 100.0f, 100.0f},
};

EnemyTable enemyTable = {};
EnemyDebris enemyDebris = {};
int enemyCount = 0;
int32_t livingTargetCount = 0;
bool separationSkipsPairs = true;

static constexpr unsigned ENEMY_SEED = 2071;
static constexpr float ENEMY_FULL_HEALTH = 100.0f;
static constexpr float ENEMY_SCORE_VALUE = 100.0f;
static constexpr int ANIM_PHASE_COUNT = 110;
// decideEnemyJumps looks this many speeds ahead for a box, within this height of its top.
static constexpr float JUMP_PROBE_SPEEDS = 30.0f;
static constexpr float JUMP_PROBE_HEIGHT = 200.0f;
// A request survives when rand() % JUMP_CHANCE_RANGE is below JUMP_CHANCE_KEPT.
static constexpr int JUMP_CHANCE_RANGE = 2000;
static constexpr int JUMP_CHANCE_KEPT = 2;
// Jumpers walk off an unsupported edge when rand() % 1000 is below 10.
static constexpr int EDGE_CHANCE_RANGE = 1000;
static constexpr int EDGE_WALK_OFF = 10;
static constexpr float EDGE_STRIP_MARGIN = 10.0f;
static constexpr float KNOCKBACK_DECAY = 0.95f;

// The last table slot an enemy walk may visit: enemyCount, kept inside the table.
static int lastEnemy()
{
    return std::clamp(enemyCount, 0, ENEMY_CAPACITY - 1);
}

static bool rectsOverlap(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2)
{
    return x2 < x1 + w1 && x1 < x2 + w2 && y2 < y1 + h1 && y1 < y2 + h2;
}

// --- Boxes and enemies by cell -------------------------------------------------------------
//
// The enemy updates test every box against an enemy, once per enemy and substep. A box that can
// neither overlap the rectangle asked about nor contain a probe point changes nothing, so the
// walks visit, in index order, only the boxes that share a level column and a level row with it.
// Each box is noted in every column its x extent meets and in every row its y extent meets; a
// question takes the boxes of its columns, those of its rows, and keeps the ones in both. Boxes
// move only between substeps (lifts), so each update first places again the boxes it finds
// moved. The separation below keeps its walkers and jumpers the same way.

namespace {

constexpr double COLUMN_WIDTH = 128.0;
constexpr int COLUMN_COUNT = 32;   // x 0..4096; anything outside falls into the end cells
constexpr double ROW_HEIGHT = 256.0;
constexpr int ROW_COUNT = 44;      // y 0..11264
// Extents are grown by a unit, so the rules' float sums never reach past them; a value beyond
// CELL_REACH (or not a number) is placed nowhere, and what holds it is met by every question.
constexpr double CELL_MARGIN = 1.0;
constexpr double CELL_REACH = 1.0e6;

int cellOf(double v, double size, int count)
{
    return static_cast<int>(std::clamp(v / size, 0.0, count - 1.0));
}

// Columns x0..x1 and rows y0..y1; x0 = -1: no usable extent, met by everything.
struct CellSpan {
    int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
};

// The cells of the rectangle between the two x and the two y values, in either order.
CellSpan spanOf(double xa, double xb, double ya, double yb)
{
    CellSpan s;
    if (!(std::fabs(xa) <= CELL_REACH && std::fabs(xb) <= CELL_REACH && std::fabs(ya) <= CELL_REACH &&
          std::fabs(yb) <= CELL_REACH))
        return s;
    s.x0 = cellOf(std::min(xa, xb) - CELL_MARGIN, COLUMN_WIDTH, COLUMN_COUNT);
    s.x1 = cellOf(std::max(xa, xb) + CELL_MARGIN, COLUMN_WIDTH, COLUMN_COUNT);
    s.y0 = cellOf(std::min(ya, yb) - CELL_MARGIN, ROW_HEIGHT, ROW_COUNT);
    s.y1 = cellOf(std::max(ya, yb) + CELL_MARGIN, ROW_HEIGHT, ROW_COUNT);
    return s;
}

CellSpan rectSpan(float x, float y, float w, float h)
{
    return spanOf(x, static_cast<double>(x) + w, y, static_cast<double>(y) + h);
}

bool sameSpan(const CellSpan& a, const CellSpan& b)
{
    return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
}

template <size_t N>
struct CellIndex {
    using Set = std::bitset<N>;
    Set column[COLUMN_COUNT];
    Set row[ROW_COUNT];
    Set unplaced;   // members without a usable extent
    Set members;
    CellSpan span[N];
    uint16_t sharers[COLUMN_COUNT][ROW_COUNT] = {};   // members placed in each cell
    uint64_t changes = 0;   // counts every add, remove and clear: never repeats

    void clear()
    {
        const uint64_t before = changes;
        *this = CellIndex{};
        changes = before + 1;
    }

    void add(int i, const CellSpan& s)
    {
        ++changes;
        members.set(i);
        span[i] = s;
        if (s.x0 < 0) {
            unplaced.set(i);
            return;
        }
        for (int c = s.x0; c <= s.x1; ++c) {
            column[c].set(i);
            for (int r = s.y0; r <= s.y1; ++r)
                ++sharers[c][r];
        }
        for (int r = s.y0; r <= s.y1; ++r)
            row[r].set(i);
    }
    void remove(int i)
    {
        ++changes;
        const CellSpan& s = span[i];
        members.reset(i);
        unplaced.reset(i);
        if (s.x0 < 0)
            return;
        for (int c = s.x0; c <= s.x1; ++c) {
            column[c].reset(i);
            for (int r = s.y0; r <= s.y1; ++r)
                --sharers[c][r];
        }
        for (int r = s.y0; r <= s.y1; ++r)
            row[r].reset(i);
    }
    // Member i at s now, placed again only when its cells changed.
    void move(int i, const CellSpan& s)
    {
        if (!sameSpan(s, span[i])) {
            remove(i);
            add(i, s);
        }
    }
    // Every member that may meet the cells of s. A member shares a column and a row with s
    // exactly when it shares a cell, since both are rectangles of cells.
    Set near(const CellSpan& s) const
    {
        if (s.x0 < 0)
            return members;
        Set across, along;
        for (int c = s.x0; c <= s.x1; ++c)
            across |= column[c];
        for (int r = s.y0; r <= s.y1; ++r)
            along |= row[r];
        return (across & along) | unplaced;
    }
    // Member i shares no cell with another member, so it meets none.
    bool alone(int i) const
    {
        const CellSpan& s = span[i];
        if (s.x0 < 0 || unplaced.any())
            return false;
        for (int c = s.x0; c <= s.x1; ++c)
            for (int r = s.y0; r <= s.y1; ++r)
                if (sharers[c][r] > 1)
                    return false;
        return true;
    }
};

// The last answer to one recurring question (an enemy's own boxes, its probes' boxes), kept
// while neither its cells nor the index change: walkers cross a cell border seldom. An index is
// cleared before its first question, so its count is above 0 then: 0 is "never answered".
template <size_t N>
struct KeptAnswer {
    CellSpan span;
    uint64_t changes = 0;
    std::bitset<N> set;
};

template <size_t N>
const std::bitset<N>& nearKept(const CellIndex<N>& index, KeptAnswer<N>& kept, const CellSpan& s)
{
    if (kept.changes != index.changes || !sameSpan(kept.span, s)) {
        kept.set = index.near(s);
        kept.span = s;
        kept.changes = index.changes;
    }
    return kept.set;
}

using BoxSet = std::bitset<BOX_SLOTS>;
CellIndex<BOX_SLOTS> boxCells;

// The rectangles the index holds. The three updates of a substep find them unchanged (only the
// lifts move boxes, before the first); a moved box takes new cells, and a changed count (the
// editor, a level read) builds the index anew.
float heldX[BOX_SLOTS], heldY[BOX_SLOTS], heldWidth[BOX_SLOTS], heldHeight[BOX_SLOTS];
int heldCount = -1;

bool sameFloats(const float* a, const float* b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

void holdBox(int k)
{
    const BoxTable& b = boxTable;
    heldX[k] = b.x[k];
    heldY[k] = b.y[k];
    heldWidth[k] = b.width[k];
    heldHeight[k] = b.height[k];
}

CellSpan boxSpan(int k)
{
    const BoxTable& b = boxTable;
    return rectSpan(b.x[k], b.y[k], b.width[k], b.height[k]);
}

void updateBoxCells()
{
    const BoxTable& b = boxTable;
    if (heldCount != boxCount || boxCount < 0 || boxCount >= BOX_SLOTS) {
        boxCells.clear();
        heldCount = boxCount >= 0 && boxCount < BOX_SLOTS ? boxCount : -1;
        for (int k = 0; k <= boxCount && k < BOX_SLOTS; ++k) {
            boxCells.add(k, boxSpan(k));
            holdBox(k);
        }
        return;
    }
    const size_t n = static_cast<size_t>(boxCount) + 1;
    if (sameFloats(heldX, b.x, n) && sameFloats(heldY, b.y, n) && sameFloats(heldWidth, b.width, n) &&
        sameFloats(heldHeight, b.height, n))
        return;
    for (int k = 0; k <= boxCount; ++k)
        if (!sameFloats(&heldX[k], &b.x[k], 1) || !sameFloats(&heldY[k], &b.y[k], 1) ||
            !sameFloats(&heldWidth[k], &b.width[k], 1) || !sameFloats(&heldHeight[k], &b.height[k], 1)) {
            boxCells.move(k, boxSpan(k));
            holdBox(k);
        }
}

// Every box that may meet the cells of s, or every box when the pairs are not skipped.
BoxSet boxesNear(const CellSpan& s)
{
    return separationSkipsPairs ? boxCells.near(s) : boxCells.members;
}

// The same through an answer kept for each enemy: the boxes around it, around its probes.
KeptAnswer<BOX_SLOTS> boxesAroundEnemy[ENEMY_CAPACITY];
KeptAnswer<BOX_SLOTS> boxesAroundProbes[ENEMY_CAPACITY];

const BoxSet& boxesNearKept(KeptAnswer<BOX_SLOTS>& kept, const CellSpan& s)
{
    return separationSkipsPairs ? nearKept(boxCells, kept, s) : boxCells.members;
}

// The boxes of a set, in index order, up to boxCount.
int firstBox(const BoxSet& set)
{
    return static_cast<int>(set._Find_first());
}

int nextBox(const BoxSet& set, int k)
{
    return static_cast<int>(set._Find_next(static_cast<size_t>(k)));
}

}  // namespace

bool enemiesOverlap(int a, int b)
{
    const EnemyTable& t = enemyTable;
    return rectsOverlap(t.x[a], t.y[a], t.width[a], t.height[a], t.x[b], t.y[b], t.width[b], t.height[b]);
}

// Inside the updates, with the index of this update.
static bool rectOverlapsBoxNear(float x, float y, float w, float h)
{
    const BoxTable& b = boxTable;
    const BoxSet near = boxesNear(rectSpan(x, y, w, h));
    for (int k = firstBox(near); k <= boxCount; k = nextBox(near, k))
        if (rectsOverlap(x, y, w, h, b.x[k], b.y[k], b.width[k], b.height[k]))
            return true;
    return false;
}

static bool rectOverlapsAnyBox(float x, float y, float w, float h)
{
    const BoxTable& b = boxTable;
    for (int k = 0; k <= boxCount; ++k)
        if (rectsOverlap(x, y, w, h, b.x[k], b.y[k], b.width[k], b.height[k]))
            return true;
    return false;
}

// The strips beside box b's edges, as wide as enemy i and 10 units higher and lower than b.
struct Strip {
    float x, y, w, h;
};

static Strip stripLeftOf(int b, int i)
{
    const BoxTable& bt = boxTable;
    return {bt.x[b] - enemyTable.width[i], bt.y[b] - EDGE_STRIP_MARGIN, enemyTable.width[i],
            bt.height[b] + 2.0f * EDGE_STRIP_MARGIN};
}

static Strip stripRightOf(int b, int i)
{
    const BoxTable& bt = boxTable;
    return {bt.x[b] + bt.width[b], bt.y[b] - EDGE_STRIP_MARGIN, enemyTable.width[i],
            bt.height[b] + 2.0f * EDGE_STRIP_MARGIN};
}

bool enemyOverlapsAnyBox(int i)
{
    const EnemyTable& t = enemyTable;
    return rectOverlapsAnyBox(t.x[i], t.y[i], t.width[i], t.height[i]);
}

bool boxBesideLeft(int b, int i)
{
    const Strip s = stripLeftOf(b, i);
    return rectOverlapsAnyBox(s.x, s.y, s.w, s.h);
}

bool boxBesideRight(int b, int i)
{
    const Strip s = stripRightOf(b, i);
    return rectOverlapsAnyBox(s.x, s.y, s.w, s.h);
}

static bool enemyOverlapsBoxNear(int i)
{
    const EnemyTable& t = enemyTable;
    return rectOverlapsBoxNear(t.x[i], t.y[i], t.width[i], t.height[i]);
}

static bool stripOverlapsBoxNear(const Strip& s)
{
    return rectOverlapsBoxNear(s.x, s.y, s.w, s.h);
}

// resetEnemies' draws depend on nothing but the seed and the enemy count, so they are made once
// per count and kept: F2 held restarts in every substep, and a crowded level's 35,000 debris
// particles took 18 ms of draws a frame.
struct EnemyDraws {
    int count = -1;          // lastEnemy() when drawn
    unsigned stateAfter = 0; // the generator after the draws
    float animPhase[ENEMY_CAPACITY];
    int32_t direction[ENEMY_CAPACITY];
    EnemyDebris debris;
};
static EnemyDraws enemyDraws;

static void fillDebris(EnemyDebris& d, int slot)
{
    const int r = crtRand() % 100;
    if (r > 10) {
        d.kind[slot] = 0.0f;
        d.velocityX[slot] = static_cast<float>(20 - crtRand() % 40);
        d.velocityY[slot] = static_cast<float>(20 - crtRand() % 40);
        d.growth[slot] = static_cast<float>(crtRand() % 10 + 10);
        d.size[slot] = static_cast<float>(crtRand() % 16 + 10);
        d.offsetX[slot] = static_cast<float>(35 - crtRand() % 70);
        d.offsetY[slot] = static_cast<float>(35 - crtRand() % 70);
        d.life[slot] = static_cast<float>(crtRand() % 50 + 10);
    } else {
        d.kind[slot] = 1.0f;
        d.velocityX[slot] = static_cast<float>(40 - crtRand() % 80);
        d.velocityY[slot] = static_cast<float>(40 - crtRand() % 80);
        d.growth[slot] = 0.0f;
        d.size[slot] = static_cast<float>(crtRand() % 10 + 4);
        d.offsetX[slot] = static_cast<float>(40 - crtRand() % 80);
        d.offsetY[slot] = static_cast<float>(40 - crtRand() % 80);
        d.life[slot] = 1000.0f;
    }
    d.rampSelect[slot] = static_cast<float>(crtRand() % 100) / 100.0f;
}

// Per enemy in order: its phase, its direction, then its particles.
static void takeEnemyDraws(int last)
{
    EnemyDraws& e = enemyDraws;
    crtSrand(ENEMY_SEED);
    for (int i = 1; i <= last; ++i) {
        e.animPhase[i] = static_cast<float>(crtRand() % ANIM_PHASE_COUNT);
        e.direction[i] = crtRand() % 2;
        for (int k = 0; k < DEBRIS_PER_ENEMY; ++k)
            fillDebris(e.debris, DEBRIS_PER_ENEMY * i + k);
    }
    e.stateAfter = crtRandStateValue();
    e.count = last;
}

static void copyDebris(float* to, const float* from, int last)
{
    std::memcpy(to + DEBRIS_PER_ENEMY, from + DEBRIS_PER_ENEMY,
                sizeof(float) * static_cast<size_t>(DEBRIS_PER_ENEMY) * static_cast<size_t>(last));
}

void resetEnemies()
{
    EnemyTable& t = enemyTable;
    livingTargetCount = enemyCount;
    const int last = lastEnemy();
    if (enemyDraws.count != last)
        takeEnemyDraws(last);
    const EnemyDraws& e = enemyDraws;
    for (int i = 1; i <= last; ++i) {
        t.jumpT[i] = 0.0f;
        t.jumpT0[i] = 0.0f;
        t.jumpY0[i] = t.y[i] + 1.0f;
        t.jumpV0[i] = 0.0f;
        t.animPhase[i] = e.animPhase[i];
        t.airborne[i] = 1;
        t.inAir[i] = 1;
        t.jumping[i] = 0;
        t.direction[i] = e.direction[i];
        t.boxUnder[i] = 0;
        t.health[i] = ENEMY_FULL_HEALTH;
        t.scoreValue[i] = ENEMY_SCORE_VALUE;
        t.maxHealth[i] = ENEMY_FULL_HEALTH;
    }
    EnemyDebris& d = enemyDebris;
    for (auto field : {&EnemyDebris::life, &EnemyDebris::offsetX, &EnemyDebris::offsetY, &EnemyDebris::size,
                       &EnemyDebris::velocityX, &EnemyDebris::velocityY, &EnemyDebris::growth, &EnemyDebris::kind,
                       &EnemyDebris::rampSelect})
        copyDebris(d.*field, e.debris.*field, last);
    crtSrand(e.stateAfter);
    buildOrbTables();
}

// The start of a plain fall from y0 + 1 below a surface.
static void startEnemyFall(int i, float newY)
{
    EnemyTable& t = enemyTable;
    t.jumpT[i] = 0.0f;
    t.jumpT0[i] = 0.0f;
    t.jumpY0[i] = newY - 1.0f;
    t.jumpV0[i] = 0.0f;
    t.inAir[i] = 1;
}

// Floor shapes (slopes, heightmap floor): false when the enemy is above the surface, which ends
// this enemy's box handling for the substep.
static bool landOnSurface(int i, int k, float s, float& newY)
{
    EnemyTable& t = enemyTable;
    if (t.y[i] > s)
        return false;
    t.airborne[i] = 0;
    t.jumping[i] = 0;
    if (t.boxUnder[i] == 0)
        t.boxUnder[i] = k;
    newY = s;
    return true;
}

static bool bumpUnderSurface(int i, float s, float& newY)
{
    EnemyTable& t = enemyTable;
    if (s > t.y[i] + t.height[i])
        return false;
    newY = s - t.height[i];
    startEnemyFall(i, newY);
    return true;
}

static void collideWithSolidBox(int i, int k, float& newX, float& newY)
{
    EnemyTable& t = enemyTable;
    const BoxTable& b = boxTable;
    const float x = t.x[i], y = t.y[i], w = t.width[i], h = t.height[i];
    const float bx = b.x[k], by = b.y[k], bw = b.width[k], bh = b.height[k];
    const float br = bx + bw, bt = by + bh;
    const float ovX = (x <= bx && x + w >= br) ? bw : bw - std::max(0.0f, x - bx) - std::max(0.0f, br - x - w);
    const float ovY = (y <= by && bt <= y + h) ? bh : bh - std::max(0.0f, y - by) - std::max(0.0f, bt - y - h);
    if (y < bt - 1.0f && y + h > by + 1.0f && ovY > ovX) {
        if (x + w < br) {
            newX = bx - w;
            t.inAir[i] = 1;
            t.direction[i] = 0;
        }
        if (x > bx) {
            newX = br;
            t.inAir[i] = 1;
            t.direction[i] = 1;
        }
    }
    if (br - 2.0f > x && x + w > bx + 2.0f && y > by && ovX >= ovY) {
        t.airborne[i] = 0;
        t.jumping[i] = 0;
        if (t.boxUnder[i] == 0)
            t.boxUnder[i] = k;
        if (bt > y + h) {
            newY = by - h;
            startEnemyFall(i, newY);
            t.airborne[i] = 1;
        } else {
            newY = bt - 1.0f;
        }
    } else if (bt > y + h && ovX >= ovY) {
        newY = by - h;
        t.airborne[i] = 1;
        startEnemyFall(i, newY);
    }
}

static void collideEnemyWithBoxes(int i)
{
    EnemyTable& t = enemyTable;
    const BoxTable& b = boxTable;
    t.inAir[i] = 0;
    t.boxUnder[i] = 0;
    t.airborne[i] = 1;
    float newX = t.x[i];
    float newY = 0.0f;
    // A box the enemy does not overlap changes nothing (newX and newY are already in force), so
    // only the boxes near its rectangle are visited, found again whenever the enemy moves.
    float nearX = t.x[i], nearY = t.y[i];
    KeptAnswer<BOX_SLOTS>& kept = boxesAroundEnemy[i];
    const BoxSet* near = &boxesNearKept(kept, rectSpan(nearX, nearY, t.width[i], t.height[i]));
    for (int k = firstBox(*near); k <= boxCount; k = nextBox(*near, k)) {
        const float w = t.width[i];
        const float bx = b.x[k], by = b.y[k], br = bx + b.width[k], bt = by + b.height[k];
        if (rectsOverlap(t.x[i], t.y[i], w, t.height[i], bx, by, b.width[k], b.height[k])) {
            bool goOn = true;
            switch (b.type[k]) {
            case BOX_LEFT_SLOPE:
                goOn = landOnSurface(i, k, traceSlopeLine(bx, bt, br, by, newX), newY);
                break;
            case BOX_RIGHT_SLOPE:
                goOn = landOnSurface(i, k, traceSlopeLine(bx, by, br, bt, newX + w), newY);
                break;
            case BOX_HEIGHTMAP_FLOOR:
                goOn = landOnSurface(i, k, heightmapFloorTop(k, t.x[i], w, floorProfileId), newY);
                break;
            case BOX_BOTTOM_LEFT_SLOPE:
                goOn = bumpUnderSurface(i, traceSlopeLine(bx, bt, br, by, newX + w), newY);
                break;
            case BOX_BOTTOM_RIGHT_SLOPE:
                goOn = bumpUnderSurface(i, traceSlopeLine(bx, by, br, bt, newX), newY);
                break;
            case BOX_HEIGHTMAP_CEILING:
                goOn = bumpUnderSurface(i, heightmapCeilingBottom(k, t.x[i], w, ceilingProfileId), newY);
                break;
            default:
                collideWithSolidBox(i, k, newX, newY);
                break;
            }
            if (!goOn)
                return;
        }
        if (newX != 0.0f)
            t.x[i] = newX;
        if (newY != 0.0f)
            t.y[i] = newY;
        if (t.x[i] != nearX || t.y[i] != nearY) {
            nearX = t.x[i];
            nearY = t.y[i];
            near = &boxesNearKept(kept, rectSpan(nearX, nearY, t.width[i], t.height[i]));
        }
    }
}

void collideEnemiesWithBoxes()
{
    updateBoxCells();
    for (int i = 0; i <= lastEnemy(); ++i)
        if (enemyTable.health[i] > 0.0f && enemyTable.type[i] != ENEMY_FLYER)
            collideEnemyWithBoxes(i);
}

void decideEnemyJumps()
{
    EnemyTable& t = enemyTable;
    const BoxTable& b = boxTable;
    updateBoxCells();
    for (int i = 0; i <= lastEnemy(); ++i) {
        if (!(t.health[i] > 0.0f))
            continue;
        const int32_t remembered = t.direction[i];
        const float probeLeft = t.x[i] - JUMP_PROBE_SPEEDS * t.speed[i];
        const float probeRight = t.x[i] + JUMP_PROBE_SPEEDS * t.speed[i];
        // Without a box under it, the end of this step takes back what the probes would set.
        if (t.boxUnder[i] != 0 && probeLeft > 0.0f && probeRight > 0.0f) {
            // Only a box around a probe point, its top within the probe height of the enemy, can
            // take part (the question takes the stretch between the probes too); the last one
            // that does decides.
            const double low = static_cast<double>(t.y[i]) - JUMP_PROBE_HEIGHT;
            const double high = static_cast<double>(t.y[i]) + JUMP_PROBE_HEIGHT;
            const BoxSet& near = boxesNearKept(boxesAroundProbes[i], spanOf(probeLeft, probeRight, low, high));
            for (int k = firstBox(near); k <= boxCount; k = nextBox(near, k)) {
                if (k == t.boxUnder[i])
                    continue;
                const float top = b.y[k] + b.height[k];
                const bool level = top - JUMP_PROBE_HEIGHT < t.y[i] && t.y[i] < top + JUMP_PROBE_HEIGHT;
                if (b.x[k] < probeLeft && probeLeft < b.x[k] + b.width[k] && level) {
                    t.direction[i] = 0;
                    t.jumpRequest[i] = 1;
                }
                if (b.x[k] < probeRight && probeRight < b.x[k] + b.width[k] && level) {
                    t.direction[i] = 1;
                    t.jumpRequest[i] = 1;
                }
            }
        }
        const int r = crtRand() % JUMP_CHANCE_RANGE;
        if (r >= JUMP_CHANCE_KEPT)
            t.jumpRequest[i] = 0;
        if (t.boxUnder[i] == 0) {
            t.jumpRequest[i] = 0;
            t.direction[i] = remembered;
        }
    }
}

// A flyer's rectangular path: right, up, left, down; a completed leg snaps to its end and the
// next leg takes a full step at once.
static void moveFlyer(int i)
{
    EnemyTable& t = enemyTable;
    const float d = t.speed[i] * substepFactor;
    for (;;) {
        switch (t.pathState[i]) {
        case 0:
            t.x[i] += d;
            if (!(t.x[i] >= t.pathStartX[i] + t.pathRangeX[i] || t.pathRangeX[i] == 0.0f))
                return;
            t.x[i] = t.pathStartX[i] + t.pathRangeX[i];
            t.pathState[i] = 1;
            break;
        case 1:
            t.y[i] += d;
            if (!(t.y[i] >= t.pathStartY[i] + t.pathRangeY[i] || t.pathRangeY[i] == 0.0f))
                return;
            t.y[i] = t.pathStartY[i] + t.pathRangeY[i];
            t.pathState[i] = 2;
            break;
        case 2:
            t.x[i] -= d;
            if (!(t.x[i] <= t.pathStartX[i] || t.pathRangeX[i] == 0.0f))
                return;
            t.x[i] = t.pathStartX[i];
            t.pathState[i] = 3;
            break;
        case 3:
            t.y[i] -= d;
            if (t.y[i] <= t.pathStartY[i] || t.pathRangeY[i] == 0.0f) {
                t.x[i] = t.pathStartX[i];
                t.y[i] = t.pathStartY[i];
                t.pathState[i] = 0;
            }
            return;
        case 4:
            t.x[i] = t.pathStartX[i];
            t.y[i] = t.pathStartY[i];
            t.pathState[i] = 0;
            return;
        default:
            return;
        }
    }
}

static void moveWalker(int i)
{
    EnemyTable& t = enemyTable;
    const BoxTable& bt = boxTable;
    if (t.y[i] < 0.0f)
        t.health[i] = 0.0f;
    if (t.knockbackVx[i] != 0.0f) {
        t.x[i] += 2.0f * t.knockbackVx[i] * substepFactor;
        t.knockbackVx[i] *= KNOCKBACK_DECAY;
    }
    if (t.jumpRequest[i] == 1 && t.jumping[i] == 0 && t.type[i] == ENEMY_JUMPER) {
        t.inAir[i] = 1;
        t.airborne[i] = 1;
        t.jumpT[i] = 0.0f;
        t.jumpT0[i] = 0.0f;
        t.jumpY0[i] = t.y[i] + 1.0f;
        t.jumpV0[i] = ENEMY_JUMP_SPEED;
        t.jumping[i] = 1;
        t.jumpRequest[i] = 0;
    }
    if (t.airborne[i]) {
        t.jumpT[i] += 0.1f * substepFactor;
        const float u = 4.0f * (t.jumpT[i] - t.jumpT0[i]);
        t.y[i] = t.jumpY0[i] + t.jumpV0[i] * u - 1.47f * u * u;
    } else {
        t.jumpT[i] = 0.0f;
        t.jumpT0[i] = 0.0f;
        t.jumpY0[i] = t.y[i] + 1.0f;
        t.jumpV0[i] = 0.0f;
    }
    const int b = t.boxUnder[i];
    if (b > 0 && b < BOX_SLOTS) {
        if (bt.type[b] == BOX_LIFT) {
            if (bt.liftState[b] == 0)
                t.x[i] += bt.liftSpeed[b] * substepFactor;
            else if (bt.liftState[b] == 2)
                t.x[i] -= bt.liftSpeed[b] * substepFactor;
        }
        const bool jumper = t.type[i] == ENEMY_JUMPER;
        if (t.x[i] < bt.x[b] && !stripOverlapsBoxNear(stripLeftOf(b, i))) {
            const int r = crtRand() % EDGE_CHANCE_RANGE;
            if (!(r < EDGE_WALK_OFF && jumper))
                t.direction[i] = 1;
        }
        if (t.x[i] + t.width[i] > bt.x[b] + bt.width[b] && !stripOverlapsBoxNear(stripRightOf(b, i))) {
            const int r = crtRand() % EDGE_CHANCE_RANGE;
            if (!(r < EDGE_WALK_OFF && jumper))
                t.direction[i] = 0;
        }
    }
    crtRand();
    const float step = t.speed[i] * substepFactor;
    if (t.direction[i] == 0)
        t.x[i] -= step;
    else
        t.x[i] += step;
    t.inAir[i] = 1;
}

// --- Separation ---------------------------------------------------------------------------
//
// The rule visits every ordered pair of walkers and jumpers once per moving enemy, so it is
// cubic in the enemy count. The same visits in the same order, with the same moves and draws,
// come out of a cheaper walk that skips pairs that cannot overlap:
// - `suspects` holds every enemy that may be part of an overlapping pair. An enemy that
//   overlaps no other leaves the set; an enemy joins it when it moves. A pair of two
//   non-suspects is exactly as it was when it did not overlap, so its visit would change
//   nothing and draw nothing.
// - the enemies are kept by cell like the boxes, and a pair whose rectangles share no cell
//   cannot overlap. Only the two enemies of a pair move while a row is walked, so a row's
//   partners are found again only when its own enemy moves.

namespace {

using EnemySet = std::bitset<ENEMY_CAPACITY>;
EnemySet suspects;
CellIndex<ENEMY_CAPACITY> enemyCells;   // its members: the walkers and jumpers of the level

bool takesPartInSeparation(int i)
{
    return enemyTable.type[i] != ENEMY_FLYER && enemyTable.type[i] != ENEMY_ORB;
}

CellSpan enemySpan(int i)
{
    const EnemyTable& t = enemyTable;
    return rectSpan(t.x[i], t.y[i], t.width[i], t.height[i]);
}

// After enemy i has moved.
void refreshCells(int i)
{
    if (enemyCells.members.test(i))
        enemyCells.move(i, enemySpan(i));
}

void buildEnemyCells(int last)
{
    enemyCells.clear();
    for (int i = 0; i <= last; ++i)
        if (takesPartInSeparation(i))
            enemyCells.add(i, enemySpan(i));
}

// The walkers and jumpers whose rectangle may meet enemy i's (i among them).
EnemySet enemiesNear(int i)
{
    return enemyCells.near(enemyCells.span[i]);
}

void turnAfterPush(int i)
{
    int32_t& d = enemyTable.direction[i];
    if (d == 0)
        d = (crtRand() % 100 > 30) ? 1 : 0;
    else
        d = 0;
}

void separatePair(int a, int b)
{
    EnemyTable& t = enemyTable;
    if (t.x[b] <= t.x[a]) {
        const float old = t.x[b];
        t.x[b] = t.x[a] - t.width[b];
        if (enemyOverlapsBoxNear(b)) {
            t.x[b] = old;
            t.x[a] = t.x[b] + t.width[b];
        }
    } else {
        const float old = t.x[a];
        t.x[a] = t.x[b] - t.width[a];
        if (enemyOverlapsBoxNear(a)) {
            t.x[a] = old;
            t.x[b] = t.x[a] + t.width[a];
        }
    }
    turnAfterPush(a);
    turnAfterPush(b);
    refreshCells(a);
    refreshCells(b);
    suspects.set(a);
    suspects.set(b);
}

// Drops the suspects that overlap no other enemy; returns whether any suspect is left.
bool pruneSuspects()
{
    for (size_t d = suspects._Find_first(); d < suspects.size(); d = suspects._Find_next(d)) {
        if (enemyCells.alone(static_cast<int>(d))) {
            suspects.reset(d);
            continue;
        }
        const EnemySet near = enemiesNear(static_cast<int>(d));
        bool overlapping = false;
        for (size_t e = near._Find_first(); e < near.size() && !overlapping; e = near._Find_next(e))
            overlapping = e != d && enemiesOverlap(static_cast<int>(d), static_cast<int>(e));
        if (!overlapping)
            suspects.reset(d);
    }
    return suspects.any();
}

void separateEveryPair(int last)
{
    for (int a = 0; a <= last; ++a)
        for (int b = 0; b <= last; ++b)
            if (a != b && takesPartInSeparation(a) && takesPartInSeparation(b) && enemiesOverlap(a, b))
                separatePair(a, b);
}

void separateEnemies()
{
    const int last = lastEnemy();
    if (!separationSkipsPairs) {
        separateEveryPair(last);
        return;
    }
    if (!pruneSuspects())
        return;
    const EnemyTable& t = enemyTable;
    for (int a = 0; a <= last; ++a) {
        if (!takesPartInSeparation(a) || enemyCells.alone(a))
            continue;
        EnemySet near = enemiesNear(a);
        float rowX = t.x[a];
        for (size_t n = near._Find_first(); n < near.size(); n = near._Find_next(n)) {
            const int b = static_cast<int>(n);
            if (b == a || !(suspects.test(a) || suspects.test(b)) || !enemiesOverlap(a, b))
                continue;
            separatePair(a, b);
            if (t.x[a] != rowX) {
                rowX = t.x[a];
                near = enemiesNear(a);
            }
        }
    }
}

}  // namespace

void updateEnemyAI()
{
    EnemyTable& t = enemyTable;
    updateBoxCells();
    buildEnemyCells(lastEnemy());
    suspects = enemyCells.members;
    for (int i = 0; i <= lastEnemy(); ++i) {
        if (!(t.health[i] > 0.0f) || t.type[i] == ENEMY_ORB)
            continue;
        if (t.type[i] == ENEMY_FLYER) {
            moveFlyer(i);
        } else {
            moveWalker(i);
            refreshCells(i);
            suspects.set(i);
        }
        separateEnemies();
    }
}

// The game's generated models, pictures and programs, read through the engine's own loaders:
// the hero's frame slots, bones and blend flags, its size against the player's box and its
// gait; the walker's slots and size; six different orbs; every tile the size of its box; each
// texture set read from its own files; every program built.
#include "game/game_resources.h"
#include "gfx/height_profile.h"
#include "gfx/model.h"
#include "gfx/shaders.h"
#include "gfx/textures.h"
#include "gfx/matrix_math.h"
#include "render/model_draw.h"   // poseModelBones
#include "tools/common/tile_sizes.h"

#include "tests/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// View units per level unit: the hero's and enemies' placement, and the tiles'.
const float HERO_VIEW_X = 2048.0f * 5.6f / 1980.0f / 1000.0f;
// Each factor is 2048 times a span over a pixel count, per 1000 units: 2048 * 3.0 / 1080 / 1000 is
// about 0.00569 view units per level unit.
const float HERO_VIEW_Y = 2048.0f * 3.0f / 1080.0f / 1000.0f;
// The tile factors use 5.38 and 2.9 instead of 5.6 and 3.0, so tiles and figures are measured
// against different scales.
const float TILE_VIEW_X = 2048.0f * 5.38f / 1980.0f / 1000.0f;
const float TILE_VIEW_Y = 2048.0f * 2.9f / 1080.0f / 1000.0f;

// Frame slots the hero must hold; the walk runs from slot 1 to slot 110 inclusive, 110 slots in
// all.
const int WALK_FIRST = 1, WALK_LAST = 110, JUMP_SLOT = 115, IDLE_SLOT = 120, GUN_SLOT = 142;
// The crawl spans 59 slots, and its last slot is the crouched pose the box test measures.
const int CRAWL_FIRST = 144, CRAWL_LAST = 202;
// The bone whose joint height traces the stride in the gait test.
const int NEAR_FOOT_BONE = 18;

// Shares one load of the game's resources across its tests.
class GameAssets : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // With no context, or with heroModel already set, nothing is loaded. A second suite start
        // therefore reuses the first load, which runs textures, then programs, models and
        // background.
        if (!glTestContext().ready || heroModel)
            return;
        loadGameTextures();
        loadGamePrograms();
        loadGameModels();
        loadGameBackground();
    }
    // Skipping each test here keeps tests off the unloaded models when the suite set-up returned
    // early.
    void SetUp() override { REQUIRE_GL_CONTEXT(); }
};

// The box starts inverted so that the first added point sets both bounds; a box with no points has
// a size of about -2e30.
struct Box3 {
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    void add(const float* p)
    {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    float size(int k) const { return hi[k] - lo[k]; }
};

// The skinned positions at a frame slot, as the model vertex programs compute them.
std::vector<float> skinnedPositions(Model& model, int slot)
{
    // Posing fills the bone matrices read below, so it must come first.
    poseModelBones(model, slot);
    // Positions are unindexed, with three vertices per triangle.
    const size_t vertices = static_cast<size_t>(model.triangleCount) * 3;
    std::vector<float> out(vertices * 3, 0.0f);
    for (size_t v = 0; v < vertices; ++v) {
        const float* p = &model.positions[v * 3];
        float sum[3] = {0, 0, 0}, total = 0;
        // Up to four influences per vertex; weights of zero or less are skipped.
        for (int k = 0; k < 4; ++k) {
            float w = model.boneWeights[v * 4 + k];
            if (w <= 0)
                continue;
            // The bone index is stored as a float and rounded by adding 0.5 before truncation, so
            // 2.9999 selects bone 3.
            size_t m = static_cast<size_t>(model.boneIndices[v * 4 + k] + 0.5f) * MATRIX_FLOATS;
            const float* rot = &model.boneRotMatrices[m];
            const float* joint = &model.bonePosMatrices[m];
            const float* rel = &model.boneRPosMatrices[m];
            // The joint position comes from the translation column of the row-major 4x4 matrix,
            // elements 3, 7 and 11.
            float d[3] = {p[0] - joint[3], p[1] - joint[7], p[2] - joint[11]};
            // Each influence adds its weight times the rotated offset, the joint translation and
            // the relative translation.
            for (int r = 0; r < 3; ++r)
                sum[r] += w * (rot[r * 4] * d[0] + rot[r * 4 + 1] * d[1] + rot[r * 4 + 2] * d[2] + joint[r * 4 + 3] +
                               rel[r * 4 + 3]);
            total += w;
        }
        // Dividing by the total weight normalises the sum; a vertex with no positive weight keeps
        // its bind position.
        for (int r = 0; r < 3; ++r)
            out[v * 3 + r] = total > 0 ? sum[r] / total : p[r];
    }
    return out;
}

Box3 boundsOf(const std::vector<float>& positions)
{
    Box3 box;
    // The bound stops at a trailing partial triple.
    for (size_t i = 0; i + 2 < positions.size(); i += 3)
        box.add(&positions[i]);
    return box;
}

// A slot the file filled: its bind positions are set (an unfilled slot stays zero).
bool slotHeld(const Model& model, int slot)
{
    // Bind positions are stored slot by slot, boneCount * 3 floats each. Any non-zero value marks
    // the slot as filled.
    size_t first = static_cast<size_t>(slot) * model.boneCount * 3;
    for (size_t i = first; i < first + static_cast<size_t>(model.boneCount) * 3; ++i)
        if (model.bindPos[i] != 0.0f)
            return true;
    return false;
}

TEST_F(GameAssets, HeroHoldsEverySlotTheGameUsesAndEnoughBones)
{
    Model& hero = *heroModel;
    // At least 22 bones.
    EXPECT_GE(hero.boneCount, 22);
    // This keeps every slot index below, up to 202, inside the per-slot arrays.
    ASSERT_GT(hero.frameCount, CRAWL_LAST);
    std::vector<int> slots = {JUMP_SLOT, IDLE_SLOT, GUN_SLOT};
    for (int s = WALK_FIRST; s <= WALK_LAST; ++s)
        slots.push_back(s);
    for (int s = CRAWL_FIRST; s <= CRAWL_LAST; ++s)
        slots.push_back(s);
    for (int s : slots)
        EXPECT_TRUE(slotHeld(hero, s)) << "slot " << s;
}

TEST_F(GameAssets, HeroBlendFlagsAreClearedForTheThirteenBonesOnly)
{
    const Model& hero = *heroModel;
    // The bone indices whose blend flag must be 0; every other bone must keep 1.
    std::set<int> cleared(heroBlendFreeBones, heroBlendFreeBones + HERO_BLEND_FREE_BONES);
    ASSERT_EQ(hero.boneInterpolate.size(), static_cast<size_t>(hero.boneCount));
    for (int b = 0; b < hero.boneCount; ++b)
        EXPECT_EQ(hero.boneInterpolate[b], cleared.count(b) ? 0 : 1) << "bone " << b;
}

TEST(HeroBlendFlags, OnlyTheBonesTheSkeletonHasAreCleared)
{
    Model small;
    small.boneCount = 4;
    small.boneInterpolate.assign(4, 1);
    clearHeroBlendFlags(small);
    // With four bones, bone 2 stays at 1 and bones 0, 1 and 3 are cleared, so list entries at 4 or
    // above are skipped.
    EXPECT_EQ(small.boneInterpolate, (std::vector<uint8_t>{0, 0, 1, 0}));
    Model none;
    clearHeroBlendFlags(none);  // no skeleton: nothing to clear, nothing written
    EXPECT_TRUE(none.boneInterpolate.empty());
}

TEST_F(GameAssets, GunSlotDiffersFromIdleOnlyInBonesThatBlendTowardsIt)
{
    const Model& hero = *heroModel;
    bool flaggedDiffers = false;
    for (int b = 0; b < hero.boneCount; ++b) {
        // Per-slot bone values are laid out slot by slot, like bindPos.
        size_t idle = (static_cast<size_t>(IDLE_SLOT) * hero.boneCount + b) * 3;
        size_t gun = (static_cast<size_t>(GUN_SLOT) * hero.boneCount + b) * 3;
        bool same = true;
        // Angles compare within 1e-4 and positions within 1e-6.
        for (int k = 0; k < 3; ++k)
            same = same && std::fabs(hero.eulerRel[idle + k] - hero.eulerRel[gun + k]) < 1e-4f &&
                   std::fabs(hero.relPos[idle + k] - hero.relPos[gun + k]) < 1e-6f;
        // A bone with its flag cleared must match between idle and gun; at least one flagged bone
        // must differ.
        if (hero.boneInterpolate[b] == 0)
            EXPECT_TRUE(same) << "bone " << b << " is not blended towards the gun slot yet differs";
        else if (!same)
            flaggedDiffers = true;
    }
    EXPECT_TRUE(flaggedDiffers) << "the gun slot raises no arm";
}

TEST_F(GameAssets, HeroFillsThePlayersBox)
{
    Model& hero = *heroModel;
    // The idle height must be within 4% of 180 level units once converted to view units.
    Box3 idle = boundsOf(skinnedPositions(hero, IDLE_SLOT));
    // Model z is the view's height, model y the width once the hero has turned to walk.
    EXPECT_NEAR(idle.size(2) / (180.0f * HERO_VIEW_Y), 1.0f, 0.04f);
    EXPECT_NEAR(idle.lo[2], 0.0f, 0.01f) << "the feet stand on the origin";
    float widest = 0;
    for (int s = WALK_FIRST; s <= WALK_LAST; ++s)
        widest = std::max(widest, boundsOf(skinnedPositions(hero, s)).size(1));
    // The widest walk pose must fall between 0.85 and 1.3 of 65 level units.
    EXPECT_GT(widest / (65.0f * HERO_VIEW_X), 0.85f);
    // Arms, blaster and ponytail may reach past the box in a stride.
    EXPECT_LT(widest / (65.0f * HERO_VIEW_X), 1.3f);
    // Crouched, the game lowers the hero by 60 level units: it must then fit the 115 box.
    Box3 crouch = boundsOf(skinnedPositions(hero, CRAWL_LAST));
    // Dividing by HERO_VIEW_Y returns level units. The crouched feet sit about 60 above the
    // origin, so the game's lowering puts them on the floor, and the top must stay under 125.
    EXPECT_NEAR(crouch.lo[2] / HERO_VIEW_Y - 60.0f, 0.0f, 3.0f);
    EXPECT_LT(crouch.hi[2] / HERO_VIEW_Y - 60.0f, 125.0f);
}

TEST_F(GameAssets, WalkSlotsAreOneGaitCycleOfTwoSteps)
{
    Model& hero = *heroModel;
    std::vector<float> footY;
    for (int s = WALK_FIRST; s <= WALK_LAST; ++s) {
        // Foot height is the y translation (element 7) of the joint matrix plus that of the
        // relative matrix.
        poseModelBones(hero, s);
        const float* joint = &hero.bonePosMatrices[NEAR_FOOT_BONE * MATRIX_FLOATS];
        const float* rel = &hero.boneRPosMatrices[NEAR_FOOT_BONE * MATRIX_FLOATS];
        footY.push_back(joint[7] + rel[7]);
    }
    float mean = 0;
    for (float y : footY)
        mean += y / footY.size();
    int crossings = 0;
    // Index (i + 1) % size wraps the last slot to the first, treating the walk as a closed cycle.
    // A sample exactly at the mean gives a product of 0 and is not counted as a crossing.
    for (size_t i = 0; i < footY.size(); ++i)
        if ((footY[i] - mean) * (footY[(i + 1) % footY.size()] - mean) < 0)
            ++crossings;
    // The near foot passes the body once going forward and once going back.
    EXPECT_EQ(crossings, 2);
    // The range is converted to level units and must exceed 25.
    float range = *std::max_element(footY.begin(), footY.end()) - *std::min_element(footY.begin(), footY.end());
    EXPECT_GT(range / HERO_VIEW_X, 25.0f) << "the stride is too short to read as a walk";
}

TEST_F(GameAssets, WalkerHoldsItsSlotsAndFillsItsBox)
{
    Model& walker = *enemyModels[0];
    // Needs more than 120 slots so that IDLE_SLOT is in range.
    ASSERT_GT(walker.frameCount, IDLE_SLOT);
    for (int s = WALK_FIRST; s <= WALK_LAST; ++s)
        ASSERT_TRUE(slotHeld(walker, s)) << "slot " << s;
    EXPECT_TRUE(slotHeld(walker, IDLE_SLOT));
    Box3 standing = boundsOf(skinnedPositions(walker, IDLE_SLOT));
    // The walker's box is 70 by 150 level units, with 12% tolerance on width and 8% on height.
    EXPECT_NEAR(standing.size(0) / (70.0f * HERO_VIEW_X), 1.0f, 0.12f);
    EXPECT_NEAR(standing.size(2) / (150.0f * HERO_VIEW_Y), 1.0f, 0.08f);
    EXPECT_EQ(*enemyModels[1]->animFlag, 0) << "the flyer is a rigid craft";
}

TEST_F(GameAssets, SixDistinctOrbsOfCollectibleSize)
{
    // Set sizes count distinct values, so two orbs sharing a texture set or a triangle count fail
    // the test.
    std::set<int> sets, triangleCounts;
    for (Model* orb : orbModels) {
        ASSERT_NE(orb, nullptr);
        sets.insert(orb->textureSet);
        triangleCounts.insert(orb->triangleCount);
        // Bounds must be computed before boundsMin and boundsMax are read.
        computeModelBounds(*orb);
        // Only x and z are compared; the larger one must lie between 0.2 and 0.42.
        float extent = std::max(orb->boundsMax[0] - orb->boundsMin[0], orb->boundsMax[2] - orb->boundsMin[2]);
        EXPECT_GT(extent, 0.2f);
        EXPECT_LT(extent, 0.42f);
    }
    EXPECT_EQ(sets.size(), 6u) << "each orb has a texture set of its own";
    EXPECT_EQ(triangleCounts.size(), 6u) << "each orb has a shape of its own";
}

TEST_F(GameAssets, EveryTileHasTheSizeOfItsBox)
{
    // The level generator's boxes are built to the same table.
    static_assert(TILE_MESH_COUNT == TILE_MODEL_COUNT, "one size per tile model");
    // File names are compared first, so a reordered table fails before any size is checked.
    for (int i = 0; i < TILE_MODEL_COUNT; ++i) {
        Model& tile = *tileModels[i];
        ASSERT_STREQ(TILE_SIZES[i].file, tileModelFiles[i]);
        computeModelBounds(tile);
        // Width and height must be within 2% of the table's box.
        EXPECT_NEAR((tile.boundsMax[0] - tile.boundsMin[0]) / (TILE_SIZES[i].width * TILE_VIEW_X), 1.0f, 0.02f)
            << tileModelFiles[i];
        EXPECT_NEAR((tile.boundsMax[2] - tile.boundsMin[2]) / (TILE_SIZES[i].height * TILE_VIEW_Y), 1.0f, 0.02f)
            << tileModelFiles[i];
        EXPECT_NEAR(tile.boundsMin[0], 0.0f, 1e-4f) << "placed by its lower-left corner";
        EXPECT_NEAR(tile.boundsMin[2], 0.0f, 1e-4f) << tileModelFiles[i];
    }
    // Indices outside 0 to 9 give nullptr, with 9 as the last valid one.
    EXPECT_EQ(tileModelFor(-1), nullptr);
    EXPECT_EQ(tileModelFor(10), nullptr);
    EXPECT_EQ(tileModelFor(-7), nullptr);
    EXPECT_EQ(tileModelFor(9), tileModels[9]);
}

// True when (x, z) lies inside one of the model's front-facing (normal -y) triangles.
bool frontCovers(const Model& model, float x, float z)
{
    // Each triangle takes nine floats; only x (offsets 0, 3, 6) and z (2, 5, 8) are used,
    // projecting the triangle onto the xz plane.
    for (int t = 0; t < model.triangleCount; ++t) {
        const float* p = &model.positions[static_cast<size_t>(t) * 9];
        // Only the first vertex's normal y is checked; it must be at most -0.99.
        if (model.normals[static_cast<size_t>(t) * 9 + 1] > -0.99f)
            continue;
        // These are edge-function signs. A point is covered unless the signs are mixed, which
        // works for either winding and counts points on an edge as covered.
        float d1 = (x - p[3]) * (p[2] - p[5]) - (p[0] - p[3]) * (z - p[5]);
        float d2 = (x - p[6]) * (p[5] - p[8]) - (p[3] - p[6]) * (z - p[8]);
        float d3 = (x - p[0]) * (p[8] - p[2]) - (p[6] - p[0]) * (z - p[2]);
        bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive))
            return true;
    }
    return false;
}

TEST_F(GameAssets, EveryTileShowsTheSolidPartOfItsBoxType)
{
    // A negative index means the profile failed to load.
    const int32_t floorProfile = loadHeightProfile("hfslope1.tga");
    const int32_t ceilingProfile = loadHeightProfile("heightmap2.tga");
    ASSERT_GE(floorProfile, 0);
    ASSERT_GE(ceilingProfile, 0);
    for (int i = 0; i < TILE_MODEL_COUNT; ++i) {
        const Model& tile = *tileModels[i];
        // The tile's box in view units, used to scale the sample point.
        const float w = TILE_SIZES[i].width * TILE_VIEW_X, h = TILE_SIZES[i].height * TILE_VIEW_Y;
        for (int a = 1; a < 20; ++a)
            for (int b = 1; b < 20; ++b) {
                // Off the grid diagonal, where the blocks split into triangles.
                const float u = (a + 0.37f) / 21.0f, v = (b + 0.21f) / 21.0f;
                float edge = 0;  // where the solid part ends along v at this u
                bool below = true;   // solid below the edge, else above it
                switch (TILE_SIZES[i].shape) {
                // The solid part lies below a line falling from v = 1 at u = 0 to v = 0 at u = 1.
                case TILE_SHAPE_LEFT_SLOPE: edge = 1 - u; break;
                case TILE_SHAPE_RIGHT_SLOPE: edge = u; break;
                // The comma operator sets both values; solid lies above the edge here.
                case TILE_SHAPE_BOTTOM_LEFT_SLOPE: edge = 1 - u, below = false; break;
                case TILE_SHAPE_BOTTOM_RIGHT_SLOPE: edge = u, below = false; break;
                case TILE_SHAPE_HEIGHTMAP_FLOOR:
                    // The profile is sampled at column u * width, truncated.
                    edge = heightProfileAt(floorProfile, static_cast<int32_t>(u * heightProfiles[floorProfile].width));
                    break;
                case TILE_SHAPE_HEIGHTMAP_CEILING:
                    edge = heightProfileAt(ceilingProfile, static_cast<int32_t>(u * heightProfiles[ceilingProfile].width));
                    below = false;
                    break;
                // With an edge of 2 and solid below it, every sample inside the box counts as
                // solid.
                default: edge = 2; break;
                }
                if (std::fabs(v - edge) < 0.06f)
                    continue;  // too close to the surface to call
                // Solid lies below the edge when below is set, and above it otherwise.
                const bool solid = below ? v < edge : v > edge;
                // The sample is scaled from box fractions to view units before the coverage test.
                EXPECT_EQ(frontCovers(tile, u * w, v * h), solid)
                    << tileModelFiles[i] << " at (" << u << ", " << v << ")";
            }
    }
}

TEST_F(GameAssets, EveryTextureIsReadFromItsOwnFile)
{
    const std::string data = std::string(RUN_DIR) + "/data/";
    std::vector<Model*> models = {heroModel, flyerModel};
    for (Model* m : orbModels)
        models.push_back(m);
    for (Model* m : enemyModels)
        models.push_back(m);
    for (Model* m : tileModels)
        models.push_back(m);
    for (Model* m : models) {
        // Each model's texture set name must exist with all four suffixes.
        const std::string key = textureSets[m->textureSet].name;
        for (const char* suffix : {".tga", "_normal.tga", "_chraber.tga", "_specular.tga"})
            EXPECT_TRUE(std::filesystem::exists(data + key + suffix)) << key + suffix;
    }
    for (const char* file : {"clouds1.tga", "clouds2.tga", "cloudsmask.tga", "orbparticle.tga", "orb_color.tga",
                             "orb_color2.tga", "orb_color3.tga", "orb_color4.tga", "orb_color5.tga", "orb_color6.tga"})
        EXPECT_TRUE(std::filesystem::exists(data + file)) << file;
}

TEST_F(GameAssets, EveryProgramCompilesAndLinks)
{
    // A program id of 0 means the build failed.
    const uint32_t programs[] = {explosionProgram, spareLitProgram, tileDepthProgram,  backgroundDepthProgram,
                                 tileLitProgram,   heroDepthProgram, heroLitProgram, cloudsProgram};
    for (uint32_t p : programs)
        EXPECT_NE(p, 0u);
    // This pair is built here only to check that it compiles; the id is not kept.
    EXPECT_NE(shaderLoader.load("shmappass2.vert", "shmappass2_selfillum.frag"), 0u);
}

} // namespace

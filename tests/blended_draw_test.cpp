// Frame-blended model drawing: the blended bone pose against the plain pose of the skinned draws,
// linear positions, the third slot on flagged bones only, the shorter arc, slots kept inside
// the skeleton, and what the depth and the shadowed members send to GL.
#include "gfx/model.h"
#include "gfx/shadow_map.h"
#include "render/blended_draw.h"
#include "render/light_space.h"
#include "gfx/matrix_math.h"
#include "render/model_draw.h"
#include "tests/draw_test_support.h"
#include "tests/gl_test_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using drawtest::takeGlError;

// The skeleton size that makeBlendModel and all the pose checks loop over.
const int BONES = 3;
const int SLOTS = 5;

// Start of the x, y, z triple of (slot, bone) in the slot-major arrays. For slot 2, bone 1: (2 x 3
// + 1) x 3 = 21.
size_t triple(int slot, int bone)
{
    return (static_cast<size_t>(slot) * BONES + bone) * 3;
}

// Start of a bone's matrix in a flat array holding MATRIX_FLOATS per bone.
const float* matrixOf(const std::vector<float>& matrices, int bone)
{
    return &matrices[static_cast<size_t>(bone) * MATRIX_FLOATS];
}

void setTriple(std::vector<float>& array, int slot, int bone, float x, float y, float z)
{
    size_t i = triple(slot, bone);
    array[i] = x;
    array[i + 1] = y;
    array[i + 2] = z;
}

// Three bones over five slots; slots 1 (A), 2 (B) and 3 (C) hold distinct rotations and
// positions, slot 4 another pose again.
void makeBlendModel(Model& model)
{
    drawtest::makeStripModel(model, 2);
    drawtest::addSkeleton(model, BONES, SLOTS);
    for (int slot = 0; slot < SLOTS; ++slot)
        for (int bone = 0; bone < BONES; ++bone) {
            float s = static_cast<float>(slot), b = static_cast<float>(bone);
            // Every slot and bone gets its own angles. For slot 1, bone 2 they are (12, -14, 1),
            // and its relative position is (2, -2, 0.5).
            setTriple(model.eulerRel, slot, bone, 10 * s + b, -20 * s + 3 * b, 15 * s - 7 * b);
            setTriple(model.relPos, slot, bone, s + 0.5f * b, -2 * s, 0.25f * s * b);
            // The bind position depends only on the bone, so it matches across slots unless a test
            // overwrites it.
            setTriple(model.bindPos, slot, bone, 1 + b, 2 - b, 3 * b);
        }
}

// Rotations go through trigonometry and are compared within a tolerance; positions are compared
// exactly.
void expectMatrixNear(const float* actual, const float* expected, float tolerance, const std::string& what)
{
    for (int k = 0; k < MATRIX_FLOATS; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << what << ", element " << k;
}

void expectMatrixEq(const float* actual, const float* expected, const std::string& what)
{
    for (int k = 0; k < MATRIX_FLOATS; ++k)
        EXPECT_EQ(actual[k], expected[k]) << what << ", element " << k;
}

TEST(BlendedPose, EndsOfTheBlendAreThePlainPosesOfTheirSlots)
{
    struct Case {
        float blendAB;
        int plainSlot;
    } cases[] = {{0.0f, 1}, {1.0f, 2}};
    for (const Case& c : cases) {
        Model blended, plain;
        makeBlendModel(blended);
        makeBlendModel(plain);
        // Frame C is 0, which turns the third slot off, so blendC 0.7 has no effect. A blend of 0
        // must equal slot 1, and a blend of 1 must equal slot 2.
        ASSERT_TRUE(poseModelBonesBlend(blended, 1, 2, 0, c.blendAB, 0.7f));
        poseModelBones(plain, c.plainSlot);
        for (int bone = 0; bone < BONES; ++bone) {
            std::string what = "blend " + std::to_string(c.blendAB) + ", bone " + std::to_string(bone);
            expectMatrixNear(matrixOf(blended.boneRotMatrices, bone), matrixOf(plain.boneRotMatrices, bone), 2e-6f,
                             what + " rotation");
            expectMatrixEq(matrixOf(blended.boneRPosMatrices, bone), matrixOf(plain.boneRPosMatrices, bone),
                           what + " relative position");
            expectMatrixEq(matrixOf(blended.bonePosMatrices, bone), matrixOf(plain.bonePosMatrices, bone),
                           what + " bind position");
        }
    }
}

TEST(BlendedPose, PositionsBlendLinearlyAndRotationsAlongTheArc)
{
    Model model;
    makeBlendModel(model);
    setTriple(model.relPos, 1, 0, 4, -8, 1);
    setTriple(model.relPos, 2, 0, 0, 8, -3);
    setTriple(model.bindPos, 1, 0, 2, 2, 2);
    setTriple(model.bindPos, 2, 0, 6, -2, 2);
    // Bone 0 turns about z (the stored second component) from 0 to 90 degrees.
    setTriple(model.eulerRel, 1, 0, 0, 0, 0);
    setTriple(model.eulerRel, 2, 0, 0, 90, 0);
    // At 0.25, relative x is 4 + 0.25 x (0 - 4) = 3, y is -8 + 0.25 x 16 = -4 and z is 1 - 1 = 0.
    // The bind position is (2 + 1, 2 - 1, 2) = (3, 1, 2).
    ASSERT_TRUE(poseModelBonesBlend(model, 1, 2, 0, 0.25f, 0));
    const float* rpos = matrixOf(model.boneRPosMatrices, 0);
    const float* pos = matrixOf(model.bonePosMatrices, 0);
    // The translation sits in elements 3, 7 and 11, the last column of a row-major matrix.
    EXPECT_FLOAT_EQ(rpos[3], 3.0f);
    EXPECT_FLOAT_EQ(rpos[7], -4.0f);
    EXPECT_FLOAT_EQ(rpos[11], 0.0f);
    EXPECT_FLOAT_EQ(pos[3], 3.0f);
    EXPECT_FLOAT_EQ(pos[7], 1.0f);
    EXPECT_FLOAT_EQ(pos[11], 2.0f);
    // The rotation part of the relative-position matrix stays the identity; k % 5 == 0 picks the
    // diagonal elements 0, 5 and 10.
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_EQ(rpos[k], (k % 5 == 0) ? 1.0f : 0.0f);

    workEuler[0] = 0;
    workEuler[1] = 0;
    // The 90 degrees stored in the second component are expected in workEuler[2]: a quarter of 90
    // is 22.5.
    workEuler[2] = 22.5f;
    rotationFromEuler();
    expectMatrixNear(matrixOf(model.boneRotMatrices, 0), workMatrix, 1e-6f, "a quarter of 90 degrees");
}

TEST(BlendedPose, ThirdSlotTurnsOnlyFlaggedBonesAndNeverMovesThem)
{
    Model reference, model, plainC;
    makeBlendModel(reference);
    makeBlendModel(model);
    makeBlendModel(plainC);
    // Bones 0 and 2 are flagged; bone 1 is not.
    model.boneInterpolate = {1, 0, 1};
    ASSERT_TRUE(poseModelBonesBlend(reference, 1, 2, 0, 0.4f, 0));
    // With blendC at 1.0, the flagged bones take slot 3's rotation outright. Bone 1 keeps the A/B
    // blend at 0.4 that the reference shows.
    ASSERT_TRUE(poseModelBonesBlend(model, 1, 2, 3, 0.4f, 1.0f));
    poseModelBones(plainC, 3);
    for (int bone = 0; bone < BONES; ++bone) {
        std::string what = "bone " + std::to_string(bone);
        const float* expected = model.boneInterpolate[bone] ? matrixOf(plainC.boneRotMatrices, bone)
                                                            : matrixOf(reference.boneRotMatrices, bone);
        expectMatrixNear(matrixOf(model.boneRotMatrices, bone), expected, 2e-6f, what + " rotation");
        expectMatrixEq(matrixOf(model.boneRPosMatrices, bone), matrixOf(reference.boneRPosMatrices, bone),
                       what + " position from A and B");
        expectMatrixEq(matrixOf(model.bonePosMatrices, bone), matrixOf(reference.bonePosMatrices, bone), what);
    }

    // Frame C 0 disables the third slot whatever blendC says.
    Model off;
    makeBlendModel(off);
    ASSERT_TRUE(poseModelBonesBlend(off, 1, 2, 0, 0.4f, 1.0f));
    expectMatrixEq(matrixOf(off.boneRotMatrices, 0), matrixOf(reference.boneRotMatrices, 0), "frame C 0");
}

TEST(BlendedPose, SlotsMoreThanHalfATurnApartBlendAlongTheShorterArc)
{
    Model model;
    makeBlendModel(model);
    // 170 and -170 degrees are 20 degrees apart through 180. The halfway point is 180 degrees, not
    // the 0 that averaging the two numbers would give.
    setTriple(model.eulerRel, 1, 0, 0, 170, 0);
    setTriple(model.eulerRel, 2, 0, 0, -170, 0);
    ASSERT_TRUE(poseModelBonesBlend(model, 1, 2, 0, 0.5f, 0));
    // A half turn about z negates x and y and leaves z and w unchanged.
    const float halfTurn[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrixNear(matrixOf(model.boneRotMatrices, 0), halfTurn, 1e-5f, "through 180 degrees, not 0");
}

TEST(BlendedPose, SlotsStayInsideTheSkeletonAndModelsWithoutOneAreNotPosed)
{
    Model shortArrays;
    makeBlendModel(shortArrays);
    shortArrays.frameCount = 40;  // claims more slots than its arrays hold
    struct Case {
        const char* what;
        Model* model;
        int frames[3];
        int sameAs[3];
    } cases[] = {
        {"frame A past the last slot", nullptr, {9, 2, 0}, {4, 2, 0}},
        {"frame B below slot 0", nullptr, {1, -3, 0}, {1, 0, 0}},
        {"frame C past the last slot", nullptr, {1, 2, 99}, {1, 2, 4}},
        {"a frame count longer than the arrays", &shortArrays, {30, 2, 31}, {4, 2, 4}},
    };
    for (const Case& c : cases) {
        Model own, expected;
        makeBlendModel(own);
        makeBlendModel(expected);
        // Cases with no model of their own pose a fresh one.
        Model& model = c.model ? *c.model : own;
        ASSERT_TRUE(poseModelBonesBlend(model, c.frames[0], c.frames[1], c.frames[2], 0.3f, 0.6f)) << c.what;
        ASSERT_TRUE(poseModelBonesBlend(expected, c.sameAs[0], c.sameAs[1], c.sameAs[2], 0.3f, 0.6f)) << c.what;
        for (int bone = 0; bone < BONES; ++bone) {
            expectMatrixEq(matrixOf(model.boneRotMatrices, bone), matrixOf(expected.boneRotMatrices, bone), c.what);
            expectMatrixEq(matrixOf(model.boneRPosMatrices, bone), matrixOf(expected.boneRPosMatrices, bone), c.what);
        }
    }

    Model plain;
    drawtest::makeStripModel(plain, 1);
    EXPECT_FALSE(poseModelBonesBlend(plain, 1, 2, 3, 0.5f, 0.5f)) << "no skeleton";
    // A model without a skeleton returns false and gets no matrices.
    EXPECT_TRUE(plain.boneRotMatrices.empty());
    Model skinned;
    makeBlendModel(skinned);
    // The 7.0 fill is a marker: if frame A is 0 the call returns false, and the marker proves it
    // posed nothing.
    std::fill(skinned.boneRotMatrices.begin(), skinned.boneRotMatrices.end(), 7.0f);
    EXPECT_FALSE(poseModelBonesBlend(skinned, 0, 2, 3, 0.5f, 0.5f)) << "frame A 0";
    EXPECT_EQ(skinned.boneRotMatrices[0], 7.0f);
}

// ---------------------------------------------------------------------------------------------
// The two members as GL sees them.

class BlendedDrawGl : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        for (int unit = 0; unit < 4; ++unit)
            textures[unit] = drawtest::solidTexture(static_cast<uint8_t>(60 * unit), 100, 200);
        set = std::make_unique<drawtest::ScratchTextureSet>(textures[0], textures[1], textures[2], textures[3]);
        probe = drawtest::buildProgram(drawtest::PROBE_VERTEX, drawtest::PROBE_FRAGMENT, &log);
        glMatrixMode(GL_MODELVIEW);
        // Pushed here and popped in TearDown, so the identity loaded for the test does not leak
        // out.
        glPushMatrix();
        glLoadIdentity();
        makeBlendModel(model);
        model.textureSet = set->index;
        // Clears any pending GL error, so each check sees only the draw's own errors.
        takeGlError();
    }
    void TearDown() override
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        // Undoes the front face and depth mask changes that the depth test makes.
        glFrontFace(GL_CCW);
        glDepthMask(GL_TRUE);
        deleteModelBuffers(model);
        if (probe)
            drawtest::deleteTestProgram(probe);
        glDeleteTextures(4, textures);
        set.reset();
    }

    // Queries one unit's 2D binding, then always leaves unit 3 active.
    GLint boundOnUnit(int unit)
    {
        GLint bound = -1;
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glActiveTexture(GL_TEXTURE3);
        return bound;
    }

    // Reads the enabled flag from the model's own vertex array object; attributes 5 and 6 carry
    // bones and weights.
    bool modelAttributeEnabled(int attribute)
    {
        GLint enabled = 0;
        glBindVertexArray(model.vao);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glBindVertexArray(0);
        return enabled == GL_TRUE;
    }

    // Each bone's entry in the boneRot, boneRPos and bonePos uniform arrays must match the posed
    // matrices exactly.
    void expectUploadedPose(uint32_t program)
    {
        for (int bone = 0; bone < BONES; ++bone) {
            std::string index = "[" + std::to_string(bone) + "]";
            struct Array {
                const char* name;
                const std::vector<float>* matrices;
            } arrays[] = {{"boneRot", &model.boneRotMatrices},
                          {"boneRPos", &model.boneRPosMatrices},
                          {"bonePos", &model.bonePosMatrices}};
            for (const Array& a : arrays) {
                std::vector<float> sent = drawtest::uniformFloats(program, a.name + index, 16);
                expectMatrixEq(sent.data(), matrixOf(*a.matrices, bone), a.name + index);
            }
        }
    }

    Model model;
    GLuint textures[4] = {};
    std::unique_ptr<drawtest::ScratchTextureSet> set;
    uint32_t probe = 0;
    std::string log;
};

TEST_F(BlendedDrawGl, DepthBlendSendsTheBlendedPoseAndKeepsItsProgram)
{
    ASSERT_NE(probe, 0u) << log;
    // Clockwise faces and no depth writes are set, so the checks below show the draw leaves CCW
    // and depth writes on.
    glFrontFace(GL_CW);
    glDepthMask(GL_FALSE);
    // A marker that the depth draw must overwrite.
    depthMVP[0] = 99.0f;
    drawModelDepthBlend(model, 1, 2, 3, 0.5f, 0.5f, static_cast<int>(probe));
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NE(depthMVP[0], 99.0f) << "the outer routine computes the light matrices";

    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<uint32_t>(value), probe) << "the depth program stays current";
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
    EXPECT_EQ(value, GL_TRUE);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0);
    // The depth pass unbinds the colour unit and leaves units 1 to 3 with the set's textures.
    EXPECT_EQ(boundOnUnit(0), 0) << "no colour texture in the depth pass";
    for (int unit = 1; unit < 4; ++unit)
        EXPECT_EQ(static_cast<GLuint>(boundOnUnit(unit)), textures[unit]) << "unit " << unit;
    EXPECT_EQ(drawtest::uniformInt(probe, "specularMap"), 3);

    EXPECT_EQ(drawtest::uniformInt(probe, "hasAnim"), 1);
    EXPECT_EQ(*model.animFlag, 1);
    EXPECT_TRUE(modelAttributeEnabled(5) && modelAttributeEnabled(6)) << "bones and weights are sent";
    expectUploadedPose(probe);
    std::vector<float> mvp = drawtest::uniformFloats(probe, "depthMVP", 16);
    // The uniform must match the global matrix byte for byte.
    EXPECT_EQ(0, std::memcmp(mvp.data(), depthMVP, sizeof depthMVP));

    // Frame A 0: unskinned, nothing posed; a negative program keeps the current one.
    std::fill(model.boneRotMatrices.begin(), model.boneRotMatrices.end(), 7.0f);
    // A program of -1 keeps the current program. With frame A 0 the draw goes unskinned: hasAnim
    // is 0, the bone attributes are off and the marker survives, while the model's animFlag stays
    // 1.
    submitModelDepthBlend(model, 0, 2, 3, 0.5f, 0.5f, -1);
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<uint32_t>(value), probe);
    EXPECT_EQ(drawtest::uniformInt(probe, "hasAnim"), 0);
    EXPECT_EQ(*model.animFlag, 1);
    EXPECT_FALSE(modelAttributeEnabled(5) || modelAttributeEnabled(6));
    EXPECT_EQ(model.boneRotMatrices[0], 7.0f);
}

TEST_F(BlendedDrawGl, ShadowedBlendSendsTheHeroFadeButNoFogOrColour)
{
    ASSERT_NE(probe, 0u) << log;
    // Values the shadowed blend must leave alone.
    glUseProgram(probe);
    // Markers in the program itself; below they must still read 7 after the draw.
    glUniform1f(glGetUniformLocation(probe, "fogzfactor"), 7.0f);
    glUniform4f(glGetUniformLocation(probe, "glColor"), 7.0f, 7.0f, 7.0f, 7.0f);
    glUseProgram(0);
    // Fog and colour values that differ from the markers, so sending them would show up.
    fogZFactor = 0.5f;
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    // Markers that the shadowed draw must replace with freshly computed light values.
    depthBiasMVP[0] = 99.0f;
    lightVector[0] = 99.0f;

    // Program, frames 1, 2 and 0, blendAB 0.5, blendC 0, and a fade height of 1.375.
    drawModelShadowedBlend(model, static_cast<int>(probe), 1, 2, 0, 0.5f, 0.0f, 1.375f);
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    // Puts the colour and fog back before the checks, so later tests start from white and zero
    // fog.
    glColor4f(1, 1, 1, 1);
    fogZFactor = 0.0f;

    EXPECT_EQ(drawtest::uniformFloats(probe, "ycoofade", 1)[0], 1.375f) << "the caller's fade height";
    EXPECT_EQ(drawtest::uniformFloats(probe, "fogzfactor", 1)[0], 7.0f);
    EXPECT_EQ(drawtest::uniformFloats(probe, "glColor", 4), (std::vector<float>{7, 7, 7, 7}));
    EXPECT_EQ(drawtest::uniformFloats(probe, "bias", 1)[0], shadowBias);
    EXPECT_NE(depthBiasMVP[0], 99.0f);
    // The light vector is taken from xsc, ysc and zsc and sent with w = 1.
    EXPECT_EQ(lightVector[0], xsc);
    EXPECT_EQ(drawtest::uniformFloats(probe, "Light", 4), (std::vector<float>{xsc, ysc, zsc, 1.0f}));
    std::vector<float> bias = drawtest::uniformFloats(probe, "depthBiasMVP", 16);
    EXPECT_EQ(0, std::memcmp(bias.data(), depthBiasMVP, sizeof depthBiasMVP));
    EXPECT_EQ(drawtest::uniformInt(probe, "shadowMap"), 3);
    // The shadow target's colour texture is bound on unit 3, the unit the shadowMap sampler names.
    EXPECT_EQ(static_cast<GLuint>(boundOnUnit(3)), shadowTarget.colorTexture);
    EXPECT_EQ(static_cast<GLuint>(boundOnUnit(0)), textures[0]);
    EXPECT_EQ(drawtest::uniformInt(probe, "hasAnim"), 1);
    expectUploadedPose(probe);

    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    // Unlike the depth draw, the shadowed draw leaves no program current.
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
    EXPECT_EQ(value, GL_TRUE);
}

} // namespace

// The model draw family: the bone pose step, which draws are skinned, the legacy and volumetric
// programs, the submission pattern as GL sees it afterwards (attributes, units, uniform arrays,
// bone matrices, final state), uploads only on change, and pictures of a lit and a shadowed
// model.
#include "core/file_text.h"  // readTextFile
#include "gfx/shaders.h"
#include "gfx/shadow_map.h"
#include "render/blended_draw.h"
#include "render/legacy_programs.h"
#include "render/light_space.h"
#include "render/lights.h"
#include "gfx/matrix_math.h"
#include "render/model_draw.h"
#include "render/shadowed_draw.h"
#include "tests/draw_test_support.h"
#include "tests/gl_read_backs.h"
#include "tests/gl_test_context.h"
#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using drawtest::deleteTestProgram;
using drawtest::takeGlError;

// Returns a pointer to the first float of one bone's matrix in a flat array that stores the bones
// back to back, MATRIX_FLOATS floats each. For example, bone 2 starts at element 2 *
// MATRIX_FLOATS. The bone index is widened to size_t before the multiply, and no bound is checked,
// so the caller keeps bone inside the array.
const float* boneMatrix(const std::vector<float>& matrices, int bone)
{
    return &matrices[static_cast<size_t>(bone) * MATRIX_FLOATS];
}

// Row-major rotations for column vectors, in double precision.
void rotation(char axis, double degrees, double out[16])
{
    // Degrees are turned into radians once, and both the cosine and the sine come from that value.
    // At -90 degrees the cosine is about 6e-17 rather than exactly 0, which is why the comparisons
    // below use a tolerance.
    double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    // Starts from the identity. In a 4x4 row-major matrix the diagonal sits at 0, 5, 10 and 15,
    // which are the indices divisible by 5.
    for (int i = 0; i < 16; ++i)
        out[i] = (i % 5 == 0) ? 1.0 : 0.0;
    // a and b are the two axes of the plane that turns: x gives rows and columns 1 and 2, and z
    // gives 0 and 1. The y case is written out on its own because its signs sit the other way
    // round in the row-major layout.
    int a = axis == 'x' ? 1 : 0, b = axis == 'z' ? 1 : 2;
    if (axis == 'y') {
        // RotY for column vectors is [c 0 s; 0 1 0; -s 0 c]. At -90 degrees this gives element 2 =
        // -1 and element 8 = +1, as in the quoted matrix below.
        out[0] = c;
        out[2] = s;
        out[8] = -s;
        out[10] = c;
        return;
    }
    // Writes the 2x2 block [c -s; s c] into the rows and columns a and b. For x, that sets
    // elements 5 and 10 to c, element 6 to -s and element 9 to s.
    out[5 * a] = c;
    out[4 * a + b] = -s;
    out[4 * b + a] = s;
    out[5 * b] = c;
}

// Forms the row-major product a times b. For column vectors this means b is applied first. out
// must not overlap a or b, because each sum is stored while later sums of the same row still read
// from a.
void multiplyRows(const double a[16], const double b[16], double out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = sum;
        }
}

// One pose expectation: a label, the three angles stored for one bone, and the double-precision
// matrix the pose step must reproduce.
struct PoseCase {
    const char* what;
    float euler[3];  // stored eulerRel components of bone 1, slot 1
    // The aggregate initialiser leaves this zero; the reference matrices are copied in after they
    // are built.
    double expected[16];
};

// Stored angles (a, b, c) must give RotY(-c) * RotZ(b) * RotX(a). With column vectors, the x turn
// is applied first, the z turn second and the y turn last.
TEST(ModelDrawPose, RotationsTakeTheStoredAnglesAsXThenMinusThirdThenSecond)
{
    double y90[16];
    // y90 holds RotY(-90), the expected matrix for a stored third component of 90.
    rotation('y', -90, y90);
    double ry[16], rz[16], rx[16], yz[16], yzx[16];
    rotation('y', -30, ry);
    rotation('z', 20, rz);
    rotation('x', 10, rx);
    // yzx = RotY(-30) * RotZ(20) * RotX(10), built with the same helper so that the order of the
    // factors is the only thing under test.
    multiplyRows(ry, rz, yz);
    multiplyRows(yz, rx, yzx);
    PoseCase cases[] = {
        {"third component 90 turns about y by -90", {0, 0, 90}, {}},
        {"(10, 20, 30) is RotY(-30) RotZ(20) RotX(10)", {10, 20, 30}, {}},
    };
    std::memcpy(cases[0].expected, y90, sizeof y90);
    std::memcpy(cases[1].expected, yzx, sizeof yzx);
    // The quoted matrix of the first case.
    const double quoted[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        ASSERT_NEAR(y90[i], quoted[i], 1e-12);

    for (const PoseCase& c : cases) {
        Model model;
        // One triangle and a skeleton set up by addSkeleton(model, 2, 3). The index arithmetic
        // below treats these as 2 bones and 3 slots, three floats per bone, laid out slot by slot.
        drawtest::makeStripModel(model, 1);
        drawtest::addSkeleton(model, 2, 3);
        // (slot * bones + bone) * 3 = (1 * 2 + 1) * 3 = 9, the first of the three floats for bone
        // 1 in slot 1.
        size_t i = (1 * 2 + 1) * 3;  // slot 1, bone 1
        std::memcpy(&model.eulerRel[i], c.euler, sizeof c.euler);
        // Poses every bone from slot 1. Bone 0 keeps zero angles, so only bone 1's matrix carries
        // the rotation under test.
        poseModelBones(model, 1);
        const float* m = boneMatrix(model.boneRotMatrices, 1);
        // The pose step produces floats, so a 1e-6 tolerance absorbs float rounding against the
        // double reference.
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(m[k], c.expected[k], 1e-6) << c.what << ", element " << k;
    }
}

TEST(ModelDrawPose, TranslationsGoToElements3711AndUnusedBonesKeepTheirMatrices)
{
    Model model;
    drawtest::makeStripModel(model, 1);
    drawtest::addSkeleton(model, 2, 3);
    // Filling with 7 marks every matrix, so any matrix the pose step does not overwrite can be
    // detected afterwards.
    std::fill(model.boneRPosMatrices.begin(), model.boneRPosMatrices.end(), 7.0f);
    // (2 * 2 + 0) * 3 = 12 addresses bone 0 in slot 2.
    size_t i = (2 * 2 + 0) * 3;  // slot 2, bone 0
    const float rel[3] = {0.5f, -1.0f, 2.0f}, bind[3] = {3.0f, 4.0f, -5.0f};
    std::memcpy(&model.relPos[i], rel, sizeof rel);
    std::memcpy(&model.bindPos[i], bind, sizeof bind);
    // The angles are all zero, so the rotation part must come out as the exact identity. The
    // relative and bind positions then land only in the translation column.
    poseModelBones(model, 2);
    const float* r = boneMatrix(model.boneRPosMatrices, 0);
    const float* p = boneMatrix(model.bonePosMatrices, 0);
    for (int k = 0; k < 16; ++k) {
        float identity = (k % 5 == 0) ? 1.0f : 0.0f;
        // Row-major 4x4 translation sits at elements 3, 7 and 11, the last entry of each of the
        // first three rows; those are checked on their own below.
        if (k == 3 || k == 7 || k == 11)
            continue;
        EXPECT_EQ(r[k], identity);
        EXPECT_EQ(p[k], identity);
    }
    // relPos feeds boneRPosMatrices and bindPos feeds bonePosMatrices, each with x, y, z in order.
    EXPECT_EQ(r[3], 0.5f);
    EXPECT_EQ(r[7], -1.0f);
    EXPECT_EQ(r[11], 2.0f);
    EXPECT_EQ(p[3], 3.0f);
    EXPECT_EQ(p[7], 4.0f);
    EXPECT_EQ(p[11], -5.0f);
    // Bones past the skeleton (2 to 63) are not written.
    EXPECT_EQ(boneMatrix(model.boneRPosMatrices, 2)[0], 7.0f);
    EXPECT_EQ(boneMatrix(model.boneRPosMatrices, 63)[15], 7.0f);
}

TEST(ModelDrawPose, WhichDrawsAreSkinned)
{
    Model skinned;
    drawtest::makeStripModel(skinned, 2);
    drawtest::addSkeleton(skinned, 3, 4);
    Model plain;
    drawtest::makeStripModel(plain, 2);
    Model shortWeights;
    drawtest::makeStripModel(shortWeights, 2);
    drawtest::addSkeleton(shortWeights, 3, 4);
    // Four weights for a two-triangle strip leave the weight array shorter than the vertex data,
    // which must turn skinning off.
    shortWeights.boneWeights.resize(4);

    // Expected answers of isSkinnedModelDraw. Frames 0 and below are never skinned. Frames 1 up to
    // the last slot are skinned only when the model has a skeleton and full-length weights.
    struct Case {
        const char* what;
        const Model* model;
        int frame;
        bool expected;
    } cases[] = {
        {"frame -1", &skinned, -1, false},
        {"frame 0", &skinned, 0, false},
        {"frame 1", &skinned, 1, true},
        {"the last slot", &skinned, 3, true},
        {"a slot the model does not have", &skinned, 4, false},
        {"a model without a skeleton", &plain, 1, false},
        {"bone weights shorter than the vertices", &shortWeights, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSkinnedModelDraw(*c.model, c.frame), c.expected) << c.what;

    // A slot the model lacks leaves the bone matrices as they were.
    Model model;
    // One bone and two slots, so frame 2 is one past the last slot.
    drawtest::makeStripModel(model, 1);
    drawtest::addSkeleton(model, 1, 2);
    // Every stored angle is 45, so any pose actually written would leave a non-zero first element.
    // The check relies on the matrices starting at zero.
    model.eulerRel.assign(model.eulerRel.size(), 45.0f);
    poseModelBones(model, 2);
    EXPECT_EQ(model.boneRotMatrices[0], 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The legacy and volumetric programs.

// A folder below the data folder of a scratch run folder, which the case works in while it lives.
struct ScratchDataFolder {
    // run is declared first, so it is built before folder and the constructor body, and destroyed
    // only after the destructor body has removed the folder.
    ScratchRunFolder run{"mornglow-draws-files"};
    // The process id keeps the folder name distinct between test processes running at the same
    // time.
    std::string folder = "draws_test_" + std::to_string(getpid());
    // The path is relative, so it resolves against whatever the current directory is at
    // construction and again at destruction.
    ScratchDataFolder() { std::filesystem::create_directories("data/" + folder); }
    ~ScratchDataFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all("data/" + folder, ignored);
    }
    // Returns the path without the leading "data/", which is the form readTextFile is given and
    // resolves under data/.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the path is returned. Binary mode keeps "\r\n" byte for byte.
        std::ofstream("data/" + folder + "/" + name, std::ios::binary) << bytes;
        return folder + "/" + name;
    }
};

TEST(ModelDrawPrograms, ReadTextFileReturnsTheWholeFileOrNull)
{
    ScratchDataFolder scratch;
    // The length 20 takes every byte of the literal, its own closing NUL included. The file
    // therefore holds an inner NUL and a trailing NUL, and neither may cut the read short.
    const std::string withNul("line one\r\nnul\0byte\n", 20);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"text with a carriage return and a NUL byte", withNul}, {"an empty file", ""}};
    for (const Case& c : cases) {
        std::string name = scratch.write("file.txt", c.bytes);
        char* text = readTextFile(name.c_str());
        ASSERT_NE(text, nullptr) << c.what;
        // The comparison is bounded by the known size, because strlen would stop at the first NUL.
        EXPECT_EQ(std::string(text, c.bytes.size()), c.bytes) << c.what;
        // A terminator must follow the data even for the empty file, which gives an empty string,
        // not null.
        EXPECT_EQ(text[c.bytes.size()], '\0') << c.what;
        // The buffer is released with free, so readTextFile hands back memory from the C allocator
        // and the caller owns it.
        std::free(text);
    }
    // A missing file and a folder both yield null rather than an empty string.
    EXPECT_EQ(readTextFile((scratch.folder + "/missing.txt").c_str()), nullptr);
    EXPECT_EQ(readTextFile(scratch.folder.c_str()), nullptr) << "a folder is not a file";
}

TEST(ModelDrawPrograms, BothProgramsBuildAndOnlyTheLoaderAndLocationLinesArePrinted)
{
    REQUIRE_GL_CONTEXT();
    // stdout is captured so the exact console text of the start-up can be compared.
    testing::internal::CaptureStdout();
    initLegacyShaders();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(drawtest::programLinked(vboShaderProgram)) << programInfoLog(vboShaderProgram);
    ASSERT_TRUE(drawtest::programLinked(volumetricProgram));
    EXPECT_GE(camEyeVectorLoc, 0);
    // The expected output has three lines: the loader line, the volumetric program id on its own,
    // and the eye-vector location followed by a space.
    std::string expected = "shader init... volumetric.vert,volumetric.frag\n" + std::to_string(volumetricProgram) +
                           "\ncamevec loc " + std::to_string(camEyeVectorLoc) + " \n";
    EXPECT_EQ(out, expected);
    // The vertex source stays in memory after initialisation and is the build with the
    // tangent-handedness attribute.
    ASSERT_NE(vboVertexSource, nullptr);
    EXPECT_NE(std::strstr(vboVertexSource, "vertexTangentHandedness"), nullptr);

    // Every attribute sits where the draws send it, in both programs.
    const char* names[] = {"vertexPosition", "vertexNormal", "textureCoord", "vertexTangent",
                           "vertexTangentHandedness", "vertexBones", "vertexWeights"};
    // The draws enable attributes 0 to 6 by fixed index, so the legacy program must have each name
    // bound to its position. The volumetric program may drop names it does not use, since GL
    // reports -1 for an inactive attribute, but any name it keeps must sit at the same index.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(glGetAttribLocation(vboShaderProgram, names[i]), i) << names[i];
        GLint volumetric = glGetAttribLocation(volumetricProgram, names[i]);
        EXPECT_TRUE(volumetric == i || volumetric == -1) << names[i];
    }
    // The legacy program reads the whole light set, the skin and the four units.
    for (const char* name : {"lightsEnabled", "lightsinvRadius", "lightMapSelect", "lightsPosx", "lightsPosz",
                             "lightsAmbientb", "lightsDiffuser", "lightsSpecularg", "hasAnim", "boneRPos",
                             "bonePos", "boneRot", "glColor", "colorMap", "normalMap", "lightMap",
                             "specularMap"})
        EXPECT_GE(glGetUniformLocation(vboShaderProgram, name), 0) << name;
}

// Start-up with sources from a scratch folder: a broken or missing legacy source only reaches
// the diagnostic log (or stderr for the missing file) and start-up goes on.
TEST(ModelDrawPrograms, BrokenOrMissingLegacySourcesDoNotStopStartUp)
{
    REQUIRE_GL_CONTEXT();
    // Start-up replaces these globals, so their values are saved here and put back after the
    // cases, for the later tests in the process.
    ExpectedShaderBuildFailures expected;
    const uint32_t keepProgram = vboShaderProgram;
    char* const keepSources[2] = {vboVertexSource, vboFragmentSource};
    const uint32_t keepShaders[2] = {vboVertexShader, vboFragmentShader};
    const uint32_t keepVolumetric = volumetricProgram;
    const int32_t keepLocation = camEyeVectorLoc;

    std::string vert, frag;
    {
        // The real sources are read from data/ before the directory changes, so the
        // broken-fragment case can keep a working vertex source.
        std::ifstream v("data/tutorial2.vert"), f("data/tutorial2.frag");
        vert.assign(std::istreambuf_iterator<char>(v), {});
        frag.assign(std::istreambuf_iterator<char>(f), {});
    }
    // An empty vertex source here would make the first case fail for the wrong reason.
    ASSERT_FALSE(vert.empty());
    struct Case {
        const char* what;
        bool writeVertex;
        const char* fragment;
        const char* stderrText;
    } cases[] = {
        {"a syntax error in the fragment source", true, "#version 330 compatibility\nvoid main( {\n", ""},
        {"no vertex source", false, nullptr, "can't open file tutorial2.vert\n"},
    };
    for (const Case& c : cases) {
        ScratchDataFolder scratch;
        const std::filesystem::path home = std::filesystem::current_path();
        // The scratch folder gets its own data/ inside it. Once it is the current directory,
        // start-up's relative "data/tutorial2.*" paths find only the scratch files.
        std::filesystem::path root = home / "data" / scratch.folder;
        std::filesystem::create_directories(root / "data");
        if (c.writeVertex)
            std::ofstream(root / "data/tutorial2.vert") << vert;
        // Without a replacement fragment, the real fragment source is written, so the missing
        // vertex file is the only fault.
        std::ofstream(root / "data/tutorial2.frag") << (c.fragment ? c.fragment : frag.c_str());
        // The current directory changes only around initLegacyShaders, with both streams captured,
        // and is restored before any expectation.
        std::filesystem::current_path(root);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        initLegacyShaders();
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        // The directory must be back at home before scratch is destroyed at the end of the
        // iteration, because its destructor removes a path relative to the current directory.
        std::filesystem::current_path(home);

        // A program object still exists and is non-zero, but it is not linked.
        EXPECT_NE(vboShaderProgram, 0u) << c.what;
        EXPECT_FALSE(drawtest::programLinked(vboShaderProgram)) << c.what;
        // The scratch folder has no volumetric sources, so that program stays 0 and its eye-vector
        // location is -1.
        EXPECT_EQ(volumetricProgram, 0u) << c.what << ": no volumetric files in the scratch folder";
        EXPECT_EQ(camEyeVectorLoc, -1) << c.what;
        EXPECT_NE(out.find("camevec loc -1 \n"), std::string::npos) << c.what;
        EXPECT_EQ(out.find("SHADER ERROR"), std::string::npos) << c.what << ": the legacy log is not printed";
        // For the syntax-error case the expected text is empty, and find("") always returns 0, so
        // that case places no demand on stderr.
        EXPECT_NE(err.find(c.stderrText), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        // Each case frees what its start-up built, so the next case begins without leftovers.
        freeLegacyShaders();
    }
    // The saved programs, sources, shaders and location go back in place for the tests that
    // follow.
    vboShaderProgram = keepProgram;
    vboVertexSource = keepSources[0];
    vboFragmentSource = keepSources[1];
    vboVertexShader = keepShaders[0];
    vboFragmentShader = keepShaders[1];
    volumetricProgram = keepVolumetric;
    camEyeVectorLoc = keepLocation;
}

// ---------------------------------------------------------------------------------------------
// The submission pattern as GL holds it after a draw.

const char* const LIGHT_ARRAY_NAMES[15] = {
    "lightsEnabled", "lightsinvRadius", "lightMapSelect", "lightsPosx",     "lightsPosy",
    "lightsPosz",    "lightsAmbientr",  "lightsAmbientg", "lightsAmbientb", "lightsDiffuser",
    "lightsDiffuseg", "lightsDiffuseb", "lightsSpecularr", "lightsSpecularg", "lightsSpecularb",
};

// Returns the k-th of the 15 per-light arrays in the global light table, in the same order as
// LIGHT_ARRAY_NAMES, so index k pairs a uniform name with its source array. k must be 0 to 14.
const float* lightArray(int k)
{
    const LightTable& t = lightTable;
    const float* arrays[15] = {t.enabledF, t.invRadius, t.mapSelect, t.posX,  t.posY,  t.posZ,  t.ambR, t.ambG,
                               t.ambB,     t.diffR,     t.diffG,     t.diffB, t.specR, t.specG, t.specB};
    return arrays[k];
}

class ModelDrawGl : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        // The shared light table is saved here and restored in TearDown, because it is overwritten
        // below with test values.
        savedLights = lightTable;
        // Each value is k * 100 + i + 0.25, distinct for every array and light. For example,
        // lightsPosx (k = 3) of light 13 is 313.25. These are exact in float, so uploaded uniforms
        // can be compared with ==.
        for (int k = 0; k < 15; ++k) {
            float* a = const_cast<float*>(lightArray(k));
            for (int i = 0; i < LIGHT_COUNT; ++i)
                a[i] = static_cast<float>(k * 100 + i) + 0.25f;
        }
        // Four distinct solid textures for units 0 to 3. The black specular texture on unit 3 is
        // the one the unskinned test expects to find bound there after a draw.
        textures[0] = drawtest::solidTexture(255, 255, 255);
        textures[1] = drawtest::solidTexture(128, 128, 255);
        textures[2] = drawtest::solidTexture(255, 255, 255);
        textures[3] = drawtest::solidTexture(0, 0, 0);
        set = std::make_unique<drawtest::ScratchTextureSet>(textures[0], textures[1], textures[2], textures[3]);
        // The probe program exposes the uniforms the draws send so they can be read back. Build
        // errors go to log, which the tests print when probe is 0.
        probe = drawtest::buildProgram(drawtest::PROBE_VERTEX, drawtest::PROBE_FRAGMENT, &log);
        // The modelview is pushed so that whatever the draws load is popped in TearDown. The
        // current colour is a known value the "glColor" uniform must carry.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        // Clears any pending GL error so later error checks see only what the draw raised.
        takeGlError();
    }
    void TearDown() override
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glColor4f(1, 1, 1, 1);
        glActiveTexture(GL_TEXTURE0);
        if (probe)
            deleteTestProgram(probe);
        glDeleteTextures(4, textures);
        set.reset();
        lightTable = savedLights;
    }

    // Builds a strip model bound to the fixture's texture set. With a skeleton it has 2 bones and
    // 3 slots, so bone arrays exist for attributes 5 and 6.
    void makeModel(Model& model, int triangles, bool withSkeleton)
    {
        drawtest::makeStripModel(model, triangles);
        if (withSkeleton)
            drawtest::addSkeleton(model, 2, 3);
        model.textureSet = set->index;
    }

    // What every member leaves behind.
    void expectClosingState(const Model& model, int lastAttribute)
    {
        GLint value = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(value, 0) << "no program current";
        glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GL_TEXTURE3) << "unit 3 active";
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
        EXPECT_EQ(value, 0);
        // Attributes 0 to 6 must all be disabled outside a vertex array object, or they would leak
        // into unrelated draws.
        for (int i = 0; i < 7; ++i) {
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
            EXPECT_EQ(value, GL_FALSE) << "attribute " << i;
        }
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(static_cast<GLuint>(value), model.buffers[lastAttribute]) << "the last model buffer stays bound";
        for (int unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
            if (unit < 3) {
                EXPECT_EQ(static_cast<GLuint>(value), textures[unit]) << "unit " << unit;
            }
        }
        // The unit loop leaves unit 3 active, and the callers read GL_TEXTURE_BINDING_2D for unit
        // 3 straight afterwards.
        glActiveTexture(GL_TEXTURE3);
    }

    LightTable savedLights{};
    GLuint textures[4] = {};
    std::unique_ptr<drawtest::ScratchTextureSet> set;
    uint32_t probe = 0;
    std::string log;
};

TEST_F(ModelDrawGl, UnskinnedDrawSendsAttributesUnitsLightsAndExtras)
{
    ASSERT_NE(probe, 0u) << log;
    Model model;
    makeModel(model, 3, false);
    // Frame 0 is not skinned, so this exercises the plain path, run with the probe program in
    // place of a real one.
    drawSkinnedModel(model, 0, static_cast<int>(probe));
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    expectClosingState(model, 4);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[3]) << "unit 3 holds the specular map";

    const char* samplers[] = {"colorMap", "normalMap", "lightMap", "specularMap"};
    for (int unit = 0; unit < 4; ++unit)
        EXPECT_EQ(drawtest::uniformInt(probe, samplers[unit]), unit) << samplers[unit];
    for (int k = 0; k < 15; ++k)
        for (int i = 0; i < LIGHT_COUNT; i += 13) {
            std::string name = std::string(LIGHT_ARRAY_NAMES[k]) + "[" + std::to_string(i) + "]";
            EXPECT_EQ(drawtest::uniformFloats(probe, name, 1)[0], lightArray(k)[i]) << name;
        }
    std::vector<float> colour = drawtest::uniformFloats(probe, "glColor", 4);
    EXPECT_EQ(colour, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    std::vector<float> mvp = drawtest::uniformFloats(probe, "depthMVP", 16);
    // depthMVP is sent unchanged, compared bit for bit.
    EXPECT_EQ(0, std::memcmp(mvp.data(), depthMVP, sizeof depthMVP));
    EXPECT_EQ(drawtest::uniformInt(probe, "hasAnim"), 0);

    // The model's own vertex array object holds attributes 0 to 4 in buffers 0 to 4.
    glBindVertexArray(model.vao);
    // Floats per vertex: position 3, normal 3, texture coordinate 2, tangent 3, handedness 1.
    const int components[] = {3, 3, 2, 3, 1};
    for (int i = 0; i < 5; ++i) {
        GLint buffer = 0, size = 0, enabled = 0;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(static_cast<GLuint>(buffer), model.buffers[i]);
        EXPECT_EQ(size, components[i]);
        EXPECT_EQ(enabled, GL_TRUE);
        GLint bytes = 0;
        glBindBuffer(GL_ARRAY_BUFFER, model.buffers[i]);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        // Each triangle has 3 vertices of 4-byte floats, so 12 bytes per component. Positions for
        // 3 triangles take 12 * 3 * 3 = 108 bytes.
        EXPECT_EQ(bytes, 12 * components[i] * model.triangleCount) << "attribute " << i;
    }
    glBindVertexArray(0);
    deleteModelBuffers(model);
}

TEST_F(ModelDrawGl, DrawModelOfASkinnedModelIsUnskinnedAndFrameOneIsPosed)
{
    ASSERT_NE(probe, 0u) << log;
    Model model;
    makeModel(model, 2, true);
    // (1 * 2 + 1) * 3 = 9 addresses bone 1 in slot 1. Its third angle of 90 gives RotY(-90), and
    // 1.5 is its relative x.
    size_t slot1Bone1 = (1 * 2 + 1) * 3;
    model.eulerRel[slot1Bone1 + 2] = 90.0f;
    model.relPos[slot1Bone1] = 1.5f;

    // A frame-0 draw of a skinned model uploads only the five base arrays.
    uint64_t uploads = modelDrawStats.arrayUploads;
    drawSkinnedModel(model, 0, static_cast<int>(probe));
    EXPECT_EQ(modelDrawStats.arrayUploads - uploads, 5u) << "no bone arrays for an unskinned draw";
    EXPECT_EQ(drawtest::uniformInt(probe, "hasAnim"), 0);
    EXPECT_EQ(*model.animFlag, 1);
    glBindVertexArray(model.vao);
    // Bone indices and weights at attributes 5 and 6 stay disabled in the array object for an
    // unskinned draw.
    for (int i = 5; i < 7; ++i) {
        GLint enabled = 1;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, GL_FALSE) << "attribute " << i;
    }
    glBindVertexArray(0);

    uploads = modelDrawStats.arrayUploads;
    // The base arrays are already current, so frame 1 adds just the bone-index and weight arrays.
    drawSkinnedModel(model, 1, static_cast<int>(probe));
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(modelDrawStats.arrayUploads - uploads, 2u) << "only the bone arrays are new";
    expectClosingState(model, 6);
    EXPECT_EQ(drawtest::uniformInt(probe, "hasAnim"), 1);
    EXPECT_EQ(*model.animFlag, 1);
    std::vector<float> rot = drawtest::uniformFloats(probe, "boneRot[1]", 16);
    std::vector<float> rpos = drawtest::uniformFloats(probe, "boneRPos[1]", 16);
    const float* expectedRot = boneMatrix(model.boneRotMatrices, 1);
    for (int k = 0; k < 16; ++k) {
        // The uniform must match the row-major matrix element for element, so it is uploaded
        // without transposing.
        EXPECT_EQ(rot[k], expectedRot[k]) << "sent without transpose, element " << k;
        EXPECT_EQ(rpos[k], boneMatrix(model.boneRPosMatrices, 1)[k]) << "element " << k;
    }
    // Element 2 is -1, as in the quoted RotY(-90) of the pose test.
    EXPECT_NEAR(expectedRot[2], -1.0f, 1e-6f) << "RotY(-90) from the stored third component";
    // The relative x of 1.5 appears at element 3, the x translation slot of the row-major matrix.
    EXPECT_EQ(rpos[3], 1.5f);
    deleteModelBuffers(model);
}

TEST_F(ModelDrawGl, UnchangedModelsAreUploadedOnce)
{
    ASSERT_NE(probe, 0u) << log;
    Model model;
    const int n = 10;
    makeModel(model, n, false);
    uint64_t uploads = modelDrawStats.arrayUploads, bytes = modelDrawStats.uploadedBytes;
    uint64_t draws = modelDrawStats.drawCalls;
    for (int i = 0; i < 3; ++i)
        drawSkinnedModel(model, 0, static_cast<int>(probe));
    EXPECT_EQ(modelDrawStats.arrayUploads - uploads, 5u);
    // Bytes per triangle are 36 for positions, 36 for normals, 24 for texture coordinates, 36 for
    // tangents and 12 for handedness. For 10 triangles that totals 1440 bytes, sent once across
    // three draws.
    EXPECT_EQ(modelDrawStats.uploadedBytes - bytes, static_cast<uint64_t>((36 + 36 + 24 + 36 + 12) * n));
    EXPECT_EQ(modelDrawStats.drawCalls - draws, 3u);

    // A skinned submission of a model without bone arrays uploads no bone arrays, and the
    // counters count only what went to GL.
    uploads = modelDrawStats.arrayUploads;
    bytes = modelDrawStats.uploadedBytes;
    for (int i = 0; i < 2; ++i)
        submitModelVertices(model, true);
    // Unbinds the vertex array object so later GL calls cannot alter the model's.
    glBindVertexArray(0);
    EXPECT_EQ(modelDrawStats.arrayUploads - uploads, 0u);
    EXPECT_EQ(modelDrawStats.uploadedBytes - bytes, 0u);

    // A rewrite of the arrays is sent with the next draw, and drawn from.
    model.positions[0] = 0.5f;
    // After the mark, the next draw re-sends all five arrays, not just the changed one. The buffer
    // read-back confirms the new value reached GL.
    markModelVertexDataChanged(model);
    uploads = modelDrawStats.arrayUploads;
    drawSkinnedModel(model, 0, static_cast<int>(probe));
    EXPECT_EQ(modelDrawStats.arrayUploads - uploads, 5u);
    float first = 0;
    glBindBuffer(GL_ARRAY_BUFFER, model.buffers[0]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof first, &first);
    EXPECT_EQ(first, 0.5f);
    deleteModelBuffers(model);
}

// One glDrawArrays of 3n vertices, counted by GL; arrays shorter than the triangle count draw
// only the triangles they hold; a set index the table lacks binds no texture.
TEST_F(ModelDrawGl, OneDrawCallOfEveryTriangleTheArraysHold)
{
    ASSERT_NE(probe, 0u) << log;
    struct Case {
        const char* what;
        int triangles;
        size_t keepTexcoordFloats;  // 0 keeps the whole array
        int32_t textureSet;
        GLuint expectedPrimitives;
    } cases[] = {
        {"whole model", 7, 0, 0, 7},
        {"texture coordinates for 4.5 triangles", 7, 27, 0, 4},
        {"a texture set the table lacks", 3, 0, 999, 3},
    };
    GLuint query = 0;
    glGenQueries(1, &query);
    for (const Case& c : cases) {
        Model model;
        makeModel(model, c.triangles, false);
        if (c.keepTexcoordFloats)
            model.texcoords.resize(c.keepTexcoordFloats);
        // 999 only marks the case; the set index actually used is five past the table's count.
        if (c.textureSet == 999)
            model.textureSet = textureSetCount + 5;
        uint64_t draws = modelDrawStats.drawCalls;
        // GL counts the primitives the draw generates independently of the module's own draw-call
        // counter.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        drawSkinnedModel(model, 0, static_cast<int>(probe));
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        EXPECT_EQ(primitives, c.expectedPrimitives) << c.what;
        EXPECT_EQ(modelDrawStats.drawCalls - draws, 1u) << c.what;
        EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        if (c.textureSet == 999) {
            GLint bound = -1;
            // With no valid set, unit 0 must end with nothing bound.
            glActiveTexture(GL_TEXTURE0);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(bound, 0) << c.what;
        }
        deleteModelBuffers(model);
    }
    glDeleteQueries(1, &query);
}

class ModelDrawShadowGl : public ModelDrawGl {
protected:
    void SetUp() override
    {
        ModelDrawGl::SetUp();
        // The base SetUp may have stopped early, for example without a GL context, and then
        // nothing further should run.
        if (HasFatalFailure())
            return;
        // Shadow and legacy programs are built only if an earlier test has not built them. Their
        // console output is captured and discarded.
        if (shadowLitProgram == 0 || shadowDepthProgram == 0) {
            testing::internal::CaptureStdout();
            initShadowPrograms();
            testing::internal::GetCapturedStdout();
            // Framebuffer 0 is bound again so later draws and reads use the default framebuffer.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        if (vboShaderProgram == 0) {
            testing::internal::CaptureStdout();
            initLegacyShaders();
            testing::internal::GetCapturedStdout();
        }
    }
};

// Each draw asks GL for the current colour where it sends "glColor" and for the modelview where
// it computes the light matrices, and for nothing else: a query waits for the driver.
TEST_F(ModelDrawShadowGl, DrawsAskGLOnlyForTheColourAndTheModelview)
{
    Model model;
    makeModel(model, 2, true);
    // The call happens before counting starts, so that first-call query is not counted against any
    // case.
    uploadLights();  // the light limit is asked once per context
    const readbacks::Query colour = {"glGetFloatv", GL_CURRENT_COLOR};
    const readbacks::Query modelview = {"glGetFloatv", GL_MODELVIEW_MATRIX};
    struct Case {
        const char* what;
        std::function<void()> draw;
        std::map<readbacks::Query, int> asked;
    } cases[] = {
        {"drawSkinnedModel", [&] { drawSkinnedModel(model, 1, -1); }, {{colour, 1}, {modelview, 1}}},
        {"drawStaticModelShadowed", [&] { drawStaticModelShadowed(model, -1); }, {{colour, 1}, {modelview, 1}}},
        {"drawModelShadowed", [&] { drawModelShadowed(model, -1, 1); }, {{colour, 1}, {modelview, 1}}},
        {"drawModelDepth with the current program",
         [&] {
             // Passing -1 uses the current program, so the depth program is made current first.
             glUseProgram(shadowDepthProgram);
             drawModelDepth(model, 1, -1);
         },
         {{modelview, 1}}},
        {"drawModelDepthBlend", [&] { drawModelDepthBlend(model, 1, 2, 2, 0.5f, 0.0f, -1); }, {{modelview, 1}}},
        {"drawModelShadowedBlend", [&] { drawModelShadowedBlend(model, -1, 1, 2, 2, 0.5f, 0.0f, 0.0f); }, {{modelview, 1}}},
        {"uploadLights", [] { uploadLights(); }, {}},
    };
    for (const Case& c : cases) {
        // start and stop bracket one draw. The returned map counts each state query by name and
        // enum.
        readbacks::start();
        c.draw();
        const std::map<readbacks::Query, int> asked = readbacks::stop();
        // Each case starts with no program current.
        glUseProgram(0);
        // Maps are compared whole, so any extra query or a second read of the same value fails the
        // case.
        EXPECT_EQ(asked, c.asked) << c.what << " asked: " << readbacks::describe(asked);
    }
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    deleteModelBuffers(model);
}

// A value a draw leaves out is the last one any build of the program was sent, though each
// value goes only to the build in use: a build gets what it missed when a draw next runs it.
TEST_F(ModelDrawShadowGl, AnExtraSentThroughOneBuildReachesTheBuildTheNextDrawRuns)
{
    // The lit program has a family of builds, with and without bones, and the test relies on there
    // being two.
    ASSERT_NE(modelBuildFamily(shadowLitProgram), nullptr);
    Model still, skinned;
    makeModel(still, 2, false);
    makeModel(skinned, 2, true);
    // Submits with the order the module needs: vertices first, then begin, optional uniforms, end.
    // It returns the build the submission ran. An empty colour sends nothing through that build.
    auto sendColour = [](const Model& model, bool withBones, std::vector<float> colour) {
        const ModelProgramUniforms& u = beginShadowedSubmission(model, -1, withBones);
        if (!colour.empty())
            uploadModelUniform(u, &ModelProgramUniforms::glColor, MODEL_UNIFORM_VEC4, colour.data());
        const uint32_t program = u.program;
        endModelSubmission(true);
        return program;
    };
    const std::vector<float> first = {0.1f, 0.2f, 0.3f, 0.4f}, second = {0.5f, 0.6f, 0.7f, 0.8f};
    submitModelVertices(still, false);
    // The model without bones runs the small build, which is sent the first colour.
    const uint32_t small = sendColour(still, false, first);
    submitModelVertices(skinned, true);
    // The bone build has never been sent the colour, yet it holds the first one once its draw
    // begins.
    const uint32_t large = sendColour(skinned, true, {});
    ASSERT_NE(small, large);
    EXPECT_EQ(drawtest::uniformFloats(large, "glColor", 4), first) << "received when its draw began";
    // The second colour goes only to the bone build that is in use. The small build keeps the
    // first until it is next run.
    sendColour(skinned, true, second);
    EXPECT_EQ(drawtest::uniformFloats(small, "glColor", 4), first) << "nothing sent to a build not drawn";
    submitModelVertices(still, false);
    // Running the small build again hands it the second colour, the last value sent to any build.
    sendColour(still, false, {});
    EXPECT_EQ(drawtest::uniformFloats(small, "glColor", 4), second);
    glBindVertexArray(0);
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    deleteModelBuffers(still);
    deleteModelBuffers(skinned);
}

TEST_F(ModelDrawShadowGl, StaticShadowedDrawUsesTheLitProgramAndAllThreeLightValues)
{
    ASSERT_NE(shadowLitProgram, 0u);
    Model model;
    makeModel(model, 2, true);
    // The 9s act as sentinels, showing which of the light values the draw recomputes.
    const float sentinel[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    std::memcpy(depthMVP, sentinel, sizeof sentinel);
    std::memcpy(depthBiasMVP, sentinel, sizeof sentinel);
    lightVector[0] = 9;
    // The fog factor is non-zero during the lit draw and set back to 0.0 afterwards.
    fogZFactor = 0.5f;
    drawStaticModelShadowed(model, -1);
    EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    expectClosingState(model, 4);
    GLint shadowBound = 0, depthWrites = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &shadowBound);
    // expectClosingState leaves unit 3 active, so this reads the shadow map's colour texture
    // there.
    EXPECT_EQ(static_cast<GLuint>(shadowBound), shadowTarget.colorTexture) << "unit 3 holds the shadow map";
    glGetIntegerv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_NE(depthMVP[0], 9.0f);
    EXPECT_NE(depthBiasMVP[0], 9.0f);
    EXPECT_EQ(lightVector[0], xsc);
    // Build 0 of the lit family is the one the static draw ran. It has no bone uniform even though
    // the model has a skeleton.
    const uint32_t drawn = drawtest::drawnBuild(shadowLitProgram, 0);
    EXPECT_EQ(glGetUniformLocation(drawn, "boneRot"), -1) << "static whatever the model: the build without bones";
    EXPECT_EQ(drawtest::uniformInt(drawn, "shadowMap"), 3);
    EXPECT_EQ(drawtest::uniformFloats(drawn, "bias", 1)[0], shadowBias);
    std::vector<float> light = drawtest::uniformFloats(drawn, "Light", 4);
    // The light uniform is xsc, ysc, zsc with w = 1, matching lightVector's recomputed x.
    EXPECT_EQ(light, (std::vector<float>{xsc, ysc, zsc, 1.0f}));
    std::vector<float> bias = drawtest::uniformFloats(drawn, "depthBiasMVP", 16);
    EXPECT_EQ(0, std::memcmp(bias.data(), depthBiasMVP, sizeof depthBiasMVP));
    std::vector<float> colour = drawtest::uniformFloats(drawn, "glColor", 4);
    EXPECT_EQ(colour, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    fogZFactor = 0.0f;

    // The legacy draw recomputes depthMVP and lightVector only.
    std::memcpy(depthMVP, sentinel, sizeof sentinel);
    std::memcpy(depthBiasMVP, sentinel, sizeof sentinel);
    lightVector[0] = 9;
    drawModel(model);
    EXPECT_NE(depthMVP[0], 9.0f);
    // The legacy draw leaves depthBiasMVP at the sentinel.
    EXPECT_EQ(depthBiasMVP[0], 9.0f);
    EXPECT_EQ(lightVector[0], xsc);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Identity is written afterwards so the sentinel does not reach later tests.
    std::memcpy(depthBiasMVP, identity, sizeof identity);
    deleteModelBuffers(model);
}

// ---------------------------------------------------------------------------------------------
// Pictures.

using ViewSetup = drawtest::PerspectiveView;

TEST_F(ModelDrawShadowGl, LegacyProgramLightsTheSideFacingTheLight)
{
    ASSERT_TRUE(drawtest::programLinked(vboShaderProgram));
    // Two quads facing the camera; the left one's normals face the light, the right one's away.
    std::vector<float> p, n, t, tan;
    drawtest::addQuad(p, n, t, tan, 2, 0.0f, 1.0f, -2.0f, -0.5f, -1.0f, 1.0f);
    drawtest::addQuad(p, n, t, tan, 2, 0.0f, 1.0f, 0.5f, 2.0f, -1.0f, 1.0f);
    // Vertices 6 to 11 are the second quad's two triangles. Their normals get z = -1, turning them
    // away from a light on +z.
    for (size_t v = 6; v < 12; ++v)
        n[v * 3 + 2] = -1.0f;
    Model model;
    drawtest::fillModel(model, p, n, t, tan);
    model.textureSet = set->index;
    drawtest::onlyLight0({0, 0, 5}, 0.02f, 0.1f, 0.9f);
    {
        // The view object sets up a camera at (0, 0, 6). brightness() reads the rendered picture
        // at a world point.
        ViewSetup view(0, 0, 6);
        drawModel(model);
        EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
        int lit = ViewSetup::brightness(-1.25, 0, 0);
        int away = ViewSetup::brightness(1.25, 0, 0);
        int background = ViewSetup::brightness(0, 0, 0);
        // A margin of 300 separates diffuse light from ambient. The second check needs ambient to
        // lift the far quad above the background.
        EXPECT_GT(lit, away + 300) << "lit " << lit << ", away " << away;
        EXPECT_GT(away, background) << "ambient still reaches the far side";
    }
    deleteModelBuffers(model);
}

// A bar along +x on bone 0; slot 1 turns the bone by 90 degrees about z (the stored second
// component), which puts the bar along +y, and moves it by its relative position.
TEST_F(ModelDrawShadowGl, LegacyProgramSkinsWithTheUploadedBonePose)
{
    ASSERT_TRUE(drawtest::programLinked(vboShaderProgram));
    std::vector<float> p, n, t, tan;
    // The bar runs from x 0.5 to 1.5 and is 0.5 high, so (1, 0, 0) lies on it in the bind pose.
    drawtest::addQuad(p, n, t, tan, 2, 0.0f, 1.0f, 0.5f, 1.5f, -0.25f, 0.25f);
    Model model;
    drawtest::fillModel(model, p, n, t, tan);
    drawtest::addSkeleton(model, 1, 2);
    model.textureSet = set->index;
    // One bone makes slot 1, bone 0 start at (1 * 1 + 0) * 3 = 3. The second angle turns about z,
    // and the third relative float is z.
    model.eulerRel[3 + 1] = 90.0f;  // slot 1, bone 0
    model.relPos[3 + 2] = -0.5f;    // and half a unit away from the camera
    drawtest::onlyLight0({0, 0, 5}, 0.02f, 0.1f, 0.9f);
    struct Case {
        const char* what;
        int frame;
        double drawnAt[3];
        double emptyAt[3];
    } cases[] = {
        {"frame 0 draws the bind pose", 0, {1.0, 0, 0}, {0, 1.0, 0}},
        {"frame 1 turns the bar onto +y", 1, {0, 1.0, -0.5}, {1.0, 0, 0}},
        {"and not onto -y", 1, {0, 1.0, -0.5}, {0, -1.0, -0.5}},
    };
    for (const Case& c : cases) {
        ViewSetup view(0, 0, 6);
        drawModelFrame(model, c.frame);
        EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        EXPECT_GT(ViewSetup::brightness(c.drawnAt[0], c.drawnAt[1], c.drawnAt[2]), 300) << c.what;
        // Exactly 0 is expected where no geometry lands.
        EXPECT_EQ(ViewSetup::brightness(c.emptyAt[0], c.emptyAt[1], c.emptyAt[2]), 0) << c.what;
    }
    deleteModelBuffers(model);
}

TEST_F(ModelDrawShadowGl, ShadowMapDarkensTheGroundUnderABlocker)
{
    ASSERT_NE(shadowDepthProgram, 0u);
    ASSERT_NE(shadowLitProgram, 0u);
    std::vector<float> p, n, t, tan;
    drawtest::addQuad(p, n, t, tan, 1, 0.0f, 1.0f, -3.0f, 3.0f, -3.0f, 3.0f);
    Model ground;
    drawtest::fillModel(ground, p, n, t, tan);
    ground.textureSet = set->index;
    // The ground spans -3 to 3 at height 0, and the blocker spans -0.5 to 0.5 at height 1.
    p.clear(), n.clear(), t.clear(), tan.clear();
    drawtest::addQuad(p, n, t, tan, 1, 1.0f, 1.0f, -0.5f, 0.5f, -0.5f, 0.5f);
    Model blocker;
    drawtest::fillModel(blocker, p, n, t, tan);
    blocker.textureSet = set->index;
    drawtest::onlyLight0({0, 0, 0}, 1.0f, 0.1f, 0.9f);
    lightTable.enabledF[0] = 0.0f;  // only the shadow light

    // The shadow scale values and light direction are globals, saved here and restored after the
    // pictures.
    const float keep[5] = {sf, sfz, xsc, ysc, zsc};
    // The light direction (1, 2, 2) decides where the shadow falls.
    sf = 0.05f, sfz = 0.015f, xsc = 1, ysc = 2, zsc = 2;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The depth pass renders into the shadow target at its own size. Its colour, the texture later
    // sampled on unit 3, is cleared to 1 together with depth.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawModelDepth(ground, -1, static_cast<int>(shadowDepthProgram));
    drawModelDepth(blocker, -1, static_cast<int>(shadowDepthProgram));
    {
        ViewSetup view(0, 8, -6);
        drawStaticModelShadowed(ground, -1);
        drawStaticModelShadowed(blocker, -1);
        EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
        // The blocker at height 1 over the origin throws its shadow along -(1, 2, 2) onto
        // (-0.5, 0, -1).
        int shadowed = ViewSetup::brightness(-0.5, 0, -1);
        int lit = ViewSetup::brightness(2, 0, 2);
        // x = 0.6 lies just outside that shadow at the same z, so the difference cannot come from
        // distance to the light alone.
        int litNear = ViewSetup::brightness(0.6, 0, -1);
        EXPECT_GT(lit, 60) << "the ground is lit";
        EXPECT_LT(shadowed, lit - 60) << "shadowed " << shadowed << ", lit " << lit;
        EXPECT_LT(shadowed, litNear - 60) << "shadowed " << shadowed << ", lit nearby " << litNear;
    }
    // The saved shadow values go back before the buffers are freed.
    sf = keep[0], sfz = keep[1], xsc = keep[2], ysc = keep[3], zsc = keep[4];
    deleteModelBuffers(ground);
    deleteModelBuffers(blocker);
}

}  // namespace

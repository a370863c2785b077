// Drawing routines the program keeps but never calls, run in the test window and checked by
// what they leave on the screen or in the GL state: the frame's clear and inward box, the
// projection reset, the second name of the depth pass, the self-lit model draw, the particle
// set-ups and draws, the light glows, the missile's line sparks and the picture camera blend.
// Every case puts back what it changes, so the cases pass in any order.
#include "app/frame.h"
#include "core/clock.h"
#include "core/frame_values.h"
#include "game/draw_2d.h"
#include "game/game_camera.h"
#include "game/game_resources.h"
#include "game/missiles.h"
#include "gfx/model.h"
#include "gfx/obj_draw.h"
#include "gfx/render_targets.h"
#include "gfx/shaders.h"
#include "gfx/textures.h"
#include "platform/crt_random.h"
#include "platform/gl_api.h"
#include "platform/os_services.h"
#include "render/camera.h"
#include "render/light_matrices.h"
#include "render/light_space.h"
#include "render/lights.h"
#include "render/model_draw.h"
#include "render/overlay.h"
#include "render/particles.h"
#include "render/screen_passes.h"
#include "scenes/logo_glow_scene.h"
#include "scenes/picture_scene.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"
#include "tests/draw_test_support.h"
#include "tests/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int W = 1920, H = 1080;

class UnreachedGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        savedCamera = mainCamera;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
    }
    void TearDown() override
    {
        useVirtualCounter(false);
        mainCamera = savedCamera;
        restoreGlDefaults();
    }
    Camera savedCamera;
};

void startVirtualClock()
{
    useVirtualCounter(true);
    setVirtualCounter(0);
    initClockFrequency();
    startClock();
}

void clockAt(double ms)
{
    setVirtualCounter(static_cast<long long>(ms * 1.0e6));
}

// A 1 x 1 RGB texture.
GLuint solidTexture(uint8_t r, uint8_t g, uint8_t b)
{
    return drawtest::solidTexture(r, g, b);
}

std::vector<uint8_t> pixelAt(int x, int y)
{
    return readPixelsRgba(x, y, 1, 1);
}

void loadPerspective()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35.0, 16.0 / 9.0, 0.1, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The frame's clear: the window bound, opaque black, depth and stencil reset.
TEST_F(UnreachedGl, ClearScreenBindsTheWindowAndClearsAllThreeBuffers)
{
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClearDepth(0.25);
    glClearStencil(7);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearDepth(1.0);
    glClearStencil(0);
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);

    clearScreen();

    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    const std::vector<uint8_t> colour = pixelAt(960, 540);
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(colour[2], 0);
    float depth = 0.0f;
    glReadPixels(960, 540, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    uint8_t stencil = 9;
    glReadPixels(960, 540, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 0);
    glDeleteFramebuffers(1, &other);
}

// Seen from its centre, every face of the box lies at its half-extent (10 across x and y, 20
// along z) and is lit by a light at the centre, as its normal points inwards.
TEST_F(UnreachedGl, InwardBoxFacesSurroundTheCentreAndFaceIt)
{
    const double nearPlane = 1.0, farPlane = 100.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 16.0 / 9.0, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    // Fixed-function lighting in its default set-up, whatever earlier draws left.
    shaderLoader.unuse();
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    const float materialAmbient[4] = {0.2f, 0.2f, 0.2f, 1}, materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, materialAmbient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
    for (int light = 1; light < 8; ++light)
        glDisable(GL_LIGHT0 + light);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    struct Case {
        float dx, dy, dz, upZ;
        double distance;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 10}, {-1, 0, 0, 0, 10}, {0, 1, 0, 1, 10}, {0, -1, 0, 1, 10}, {0, 0, 1, 0, 20}, {0, 0, -1, 0, 20},
    };
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        const float atEye[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, atEye);
        gluLookAt(0, 0, 0, c.dx, c.dy, c.dz, 0, c.upZ == 0 ? 1 : 0, c.upZ);
        drawInwardBox();
        float depth = 0.0f;
        glReadPixels(960, 540, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        const double ndc = 2.0 * depth - 1.0;
        const double distance =
            2.0 * farPlane * nearPlane / ((farPlane + nearPlane) - ndc * (farPlane - nearPlane));
        EXPECT_NEAR(distance, c.distance, 0.05) << c.dx << "," << c.dy << "," << c.dz;
        // Lit per corner, the corners 24.49 from the light: 0.8 (the default material) times
        // the cosine there, plus the default ambient 0.04. An outward normal gets the 0.04 alone.
        const double lit = 0.8 * c.distance / std::sqrt(600.0) + 0.04;
        EXPECT_NEAR(pixelAt(960, 540)[0], 255.0 * lit, 3.0) << c.dx << "," << c.dy << "," << c.dz;
    }
    const float lightDefault[4] = {0, 0, 1, 0};
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, lightDefault);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
}

TEST_F(UnreachedGl, ResetProjectionMatrixLeavesTheModelviewCurrentAndUntouched)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 10, 0, 20, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_TEXTURE);

    resetProjectionMatrix();

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    float projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(modelview[12], 1.0f);
    EXPECT_EQ(modelview[14], 3.0f);
}

const char* const DEPTH_VERTEX = R"(#version 330 compatibility
layout(location = 0) in vec3 vertexPosition;
uniform mat4 depthMVP;
void main() { gl_Position = depthMVP * vec4(vertexPosition, 1.0); }
)";
const char* const DEPTH_FRAGMENT = R"(#version 330 compatibility
void main() { gl_FragColor = vec4(1.0); }
)";

// The second name of the depth pass: light matrices from the current modelview, sent to the
// program, one draw.
TEST_F(UnreachedGl, DepthPassSecondNameComputesSendsAndDraws)
{
    const float saved[5] = {sf, sfz, xsc, ysc, zsc};
    const uint32_t program = drawtest::buildProgram(DEPTH_VERTEX, DEPTH_FRAGMENT);
    ASSERT_NE(program, 0u);
    Model model;
    drawtest::makeStripModel(model, 4);
    sf = 0.05f;
    sfz = 0.015f;
    xsc = 1;
    ysc = 2;
    zsc = 2;
    const float moved[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, -1, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(moved);
    const uint64_t drawsBefore = modelDrawStats.drawCalls;

    drawModelDepthAlt(model, -1, static_cast<int>(program));

    EXPECT_EQ(modelDrawStats.drawCalls - drawsBefore, 1u);
    float fromDraw[16];
    std::memcpy(fromDraw, depthMVP, sizeof fromDraw);
    std::memset(depthMVP, 0, sizeof depthMVP);
    computeLightMatrices();
    const std::vector<float> uploaded = drawtest::uniformFloats(program, "depthMVP", 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(fromDraw[i], depthMVP[i]) << i;
        EXPECT_EQ(uploaded[i], depthMVP[i]) << i;
    }
    EXPECT_EQ(drawtest::takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    deleteModelBuffers(model);
    drawtest::deleteTestProgram(program);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    sf = saved[0];
    sfz = saved[1];
    xsc = saved[2];
    ysc = saved[3];
    zsc = saved[4];
}

// The self-lit model draw is the skinned draw with the self-lit program, whatever program is
// current before it.
TEST_F(UnreachedGl, SelfLitModelDrawIsTheSkinnedDrawWithTheSelfLitProgram)
{
    Model* model = loadModel("thinlogo.3dm");
    ASSERT_NE(model, nullptr);
    const uint32_t savedProgram = selfIllumProgram;
    selfIllumProgram = shaderLoader.load("passthroughvertexshader.vert", "selfillum.frag");
    ASSERT_NE(selfIllumProgram, 0u);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, 16.0 / 9.0, 0.1, 100.0);
    gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    const uint32_t other = drawtest::buildProgram(DEPTH_VERTEX, DEPTH_FRAGMENT);

    std::vector<uint8_t> pictures[2];
    for (int way = 0; way < 2; ++way) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(other);
        if (way == 0)
            drawSelfIllumModel(model, 0);
        else
            drawSkinnedModel(*model, 0, static_cast<int>(selfIllumProgram));
        glFinish();
        pictures[way] = readPixelsRgba(0, 0, W, H);
    }
    int lit = 0;
    for (size_t i = 0; i < pictures[0].size(); i += 4)
        lit += pictures[0][i] + pictures[0][i + 1] + pictures[0][i + 2] > 0 ? 1 : 0;
    EXPECT_GT(lit, 1000);
    EXPECT_TRUE(pictures[0] == pictures[1]);

    drawtest::deleteTestProgram(other);
    for (int unit = MODEL_TEXTURE_UNITS - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    selfIllumProgram = savedProgram;
}

// The particle globals a set-up replaces, put back after the case (the systems themselves live
// for the whole run, as the program's do).
struct ParticleGlobals {
    uint32_t program = particleProgram, lensProgram = burstLensProgram;
    ParticleLocations locations = particleLocations, lensLocations = burstLensLocations;
    ParticleSystem *plain = plainParticles, *additive = additiveParticles, *pair = burstLensPair, *lens = burstLens;
    ~ParticleGlobals()
    {
        particleProgram = program;
        burstLensProgram = lensProgram;
        particleLocations = locations;
        burstLensLocations = lensLocations;
        plainParticles = plain;
        additiveParticles = additive;
        burstLensPair = pair;
        burstLens = lens;
    }
};

// The three never-called set-ups: the system each makes, the program it loads, what it prints
// and how many random numbers it draws.
TEST_F(UnreachedGl, ParticleSetUpsMakeTheirSystems)
{
    ParticleGlobals keep;
    struct Case {
        const char* name;
        std::function<void()> init;
        ParticleSystem* const* system;
        const char* textureSet;
        int count, randomDraws;
        float firstSize;
        const uint32_t* program;
        bool prints;
    };
    const Case cases[] = {
        {"plain", initPlainParticles, &plainParticles, "particle", 100, 400, 1.0f, &particleProgram, true},
        // four for the cloud and four for the layout per particle
        {"additive", initAdditiveParticles, &additiveParticles, "additiveparticle3", 10000, 80000, -1.0f,
         &particleProgram, true},
        {"lens pair", initBurstLensPair, &burstLensPair, "burstlens", 2, 0, 1.5f, &burstLensProgram, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crtSrand(77);
        testing::internal::CaptureStdout();
        c.init();
        const std::string printed = testing::internal::GetCapturedStdout();
        const int next = crtRand();
        crtSrand(77);
        for (int i = 0; i < c.randomDraws; ++i)
            crtRand();
        EXPECT_EQ(next, crtRand()) << "random draws";
        ASSERT_NE(*c.program, 0u);
        const bool said = printed.find("particleshader " + std::to_string(*c.program) + "\n") != std::string::npos;
        EXPECT_EQ(said, c.prints) << printed;
        const ParticleSystem* s = *c.system;
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->count, c.count);
        EXPECT_EQ(std::string(textureSets[s->textureSet].name), c.textureSet);
        if (c.firstSize > 0) {
            EXPECT_EQ(s->sizes[0], c.firstSize);
        }
    }
    EXPECT_GE(particleLocations.particleCenterLoc, 0);
    EXPECT_GE(particleLocations.colorLoc, 0);

    // The additive layout: particle 0 (a = 0.1, every angle 0) lies at (0, 40, 0) plus up to
    // 20.49 on each axis; sizes run from 2 to 5.499.
    const ParticleSystem* a = additiveParticles;
    EXPECT_GE(a->basePositions[0][0], 0.0f);
    EXPECT_LE(a->basePositions[0][0], 20.49f);
    EXPECT_GE(a->basePositions[0][1], 40.0f);
    EXPECT_LE(a->basePositions[0][1], 60.49f);
    EXPECT_GE(a->basePositions[0][2], 0.0f);
    EXPECT_LE(a->basePositions[0][2], 20.49f);
    float smallest = 100.0f, largest = 0.0f;
    for (int j = 0; j < a->count; ++j) {
        smallest = std::min(smallest, a->sizes[j]);
        largest = std::max(largest, a->sizes[j]);
    }
    EXPECT_GE(smallest, 2.0f);
    EXPECT_LT(smallest, 2.01f);
    EXPECT_LE(largest, 5.499f);
    EXPECT_GT(largest, 5.49f);

    // The pair: base positions (0, 1, 0) and (0, 1, -2).
    const ParticleSystem* pair = burstLensPair;
    EXPECT_EQ(pair->basePositions[0][1], 1.0f);
    EXPECT_EQ(pair->basePositions[0][2], 0.0f);
    EXPECT_EQ(pair->basePositions[1][1], 1.0f);
    EXPECT_EQ(pair->basePositions[1][2], -2.0f);
}

// The cloud's own frame: the window cleared, the cloud turned by the frame count since the
// clock's start (0.02, 0.02, 0.06 radian per frame), the nearest visible particle drawn last.
TEST_F(UnreachedGl, PlainParticlesClearTurnAndDrawTheCloud)
{
    ParticleGlobals keep;
    testing::internal::CaptureStdout();
    initPlainParticles();
    testing::internal::GetCapturedStdout();
    startVirtualClock();
    loadPerspective();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);

    drawPlainParticles();

    const ParticleSystem* s = plainParticles;
    for (int i = 0; i < s->count; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(s->positions[i][k], s->basePositions[i][k]) << "no turn at time 0";
    EXPECT_EQ(mainCamera.eye[2], 10.0f);
    // The nearest particle in front of the camera, well inside the view.
    GLdouble lookAt[16];
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, -1, 0, 1, 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, lookAt);
    glPopMatrix();
    int nearest = -1;
    float nx = 0, ny = 0;
    for (int i = 0; i < s->count; ++i) {
        const float* p = s->positions[i];
        if (p[2] > 7.0f)
            continue;
        float wx = 0, wy = 0;
        windowPosition(lookAt, p[0], p[1], p[2], wx, wy);
        if (wx < 100 || wx > W - 100 || wy < 100 || wy > H - 100)
            continue;
        if (nearest < 0 || p[2] > s->positions[nearest][2]) {
            nearest = i;
            nx = wx;
            ny = wy;
        }
    }
    ASSERT_GE(nearest, 0);
    const std::vector<uint8_t> centre = pixelAt(static_cast<int>(nx), static_cast<int>(ny));
    EXPECT_GT(std::max({centre[0], centre[1], centre[2]}), 150) << "particle " << nearest;
    const std::vector<uint8_t> all = readPixelsRgba(0, 0, W, H);
    int red = 0;
    for (size_t i = 0; i < all.size(); i += 4)
        red += all[i] > 200 && all[i + 1] < 10 ? 1 : 0;
    EXPECT_EQ(red, 0) << "the window is cleared first";

    clockAt(1000.0);  // 60 frames
    drawPlainParticles();
    EXPECT_NEAR(particleRotation.sinX, std::sin(1.2f), 1e-4f);
    EXPECT_NEAR(particleRotation.sinY, std::sin(1.2f), 1e-4f);
    EXPECT_NEAR(particleRotation.sinZ, std::sin(3.6f), 1e-4f);
}

// The additive cloud goes over the background, adding light and taking none away; blending is
// off afterwards.
TEST_F(UnreachedGl, AdditiveParticlesAddOverTheBackground)
{
    ParticleGlobals keep;
    testing::internal::CaptureStdout();
    initAdditiveParticles();
    testing::internal::GetCapturedStdout();
    startVirtualClock();
    const uint32_t savedBackground = backgroundTexture;
    backgroundTexture = solidTexture(0, 255, 0);
    loadPerspective();
    glColor4f(1, 1, 1, 1);

    drawAdditiveParticles();

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    const std::vector<uint8_t> all = readPixelsRgba(0, 0, W, H);
    int leastGreen = 255, added = 0;
    for (size_t i = 0; i < all.size(); i += 4) {
        leastGreen = std::min(leastGreen, static_cast<int>(all[i + 1]));
        added += all[i] > 60 ? 1 : 0;
    }
    EXPECT_GE(leastGreen, 250) << "the green background shows everywhere";
    EXPECT_GT(added, 1000) << "particles add red over it";
    glDeleteTextures(1, &backgroundTexture);
    backgroundTexture = savedBackground;
}

// One glow sprite at each of the first `count` lights, added to the picture; blending stays on
// and depth writes end on.
TEST_F(UnreachedGl, LightGlowsSitAtTheFirstLights)
{
    ParticleGlobals keep;
    if (!burstLens)
        initBurstLens();
    ASSERT_NE(burstLens, nullptr);
    if (!particleProgram) {
        particleProgram = shaderLoader.load("particles.vert", "particles.frag");
        particleLocations = fetchParticleLocations(particleProgram);
    }
    const LightTable savedLights = lightTable;
    const float at[3][3] = {{-3, 0, -10}, {3, 0, -10}, {0, 3, -10}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            lightTable.position[i][k] = at[i][k];
    loadPerspective();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    drawLightGlows(2);

    GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        float wx = 0, wy = 0;
        windowPosition(identity, at[i][0], at[i][1], at[i][2], wx, wy);
        const std::vector<uint8_t> p = pixelAt(static_cast<int>(wx), static_cast<int>(wy));
        if (i < 2)
            EXPECT_GT(p[0] + p[1] + p[2], 300) << "light " << i;
        else
            EXPECT_EQ(p[0] + p[1] + p[2], 0) << "light 2 is past the count";
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    lightTable = savedLights;
}

// The glow fill takes the lights' start positions into the first eight particles of the
// additive system, green or red by the flag, and draws nothing.
TEST_F(UnreachedGl, GlowFillTakesTheLightsStartPositions)
{
    ParticleGlobals keep;
    const LightTable savedLights = lightTable;
    const int n = 12;
    std::vector<float> base(n * 3), positions(n * 3), views(n * 3), colours(n * 4), sizes(n, 1.0f);
    std::vector<int> order(n);
    ParticleSystem system = {};
    system.count = n;
    system.basePositions = reinterpret_cast<float(*)[3]>(base.data());
    system.positions = reinterpret_cast<float(*)[3]>(positions.data());
    system.viewPositions = reinterpret_cast<float(*)[3]>(views.data());
    system.colours = reinterpret_cast<float(*)[4]>(colours.data());
    system.sizes = sizes.data();
    system.order = order.data();
    additiveParticles = &system;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            lightTable.startPosition[i][k] = static_cast<float>(10 * i + k);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    for (int flag : {1, 0}) {
        fillGlowsFromLights(flag);
        ASSERT_EQ(system.count, 8);
        for (int i = 0; i < 8; ++i) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(system.basePositions[i][k], 10.0f * i + k);
                EXPECT_EQ(system.positions[i][k], 10.0f * i + k);
                EXPECT_EQ(system.viewPositions[i][k], 10.0f * i + k);
            }
            EXPECT_EQ(system.colours[i][0], flag ? 0.0f : 1.0f);
            EXPECT_EQ(system.colours[i][1], flag ? 1.0f : 0.0f);
            EXPECT_EQ(system.colours[i][3], 1.0f);
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    const std::vector<uint8_t> p = pixelAt(960, 540);
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << "nothing drawn";
    lightTable = savedLights;
}

// The stored-rotation pair: setParticleRotation keeps the six values, rotateParticle turns one
// particle by them and no other.
TEST(UnreachedParticleRotation, StoredRotationTurnsOneParticle)
{
    const ParticleRotation saved = particleRotation;
    float base[2][3] = {{0, 1, 0}, {0, 1, 0}};
    float positions[2][3] = {{9, 9, 9}, {9, 9, 9}};
    ParticleSystem system = {};
    system.count = 2;
    system.basePositions = base;
    system.positions = positions;
    const float quarter = static_cast<float>(M_PI / 2.0);
    setParticleRotation(quarter, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(particleRotation.sinX, 1.0f);
    EXPECT_FLOAT_EQ(particleRotation.cosY, 1.0f);
    EXPECT_EQ(positions[1][0], 9.0f) << "storing turns nothing";
    rotateParticle(&system, 1);
    EXPECT_NEAR(positions[1][0], 0.0f, 1e-6f);
    EXPECT_NEAR(positions[1][1], 0.0f, 1e-6f);
    EXPECT_NEAR(positions[1][2], 1.0f, 1e-6f);
    EXPECT_EQ(positions[0][0], 9.0f);
    particleRotation = saved;
}

// Each active line spark is a 5 x 5 additive quad at its place on the screen (its position less
// the game camera), cyan-green (0, 1, 0.9) fading out over 200 ms.
TEST_F(UnreachedGl, MissileSparksFadeOverTheirLife)
{
    startVirtualClock();
    clockAt(1000.0);
    const uint32_t savedSpark = sparkTexture;
    const float savedCamera[2] = {gameCameraX, gameCameraY};
    sparkTexture = loadTexture("whitepixel.tga");
    gameCameraX = 100.0f;
    gameCameraY = 50.0f;
    clearHomingMissiles();
    struct Case {
        float x, y;
        double birthMs;
        int green, blue;
    };
    const Case cases[] = {
        {500, 300, 1000.0, 255, 230},
        {700, 300, 900.0, 128, 115},
        {900, 300, 750.0, 0, 0},
    };
    for (int i = 0; i < 3; ++i) {
        missileSparks.active[i] = 1;
        missileSparks.x[i] = cases[i].x;
        missileSparks.y[i] = cases[i].y;
        missileSparks.birthMs[i] = cases[i].birthMs;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);

    drawMissileSparks();
    flush2D();

    for (const Case& c : cases) {
        const int x = static_cast<int>(c.x - 100.0f), y = static_cast<int>(c.y - 50.0f);
        const std::vector<uint8_t> p = pixelAt(x, y);
        EXPECT_EQ(p[0], 0) << c.x;
        EXPECT_NEAR(p[1], c.green, 2) << c.x;
        EXPECT_NEAR(p[2], c.blue, 2) << c.x;
        EXPECT_EQ(pixelAt(x + 4, y)[1], 0) << "5 pixels wide: " << c.x;
    }
    clearHomingMissiles();
    sparkTexture = savedSpark;
    gameCameraX = savedCamera[0];
    gameCameraY = savedCamera[1];
}

// The picture camera: key 0 while the picture holds, then a blend towards key 1 that takes
// 450 frames (7.5 s) from the end of the hold.
TEST_F(UnreachedGl, PictureCameraBlendsItsKeysAfterTheHold)
{
    const LightTable savedLights = lightTable;
    const int savedSceneStart = sceneStartMs;
    float savedPath[9];
    std::memcpy(savedPath, pathCamera, sizeof savedPath);
    startVirtualClock();
    enterPictureScene();
    sceneStartMs = 0;
    const float key0Eye[3] = {1.7405f, 0.7268f, 2.7576f}, key0Centre[3] = {1.7295f, 0.7348f, -0.7778f};
    const float key1Eye[3] = {5.7812f, 0.7102f, 2.3955f}, key1Centre[3] = {4.7597f, 0.7382f, -0.9891f};
    struct Case {
        double ms;
        float w;
    };
    // 1 s: still holding. 2.5 s: a scene frame ends the hold and restarts the scene clock.
    clockAt(1000.0);
    blendPictureCamera();
    EXPECT_EQ(pictureCameraBlend, 0.0f);
    EXPECT_NEAR(pathCamera[0], key0Eye[0], 1e-5f);
    clockAt(2500.0);
    drawPictureScene();
    ASSERT_EQ(sceneStartMs, 2500);
    const Case cases[] = {{2500.0, 0.0f}, {2500.0 + 3750.0, 0.5f}, {2500.0 + 20000.0, 1.0f}};
    for (const Case& c : cases) {
        clockAt(c.ms);
        blendPictureCamera();
        EXPECT_NEAR(pictureCameraBlend, c.w, 1e-4f) << c.ms;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pathCamera[k], (1 - c.w) * key0Eye[k] + c.w * key1Eye[k], 1e-4f) << c.ms;
            EXPECT_NEAR(pathCamera[3 + k], (1 - c.w) * key0Centre[k] + c.w * key1Centre[k], 1e-4f) << c.ms;
        }
        EXPECT_NEAR(pathCamera[7], 1.0f, 1e-6f);
    }
    enterPictureScene();
    sceneStartMs = savedSceneStart;
    std::memcpy(pathCamera, savedPath, sizeof savedPath);
    lightTable = savedLights;
}

}  // namespace

namespace {

// The forty motion-blur targets: each complete, an RGBA8 1920 x 1080 NEAREST texture with a
// depth buffer. Twenty passes then move each accumulation 1/20 of the way to its frame after
// clearing it, so the window shows frame 19 at a twentieth of its strength.
TEST_F(UnreachedGl, MotionBlurTargetsAndTheirTwentyPasses)
{
    if (!motionBlurProgram || !screenPassthroughProgram) {
        testing::internal::CaptureStdout();
        const bool made = createScreenTargets();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made);
    }
    testing::internal::CaptureStdout();
    initMotionBlurTargets();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("init blur\n"), std::string::npos);
    for (int i = 0; i < MOTION_BLUR_TARGET_COUNT; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, motionBlurFramebuffers[i]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE)) << i;
    }
    GLint width = 0, format = 0, filter = 0, depthBits = 0;
    glBindTexture(GL_TEXTURE_2D, motionBlurTextures[39]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, motionBlurFramebuffers[39]);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    EXPECT_EQ(width, W);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(filter, GL_NEAREST);
    EXPECT_EQ(depthBits, 24);

    // Frames 0 and 19 known, the accumulations full of something that must be cleared.
    const float frame0[3] = {1.0f, 0.0f, 0.0f}, frame19[3] = {1.0f, 0.6f, 0.2f};
    for (int i = 0; i < MOTION_BLUR_TARGET_COUNT; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, motionBlurFramebuffers[i]);
        const float* c = i == 0 ? frame0 : i == 19 ? frame19 : nullptr;
        if (c)
            glClearColor(c[0], c[1], c[2], 1.0f);
        else
            glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    applyMotionBlur();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::vector<uint8_t> shown = pixelAt(960, 540);
    EXPECT_NEAR(shown[0], 255.0 / 20.0, 1.5);
    EXPECT_NEAR(shown[1], 153.0 / 20.0, 1.5);
    EXPECT_NEAR(shown[2], 51.0 / 20.0, 1.5);
    glBindFramebuffer(GL_FRAMEBUFFER, motionBlurFramebuffers[20]);
    const std::vector<uint8_t> first = pixelAt(100, 100);
    EXPECT_NEAR(first[0], 255.0 / 20.0, 1.5);
    EXPECT_NEAR(first[1], 0.0, 1.0);

    // The targets take 660 MB; give them back.
    for (int i = 0; i < MOTION_BLUR_TARGET_COUNT; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, motionBlurFramebuffers[i]);
        GLint depth = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
        const GLuint renderbuffer = static_cast<GLuint>(depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
    glDeleteFramebuffers(MOTION_BLUR_TARGET_COUNT, motionBlurFramebuffers);
    glDeleteTextures(MOTION_BLUR_TARGET_COUNT, motionBlurTextures);
    for (int i = 0; i < MOTION_BLUR_TARGET_COUNT; ++i)
        motionBlurFramebuffers[i] = motionBlurTextures[i] = 0;
}

}  // namespace

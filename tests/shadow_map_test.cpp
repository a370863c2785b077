// The shadow target and its programs: format and completeness, the depth packing of the depth
// pass and the shadow test of the lit pass, the on-screen view, and the light transforms.
#include "gfx/render_targets.h"
#include "gfx/shaders.h"
#include "gfx/shadow_map.h"
#include "render/screen_passes.h"
#include "tests/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The matrices as they stand before any test runs a shadowed draw.
const std::vector<float> initialDepthMVP(depthMVP, depthMVP + 16);
// Both copies are taken when this file's globals are initialised, before any test body runs. Later
// draws that overwrite depthMVP or depthBiasMVP therefore do not change what the identity check
// compares.
const std::vector<float> initialDepthBiasMVP(depthBiasMVP, depthBiasMVP + 16);

// Holds what the one-time set-up produced, plus the GL bindings read right after it. Later cases
// rebind framebuffers and programs, so they could no longer observe those bindings themselves.
struct ShadowSetUp {
    // Only the stdout printed by initShadowPrograms; the screen-target creation's output is
    // captured separately and dropped.
    std::string output;
    // Framebuffer and program bindings are queried immediately after initShadowPrograms returns.
    GLint framebufferAfter = 0;
    GLint programAfter = 0;
    // What this set-up made: a later case of the process may run the set-up again.
    ShadowMap target{};
    uint32_t depthProgram = 0;
};

// The shadow programs need the screen passthrough program for the view: both are made once.
const ShadowSetUp& ensureShadowPrograms()
{
    // Function-local statics: the set-up runs at most once per process, and every caller gets the
    // same record.
    static ShadowSetUp setUp;
    static bool made = false;
    if (!made) {
        // The flag is set before the work, so a later case does not repeat a set-up that stopped
        // part-way.
        made = true;
        // The screen targets must exist before initShadowPrograms. Their output is captured and
        // discarded so it cannot appear in setUp.output.
        testing::internal::CaptureStdout();
        createScreenTargets();
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        initShadowPrograms();
        setUp.output = testing::internal::GetCapturedStdout();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &setUp.framebufferAfter);
        glGetIntegerv(GL_CURRENT_PROGRAM, &setUp.programAfter);
        // Copies the target and depth program id as they were at set-up, so the first case
        // compares them with the printed ids even if a later call changes the globals.
        setUp.target = shadowTarget;
        setUp.depthProgram = shadowDepthProgram;
    }
    return setUp;
}

// The do-while(0) wrapper lets the macro stand as one statement after an if. The context check
// comes before the set-up, so the set-up only runs after that check.
#define REQUIRE_SHADOW_PROGRAMS()                                                                 \
    do {                                                                                          \
        REQUIRE_GL_CONTEXT();                                                                     \
        ensureShadowPrograms();                                                                   \
    } while (0)

// Reads a single pixel of the currently bound read framebuffer and returns one channel, 0 for red
// up to 3 for alpha.
GLint rgbaAt(int x, int y, int channel)
{
    return readPixelsRgba(x, y, 1, 1)[channel];
}

// Reassembles a 24-bit value with red as the high byte and blue as the low byte, scaled by 2^24 -
// 1. So (255, 255, 255) gives exactly 1.0, the far plane, and (0, 0, 0) gives 0.0.
double unpackDepth(const std::vector<uint8_t>& rgba)
{
    return (rgba[0] * 65536.0 + rgba[1] * 256.0 + rgba[2]) / 16777215.0;
}

// The viewport is set with the bind because binding a framebuffer does not change it. Without it,
// draws would cover only the area the last pass used.
void bindShadowTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
}

// Leaves both built-in matrices at identity, so matrix state left by earlier cases does not
// transform the vertices these draws pass.
void resetMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Identity matrices, depth test LESS with depth writes, no culling, the shadow target bound.
void startDepthDraws()
{
    resetMatrices();
    // Culling is off so the quad is drawn whatever its winding.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // LESS with depth writes on: of two overlapping quads, the nearer one keeps its packed depth
    // in the colour buffer.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    bindShadowTarget();
}

// A quad in clip space from x0 to x1 (y over the whole view) at depth z, as immediate-mode
// vertices feeding attribute 0.
void drawClipQuad(float x0, float x1, float z)
{
    // The strip's four corners form two triangles covering the rectangle x0..x1 by -1..1.
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(x0, -1.0f, z);
    glVertex3f(x1, -1.0f, z);
    glVertex3f(x0, 1.0f, z);
    glVertex3f(x1, 1.0f, z);
    glEnd();
}

// Column-major identity, used as the depth pass's matrix and as the expected value in matrix
// checks.
const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The depth pass with an identity depthMVP: clip coordinates straight from the vertices.
void drawDepthQuad(float x0, float x1, float z)
{
    glUseProgram(shadowDepthProgram);
    // With depthMVP at identity, a vertex z in -1..1 reaches window depth 0.5 z + 0.5 under the
    // default depth range.
    glUniformMatrix4fv(glGetUniformLocation(shadowDepthProgram, "depthMVP"), 1, GL_FALSE, IDENTITY);
    // The quad carries no bone data, so hasAnim is set to 0.
    glUniform1i(glGetUniformLocation(shadowDepthProgram, "hasAnim"), 0);
    drawClipQuad(x0, x1, z);
    // Unbinding the program returns later immediate-mode calls to fixed-function state.
    glUseProgram(0);
}

TEST(ShadowMap, TargetIsCompleteAt4096WithItsPrograms)
{
    REQUIRE_SHADOW_PROGRAMS();
    const ShadowSetUp& setUp = ensureShadowPrograms();
    // The set-up must print the target's framebuffer id and colour texture id, then the creation
    // line, as one contiguous run in that order.
    EXPECT_NE(setUp.output.find("shmap init " + std::to_string(setUp.target.framebuffer) + ", " +
                                std::to_string(setUp.target.colorTexture) + "\nshadow mapping buffer created\n"),
              std::string::npos)
        << setUp.output;
    EXPECT_EQ(setUp.output.find("ERROR"), std::string::npos) << setUp.output;
    EXPECT_EQ(setUp.output.find("can't create framebuffer"), std::string::npos);
    EXPECT_EQ(setUp.framebufferAfter, static_cast<GLint>(setUp.target.framebuffer));
    // initShadowPrograms is expected to leave the depth program current, which is the state the
    // depth draws begin from.
    EXPECT_EQ(setUp.programAfter, static_cast<GLint>(setUp.depthProgram)) << "the depth program is made current";
    // Every screen and shadow program must have been built, because 0 is never a GL program name.
    for (uint32_t program : {passthroughProgram, dofBlurProgram, nukeFxProgram, viewMixProgram, dofBlur1Program,
                             shadowDepthProgram, shadowLitProgram, shadowFogProgram, shadowSpecularProgram})
        EXPECT_NE(program, 0u);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(shadowTarget.drawBuffers[0], static_cast<uint32_t>(GL_COLOR_ATTACHMENT0));
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &value);
    EXPECT_EQ(value, static_cast<GLint>(shadowTarget.colorTexture));
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &value);
    EXPECT_EQ(value, static_cast<GLint>(shadowTarget.depthRenderbuffer));

    glBindTexture(GL_TEXTURE_2D, shadowTarget.colorTexture);
    const struct {
        GLenum name;
        GLint expected;
    } texture[] = {{GL_TEXTURE_WIDTH, 4096}, {GL_TEXTURE_HEIGHT, 4096}, {GL_TEXTURE_RED_SIZE, 8},
                   {GL_TEXTURE_GREEN_SIZE, 8}, {GL_TEXTURE_BLUE_SIZE, 8}};
    for (const auto& t : texture) {
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, t.name, &value);
        EXPECT_EQ(value, t.expected) << std::hex << t.name;
    }
    // Nearest filtering returns one texel's bytes unchanged. Linear filtering would average the
    // packed bytes of neighbouring texels and yield meaningless depths.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);

    glBindRenderbuffer(GL_RENDERBUFFER, shadowTarget.depthRenderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &value);
    EXPECT_EQ(value, 4096);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &value);
    EXPECT_EQ(value, 4096);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &value);
    // The depth buffer only needs at least 16 bits; the exact size is left to the driver.
    EXPECT_GE(value, 16);
}

// The tests and the benches call it more than once: the programs and their model builds stay
// the ones the draws know (GL may give a released program's id to the next one built), and no
// further model builds are made.
TEST(ShadowMap, ASecondSetUpOnTheSameContextKeepsThePrograms)
{
    REQUIRE_SHADOW_PROGRAMS();
    const uint32_t programs[] = {passthroughProgram, dofBlurProgram,   nukeFxProgram,
                                 viewMixProgram,     dofBlur1Program,  shadowDepthProgram,
                                 shadowLitProgram,   shadowFogProgram, shadowSpecularProgram};
    // The lit program's model-build family is found by program id. Its address and a copy of its
    // builds are kept to show that a second set-up neither replaces nor extends it.
    const ModelBuildFamily* const litFamily = modelBuildFamily(shadowLitProgram);
    ASSERT_NE(litFamily, nullptr);
    const ModelBuildFamily litBuilds = *litFamily;
    // The blur intensity texture id must also survive the second set-up.
    const uint32_t blurIntensity = dofBlurIntensityTexture;

    testing::internal::CaptureStdout();
    initShadowPrograms();
    const std::string output = testing::internal::GetCapturedStdout();

    const uint32_t after[] = {passthroughProgram, dofBlurProgram,   nukeFxProgram,
                              viewMixProgram,     dofBlur1Program,  shadowDepthProgram,
                              shadowLitProgram,   shadowFogProgram, shadowSpecularProgram};
    // The nine program ids are compared element by element, in the same order as before.
    EXPECT_TRUE(std::equal(std::begin(programs), std::end(programs), std::begin(after)));
    EXPECT_EQ(modelBuildFamily(shadowLitProgram), litFamily);
    EXPECT_TRUE(std::equal(std::begin(litBuilds.builds), std::end(litBuilds.builds), std::begin(litFamily->builds)));
    EXPECT_EQ(dofBlurIntensityTexture, blurIntensity);
    // The second call prints exactly the same two lines and nothing else.
    EXPECT_EQ(output, "shmap init " + std::to_string(shadowTarget.framebuffer) + ", " +
                          std::to_string(shadowTarget.colorTexture) + "\nshadow mapping buffer created\n");
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(shadowDepthProgram)) << "the depth program is made current";
}

// Needs no GL context: it only compares the copies taken at start-up.
TEST(ShadowMap, LightMatricesAreIdentitiesBeforeTheFirstShadowedDraw)
{
    const std::vector<float> identity(IDENTITY, IDENTITY + 16);
    EXPECT_EQ(initialDepthMVP, identity);
    EXPECT_EQ(initialDepthBiasMVP, identity);
}

TEST(ShadowMap, DepthPassPacksTheWindowDepthIntoTwentyFourBits)
{
    REQUIRE_SHADOW_PROGRAMS();
    startDepthDraws();
    // Each z maps to window depth 0.5 z + 0.5, for example -0.9 to 0.05 and 0.3 to 0.65. The 1e-6
    // tolerance is just under 17 steps of 1/16777215.
    for (float z : {-0.9f, -0.2f, 0.3f, 0.99f}) {
        SCOPED_TRACE(z);
        // Clearing colour to white and depth to 1 puts every texel at the far plane before each
        // draw. Each z is then measured alone and not blocked by the quad before it.
        glClearColor(1, 1, 1, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawDepthQuad(-1.0f, 1.0f, z);
        const double expected = 0.5 * z + 0.5;
        // Left edge, middle and right edge of one row, showing the quad covers the full 4096-wide
        // target.
        for (int x : {0, 2048, 4095})
            EXPECT_NEAR(unpackDepth(readPixelsRgba(x, 1000, 1, 1)), expected, 1e-6) << x;
    }
    // Cleared white reads as the far plane.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_DOUBLE_EQ(unpackDepth(readPixelsRgba(100, 100, 1, 1)), 1.0);
    // Restores LEQUAL, which startDepthDraws replaced with LESS.
    glDepthFunc(GL_LEQUAL);
}

// A depth pass starts on the whole target at the far plane whatever the last pass left: an
// occluder in the target, another framebuffer and a small viewport bound.
TEST(ShadowMap, PassStartClearsTheWholeTargetToTheFarPlane)
{
    REQUIRE_SHADOW_PROGRAMS();
    startDepthDraws();
    // An occluder at z -0.9, window depth 0.05, over the whole target.
    drawDepthQuad(-1.0f, 1.0f, -0.9f);
    // Framebuffer 0 and a 16 by 16 viewport play the previous pass, so beginShadowTargetPass has
    // to rebind and resize both.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 16, 16);

    beginShadowTargetPass();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), shadowTarget.framebuffer);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE}));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    const int corners[][2] = {{0, 0}, {4095, 0}, {0, 4095}, {4095, 4095}};
    for (const auto& c : corners)
        EXPECT_DOUBLE_EQ(unpackDepth(readPixelsRgba(c[0], c[1], 1, 1)), 1.0) << c[0] << "," << c[1];
    // The depth was cleared too: a quad behind the old occluder covers the whole target.
    drawDepthQuad(-1.0f, 1.0f, 0.9f);
    for (const auto& c : corners)
        EXPECT_NEAR(unpackDepth(readPixelsRgba(c[0], c[1], 1, 1)), 0.95, 1e-6) << c[0] << "," << c[1];
    glDepthFunc(GL_LEQUAL);
}

// The lit pass over a plane that the depth-bias matrix maps at depth planeDepth onto a shadow
// map whose left half holds an occluder at window depth 0.3 and whose right half is empty.
TEST(ShadowMap, LitPassesDarkenWhatIsBehindTheStoredDepth)
{
    REQUIRE_SHADOW_PROGRAMS();
    resetMatrices();
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    bindShadowTarget();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The occluder fills the left half of the target at z -0.4, window depth 0.3; the right half
    // stays white, depth 1.0.
    drawDepthQuad(-1.0f, 0.0f, -0.4f);
    glDepthFunc(GL_LEQUAL);
    // The lit quad is drawn into screenTarget3 without a depth test, so whatever depth that target
    // holds cannot hide it.
    glDisable(GL_DEPTH_TEST);

    // A 1 by 1 white texture is bound to the colour, normal and light map units, so only the
    // shadow map varies the result.
    GLuint white = 0;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint8_t texel[3] = {255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    // The minification filter must change because the default one uses mipmaps, and a texture with
    // only level 0 would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    const float noLights[14] = {};
    const struct {
        float planeDepth;
        bool leftShadowed;
    } cases[] = {{0.6f, true}, {0.2f, false}};
    for (uint32_t program : {shadowLitProgram, shadowFogProgram, shadowSpecularProgram}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(program) + " at " + std::to_string(c.planeDepth));
            glBindFramebuffer(GL_FRAMEBUFFER, screenTarget3.framebuffer);
            glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(program);
            // Column-major: clip x and y are halved and shifted into 0..1 texture coordinates, so
            // x -1 gives 0 and x 1 gives 1. The z column is zero, so every fragment takes depth
            // c.planeDepth from the translation column.
            const float bias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, c.planeDepth, 1};
            glUniformMatrix4fv(glGetUniformLocation(program, "depthBiasMVP"), 1, GL_FALSE, bias);
            glUniform1f(glGetUniformLocation(program, "bias"), 0.0025f);
            glUniform1f(glGetUniformLocation(program, "fogzfactor"), 0.0f);
            glUniform4f(glGetUniformLocation(program, "glColor"), 1, 1, 1, 1);
            glUniform4f(glGetUniformLocation(program, "Light"), 0, 0, -1, 1);
            glUniform1i(glGetUniformLocation(program, "hasAnim"), 0);
            glUniform1fv(glGetUniformLocation(program, "lightsEnabled"), 14, noLights);
            const char* samplers[4] = {"colorMap", "normalMap", "lightMap", "shadowMap"};
            // Units 0 to 3 take the samplers in order. Only unit 3, the shadow map, gets the
            // shadow target's colour texture.
            for (int unit = 0; unit < 4; ++unit) {
                glUniform1i(glGetUniformLocation(program, samplers[unit]), unit);
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                glBindTexture(GL_TEXTURE_2D, unit == 3 ? shadowTarget.colorTexture : white);
            }
            glActiveTexture(GL_TEXTURE0);
            // Attributes 1 to 4 get constant values because the immediate-mode quad supplies only
            // attribute 0.
            glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);  // facing the light and the viewer
            glVertexAttrib2f(2, 0.5f, 0.5f);
            glVertexAttrib3f(3, 0.0f, 0.0f, 0.0f);  // no tangent: the plain normal
            glVertexAttrib1f(4, 1.0f);
            drawClipQuad(-1.0f, 1.0f, 0.0f);
            glUseProgram(0);

            // Reads the green channel of one pixel inside each half of screenTarget3, which is
            // still bound.
            int left = rgbaAt(480, 540, 1);
            int right = rgbaAt(1440, 540, 1);
            EXPECT_GT(right, 100) << "lit";
            if (c.leftShadowed)
                EXPECT_LT(left, right / 4) << "shadowed";
            else
                EXPECT_NEAR(left, right, 1) << "in front of the occluder";
        }
    }
    glDeleteTextures(1, &white);
}

TEST(ShadowMapView, ShowsTheStretchedShadowTextureOnTheRightSquare)
{
    REQUIRE_SHADOW_PROGRAMS();
    // Left half of the shadow texture red-ish, right half blue-ish.
    bindShadowTarget();
    // 0.8 red becomes 204 in 8 bits. The scissored clear then paints x 2048 and up with blue 255,
    // leaving the left half red.
    glClearColor(0.8f, 0.2f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(2048, 0, 2048, 4096);
    glClearColor(0.0f, 0.4f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    drawShadowMapView();

    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    // The view square spans x 840 to 1919 over the full height. The texture's left half lands on
    // 840..1379 and its right half on 1380..1919, while 839 and (100, 100) stay black.
    const struct {
        int x, y;
        int red, blue;
    } probes[] = {{839, 540, 0, 0},    {840, 540, 204, 0}, {840, 0, 204, 0},     {1379, 1079, 204, 0},
                  {1380, 540, 0, 255}, {1919, 0, 0, 255},  {1919, 1079, 0, 255}, {100, 100, 0, 0}};
    for (const auto& p : probes) {
        std::vector<uint8_t> rgba = readPixelsRgba(p.x, p.y, 1, 1);
        EXPECT_EQ(rgba[0], p.red) << p.x << "," << p.y;
        EXPECT_EQ(rgba[2], p.blue) << p.x << "," << p.y;
    }
    // Blending, depth test and culling are all expected on afterwards, blending although it was
    // disabled before the call.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST(ShadowMap, LightTransformsFollowTheAnimationAngles)
{
    // This case needs only the context, not the shadow programs.
    REQUIRE_GL_CONTEXT();
    lightAnimationAngles[0] = 9.0f;  // not used by the transforms
    lightAnimationAngles[1] = 0.5f;
    lightAnimationAngles[2] = 1.0f;
    lightAnimationAngles[3] = 1.5f;
    // With the angles above: tx = sin 1.5 ≈ 0.997, ty = 3 sin 0.5 + 8 ≈ 9.438, and tz = 7 sin 1.0
    // ≈ 5.890.
    const float tx = static_cast<float>(std::sin(1.5));
    const float ty = static_cast<float>(3.0 * std::sin(0.5) + 8.0);
    const float tz = static_cast<float>(7.0 * std::sin(1.0));
    // 270 degrees about x sends y to -z and z to y (column-major).
    const float tilt[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const struct {
        const char* name;
        // Each case names a transform, whether it should rotate by the tilt and whether it should
        // translate.
        void (*transform)();
        bool tilted;
        bool translated;
    } cases[] = {
        {"setLightTransformTilted", setLightTransformTilted, true, true},
        {"setLightTransform", setLightTransform, false, true},
        {"setTiltTransform", setTiltTransform, true, false},
        {"setIdentityTransform", setIdentityTransform, false, false},
    };
    glMatrixMode(GL_MODELVIEW);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glLoadIdentity();
        glTranslatef(100.0f, 0.0f, 0.0f);  // every transform starts from the identity
        c.transform();
        float m[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // Elements 0 to 11 hold the three rotated axes; 12 to 14 hold the translation.
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(m[i], c.tilted ? tilt[i] : IDENTITY[i], 1e-6f) << i;
        // The translation column equals the unrotated offsets even in tilted cases, so the tilt
        // does not rotate the offset.
        EXPECT_FLOAT_EQ(m[12], c.translated ? tx : 0.0f);
        EXPECT_FLOAT_EQ(m[13], c.translated ? ty : 0.0f);
        EXPECT_FLOAT_EQ(m[14], c.translated ? tz : 0.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
    // Leaves the modelview at identity for the cases that follow.
    glLoadIdentity();
}

}  // namespace

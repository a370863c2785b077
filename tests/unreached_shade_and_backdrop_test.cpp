// Two full-screen chains the program keeps but never runs, drawn from known pictures and read
// back: the screen shade (bloom into target 2, the shade ramp with scanlines and noise, the
// clock-driven horizontal tearing onto the window) and the editor's backdrop-only depth of
// field (the background through the blur, the editor's state after it). Every case puts back
// the textures and globals it replaces.
#include "core/clock.h"
#include "core/frame_values.h"  // shadowDebugView
#include "game/game_scene.h"
#include "gfx/render_targets.h"
#include "gfx/shaders.h"
#include "gfx/shadow_map.h"
#include "platform/crt_random.h"
#include "platform/gl_api.h"
#include "platform/os_services.h"
#include "render/camera.h"
#include "render/overlay.h"  // backgroundTexture
#include "render/screen_passes.h"
#include "tests/draw_test_support.h"
#include "tests/gl_test_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int W = 1920, H = 1080;

// A texture global replaced by a test picture for the case, given back (and the picture
// deleted) when the case ends.
struct TextureSwap {
    uint32_t& slot;
    uint32_t saved;
    TextureSwap(uint32_t& global, GLuint replacement) : slot(global), saved(global) { slot = replacement; }
    ~TextureSwap()
    {
        const GLuint made = slot;
        glDeleteTextures(1, &made);
        slot = saved;
    }
    TextureSwap(const TextureSwap&) = delete;
    TextureSwap& operator=(const TextureSwap&) = delete;
};

struct Rgb {
    int r, g, b;
};

Rgb pixelOf(GLuint framebuffer, int x, int y)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const std::vector<uint8_t> p = readPixelsRgba(x, y, 1, 1);
    return {p[0], p[1], p[2]};
}

void clearFramebuffer(GLuint framebuffer, float r, float g, float b)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

float uniformOf(uint32_t program, const char* name)
{
    float value = -12345.0f;
    glGetUniformfv(program, glGetUniformLocation(program, name), &value);
    return value;
}

class UnreachedChains : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!glTestContext().ready)
            return;
        testing::internal::CaptureStdout();
        if (!screenTarget1.framebuffer || !screenShadeProgram || !offsetXProgram)
            targetsMade = createScreenTargets();
        if (!shadowTarget.framebuffer || !dofBlurProgram)
            initShadowPrograms();
        testing::internal::GetCapturedStdout();
    }
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(targetsMade);
        ASSERT_NE(dofBlurProgram, 0u);
        useVirtualCounter(true);
        setVirtualCounter(0);
        initClockFrequency();
        startClock();
        glViewport(0, 0, W, H);
        // 2D texturing on unit 0, as the program's start-up leaves it for the frame quads.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override
    {
        useVirtualCounter(false);
        restoreGlDefaults();
    }
    static void clockAt(int ms) { setVirtualCounter(static_cast<int64_t>(ms) * 1000000); }
    static bool targetsMade;
};
bool UnreachedChains::targetsMade = true;

// The scene target's picture for the shade: dark grey 0.2 left of x 960, grey 0.5 right of it,
// both below the bloom threshold, and a white strip at x 1500..1519 that blooms.
void paintShadeSource()
{
    clearFramebuffer(screenTarget1.framebuffer, 0.2f, 0.2f, 0.2f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(960, 0, W - 960, H);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(1500, 0, 20, H);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// The shade ramp of the case runs from blue 255 at brightness 0 down to blue 0 at 1, with no red
// or green; the pass keeps 0.9 % of the picture and takes 99.1 % of the shade.
int tonedBlue(int level)
{
    return static_cast<int>(0.009 * level + 0.991 * (255 - level) + 0.5);
}

// Known inputs for every texture of the chain: a white glow mask (the bloom adds only what is
// above its threshold), the inverted blue ramp, scanlines lighting even window rows and
// darkening odd ones, neutral noise (grey 128) and a tearing map that shifts every row fully.
struct ShadeInputs {
    TextureSwap mask{glowMaskTexture, drawtest::rgbTexture(1, 1, {255, 255, 255})};
    TextureSwap shade{blueShadeTexture, drawtest::rgbTexture(256, 1, blueRamp())};
    TextureSwap lines{scanlinesTexture, drawtest::rgbTexture(1, 2, {255, 255, 255, 0, 0, 0}, GL_REPEAT)};
    TextureSwap noise{screenNoiseTexture, drawtest::rgbTexture(1, 1, {128, 128, 128}, GL_REPEAT)};
    TextureSwap offset{offsetXTexture, drawtest::rgbTexture(1, 1, {255, 0, 0}, GL_REPEAT)};
    BloomMaskScroll scroll = bloomMaskScroll;
    ~ShadeInputs() { bloomMaskScroll = scroll; }
    static std::vector<uint8_t> blueRamp()
    {
        std::vector<uint8_t> ramp;
        for (int i = 0; i < 256; ++i)
            ramp.insert(ramp.end(), {0, 0, static_cast<uint8_t>(255 - i)});
        return ramp;
    }
};

// The bloomed picture, shaded and scanlined in target 2, reaches the window.
TEST_F(UnreachedChains, ScreenShadeTonesTheBloomedPictureWithScanlinesOntoTheWindow)
{
    ShadeInputs inputs;
    paintShadeSource();
    clearFramebuffer(screenTarget2.framebuffer, 1.0f, 0.0f, 1.0f);
    clearFramebuffer(0, 1.0f, 0.0f, 0.0f);
    const BloomMaskScroll before = bloomMaskScroll;
    crtSrand(1);

    applyScreenShade();

    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0) << "the window stays bound";
    EXPECT_FLOAT_EQ(bloomMaskScroll.maskx, before.maskx + 0.002f) << "one bloom";
    EXPECT_FLOAT_EQ(bloomMaskScroll.masky, before.masky + 0.001f);
    // The generator's first two draws after seed 1 are 41 and 18467.
    EXPECT_FLOAT_EQ(uniformOf(screenShadeProgram, "noisex"), 41.0f / 1920.0f);
    EXPECT_FLOAT_EQ(uniformOf(screenShadeProgram, "noisey"), (18467 % 1080) / 1080.0f);

    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    };
    const Probe probes[] = {
        {"dark half, lit row", 480, 270, {0, 0, tonedBlue(51)}},
        {"grey half, lit row", 1200, 270, {1, 1, tonedBlue(128)}},
        {"grey half far from the strip", 1800, 810, {1, 1, tonedBlue(128)}},
        {"dark half, scanline", 480, 271, {0, 0, 0}},
        {"grey half, scanline", 1200, 811, {0, 0, 0}},
        {"the white strip", 1510, 270, {2, 2, tonedBlue(255)}},
    };
    for (const Probe& p : probes) {
        const Rgb c = pixelOf(0, p.x, p.y);
        EXPECT_NEAR(c.r, p.expected.r, 2) << p.what;
        EXPECT_NEAR(c.g, p.expected.g, 2) << p.what;
        EXPECT_NEAR(c.b, p.expected.b, 2) << p.what;
    }
    // The strip's bloom brightens the grey beside it, which the inverted ramp shows as less blue.
    EXPECT_LT(pixelOf(0, 1525, 270).b, tonedBlue(128) - 20) << "glow right of the strip";
    EXPECT_LT(pixelOf(0, 1494, 270).b, tonedBlue(128) - 20) << "glow left of the strip";
}

// The tearing runs on absolute time: "amp" rises 0.014 a frame to 1 and falls back (ping-pong),
// the map's scroll wraps at 0.024 and 0.031 a frame; a full-red map shifts every row left by
// 3 % of the width times amp, so the edge between the halves moves from x 960 by 57.6 x amp.
TEST_F(UnreachedChains, ScreenShadeTearsThePictureByTheClock)
{
    ShadeInputs inputs;
    paintShadeSource();
    struct Case {
        int ms;
        float amp, scroll, scrollY;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0.0f},
        {595, 0.4998f, 0.8568f, 0.1067f},  // 35.7 frames
        {1190, 0.9996f, 0.7136f, 0.2134f},
        {1785, 0.501f, 0.5704f, 0.3201f},  // on the way down
        {2380, 0.001f, 0.4272f, 0.4268f},  // nearly back: a wrap or a clamp would stay near 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        clockAt(c.ms);
        clearFramebuffer(0, 1.0f, 0.0f, 0.0f);

        applyScreenShade();

        EXPECT_NEAR(uniformOf(offsetXProgram, "amp"), c.amp, 0.002f);
        EXPECT_NEAR(uniformOf(offsetXProgram, "scroll"), c.scroll, 0.002f);
        EXPECT_NEAR(uniformOf(offsetXProgram, "scrolly"), c.scrollY, 0.002f);
        const int edge = static_cast<int>(960.0f - 57.6f * c.amp + 0.5f);
        EXPECT_NEAR(pixelOf(0, edge - 6, 270).b, tonedBlue(51), 2) << "left of the edge at " << edge;
        EXPECT_NEAR(pixelOf(0, edge + 6, 270).b, tonedBlue(128), 2) << "right of the edge at " << edge;
        EXPECT_EQ(pixelOf(0, edge + 6, 271).b, 0) << "the scanline rows stay dark";
    }
}

// The background picture of the case: red, green (bottom row), blue, white (top row), so each
// quarter of the frame shows one colour when the picture covers the frame the right way up.
struct BackdropInputs {
    TextureSwap background{backgroundTexture, drawtest::rgbTexture(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255})};
    int savedDebugView = shadowDebugView;
    Camera savedCamera = mainCamera;
    ~BackdropInputs()
    {
        shadowDebugView = savedDebugView;
        mainCamera = savedCamera;
    }
};

// Whatever the targets held before: target 2 gets the background, target 3 (the depth map) is
// cleared black, and the depth of field blurs by the intensity ramp's value at depth 0 into
// target 1. A ramp sharp at 0 and fully blurred at 1 gives the picture itself (a depth map left
// uncleared would blur it); a ramp blurred everywhere spreads each edge over 8 pixels.
TEST_F(UnreachedChains, BackdropDofIsTheBackgroundThroughTheDepthOfField)
{
    BackdropInputs inputs;
    shadowDebugView = -1;
    struct Case {
        const char* name;
        std::vector<uint8_t> intensity;  // red at depth 0, then at depth 1
        bool blurred;
    };
    const Case cases[] = {
        {"sharp at depth 0", {0, 0, 0, 255, 0, 0}, false},
        {"blurred everywhere", {255, 0, 0, 255, 0, 0}, true},
    };
    struct Quarter {
        int x, y;
        Rgb colour;
    };
    const Quarter quarters[] = {
        {480, 270, {255, 0, 0}}, {1440, 270, {0, 255, 0}}, {480, 810, {0, 0, 255}}, {1440, 810, {255, 255, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureSwap ramp(dofBlurIntensityTexture, drawtest::rgbTexture(2, 1, c.intensity));
        clearFramebuffer(screenTarget1.framebuffer, 1.0f, 0.0f, 1.0f);
        clearFramebuffer(screenTarget2.framebuffer, 1.0f, 1.0f, 0.0f);
        clearFramebuffer(screenTarget3.framebuffer, 1.0f, 1.0f, 1.0f);

        renderBackdropDof();

        for (const Quarter& q : quarters) {
            const Rgb p = pixelOf(screenTarget1.framebuffer, q.x, q.y);
            EXPECT_NEAR(p.r, q.colour.r, 1) << q.x << "," << q.y;
            EXPECT_NEAR(p.g, q.colour.g, 1) << q.x << "," << q.y;
            EXPECT_NEAR(p.b, q.colour.b, 1) << q.x << "," << q.y;
        }
        const Rgb leftOfEdge = pixelOf(screenTarget1.framebuffer, 959, 270);
        const Rgb rightOfEdge = pixelOf(screenTarget1.framebuffer, 960, 270);
        const Rgb beyondBlur = pixelOf(screenTarget1.framebuffer, 950, 270);
        EXPECT_EQ(beyondBlur.r, 255);
        EXPECT_EQ(beyondBlur.g, 0);
        if (c.blurred) {
            EXPECT_GT(leftOfEdge.g, 40) << "green spreads left over the edge";
            EXPECT_GT(rightOfEdge.r, 40) << "red spreads right over the edge";
        } else {
            EXPECT_EQ(leftOfEdge.r, 255);
            EXPECT_EQ(leftOfEdge.g, 0);
            EXPECT_EQ(rightOfEdge.r, 0);
            EXPECT_EQ(rightOfEdge.g, 255);
        }
        const Rgb depthMap = pixelOf(screenTarget3.framebuffer, 700, 700);
        EXPECT_EQ(depthMap.r + depthMap.g + depthMap.b, 0) << "the depth map stays black";
    }
}

// After it the editor's frame goes on as after its own scene: the game camera, target 1 bound
// over the whole frame, the identity, culling on with counter-clockwise fronts and alpha
// blending; the shadow map is cleared white (nothing is drawn into it) and, when the debug view
// is asked for, shown over the right of the window, which is then bound.
TEST_F(UnreachedChains, BackdropDofLeavesTheEditorsStateAndShowsTheShadowMapOnRequest)
{
    BackdropInputs inputs;
    mainCamera.set(5, 6, 7, 0, 0, 0, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3, 4, 5);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, W, H);
    shadowDebugView = -1;

    renderBackdropDof();

    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(screenTarget1.framebuffer));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], W);
    EXPECT_EQ(viewport[3], H);
    EXPECT_EQ(mainCamera.eye[0], 0.0f);
    EXPECT_EQ(mainCamera.eye[2], 10.0f);
    EXPECT_EQ(mainCamera.centre[2], -1.0f);
    EXPECT_EQ(mainCamera.up[1], 1.0f);
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    const Rgb shadow = pixelOf(shadowTarget.framebuffer, 2048, 2048);
    EXPECT_EQ(shadow.r + shadow.g + shadow.b, 3 * 255) << "the shadow map is cleared white";

    shadowDebugView = 0;
    clearFramebuffer(0, 1.0f, 0.0f, 0.0f);
    renderBackdropDof();
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    const Rgb shown = pixelOf(0, 1400, 540);
    EXPECT_EQ(shown.r + shown.g + shown.b, 3 * 255) << "the white shadow map on the right";
    const Rgb left = pixelOf(0, 400, 540);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.g + left.b, 0) << "the window's left part is not drawn";
}

}  // namespace

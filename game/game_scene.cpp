#include "game/game_scene.h"

#include "core/frame_values.h"   // shadowDebugView
#include "core/screen_frame.h"  // FRAME_ASPECT, FRAME_NEAR_PLANE
#include "game/boxes.h"
#include "game/enemy_draw.h"
#include "game/game_assets.h"    // the flyer layout
#include "game/game_camera.h"    // heroFadeViewY
#include "game/game_resources.h" // the models, textures and programs
#include "game/game_state.h"  // substepFactor, gameCameraX, VIEW_WIDTH, ...
#include "game/hero.h"
#include "game/level_tiles.h"
#include "core/clock.h"          // tween
#include "gfx/pass_timer.h"
#include "gfx/render_targets.h"
#include "gfx/shaders.h"
#include "gfx/shadow_map.h"
#include "platform/crt_random.h"     // the tinted draw leaves the generator where the world left it
#include "platform/gl_api.h"
#include "render/camera.h"
#include "render/depth_prepass.h"    // the props' and flyers' depth first
#include "render/blended_draw.h"     // drawModelDepthBlend, drawModelShadowedBlend
#include "render/light_space.h"  // sf, sfz, drawModelDepth
#include "render/model_list_draw.h"   // the list draws and their tints
#include "render/overlay.h"          // drawBackground
#include "render/screen_passes.h"    // full-screen quad and passes
#include "render/shadowed_draw.h"    // drawModelShadowed

static constexpr float FLYER_WRAP = 20.0f;
// The hero's frame slots: jump, idle, gun, the crouch at rest and the first crawl frame the lit
// pass follows; its shadow starts this far into the appear fade.
static constexpr int HERO_JUMP_FRAME = 115;
static constexpr int HERO_IDLE_FRAME = 120;
static constexpr int HERO_GUN_FRAME = 142;
static constexpr int HERO_CROUCH_REST_FRAME = 202;
static constexpr float HERO_CRAWL_FIRST_BLENDED = 145.0f;
static constexpr float HERO_SHADOW_DELAY = 0.1f;
static constexpr float TILE_SF = 0.05f;
static constexpr float TILE_SFZ = 0.015f;

static void setGameCamera()
{
    mainCamera.set(0.0f, 0.0f, 10.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
}

static void clearShadowTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The shadow-map pass of the game and the editor: the cleared shadow target, depth writes on,
// culling off with the back face as the cull face, the identity.
static void beginShadowMapPass()
{
    clearShadowTarget();
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glLoadIdentity();
}

// The lit pass of the game and the editor into screen target 2, over the colour already there:
// depth and stencil cleared, back cull face, depth writes on, the identity.
static void beginLitPass()
{
    glViewport(0, 0, static_cast<GLsizei>(VIEW_WIDTH), static_cast<GLsizei>(VIEW_HEIGHT));
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget2.framebuffer);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glLoadIdentity();
}

// Moves flyer i along its track; returns where it was, which is where this frame draws it.
static float advanceBackgroundFlyer(int i)
{
    const float x = cloudX[i];
    if (cloudDirection[i] == 0.0f) {
        cloudX[i] -= cloudSpeed[i] * substepFactor;
        if (cloudX[i] < -FLYER_WRAP)
            cloudX[i] += 2.0f * FLYER_WRAP;
    } else {
        cloudX[i] += cloudSpeed[i] * substepFactor;
        if (cloudX[i] > FLYER_WRAP)
            cloudX[i] -= 2.0f * FLYER_WRAP;
    }
    return x;
}

static void placeFlyerAt(int i, float x)
{
    glLoadIdentity();
    glTranslatef(-7.0f * gameCameraX / (LEVEL_WIDTH - VIEW_WIDTH) / 10.0f,
                 -5.0f * gameCameraY / (LEVEL_HEIGHT - VIEW_HEIGHT) / 10.0f, 0.0f);
    glTranslatef(x, cloudY[i], cloudZ[i]);
    glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
    if (cloudDirection[i] == 1.0f)
        glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
}

void placeBackgroundFlyer(int i)
{
    placeFlyerAt(i, advanceBackgroundFlyer(i));
}

// A flyer placed at x (before parallax) and depth z shows in the view: its centre lies within the
// view's half-width at its distance from the eye, widened by the craft's half-length.
static bool flyerInView(float x, float z)
{
    constexpr float TAN_HALF_FIELD = 0.31529879f;   // tan(17.5 degrees)
    constexpr float FLYER_HALF_LENGTH = 0.6f;
    const float viewX = x - 7.0f * gameCameraX / (LEVEL_WIDTH - VIEW_WIDTH) / 10.0f;
    const float halfWidth = (10.0f - z) * TAN_HALF_FIELD * 16.0f / 9.0f + FLYER_HALF_LENGTH;
    return viewX > -halfWidth && viewX < halfWidth;
}

void placeBackgroundProps()
{
    glLoadIdentity();
    glTranslatef(0.5f - 7.0f * gameCameraX / (LEVEL_WIDTH - VIEW_WIDTH) / 10.0f,
                 -5.0f - 5.0f * gameCameraY / (LEVEL_HEIGHT - VIEW_HEIGHT) / 10.0f, -4.0f);
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
}

// The two background passes' state changes: every flyer advances once per pass (the shadow pass
// draws it one step behind the lit pass), the props' tints take their draws from the runtime
// generator, and the light box's scales go to the background's and back to the draw family's.
static void advanceBackground(GameSceneView& view)
{
    sf = sfbg;
    sfz = sfzbg;
    for (int i = 0; i < BACKGROUND_FLYER_COUNT; ++i)
        view.flyerShadowX[i] = advanceBackgroundFlyer(i);
    for (int i = 0; i < BACKGROUND_FLYER_COUNT; ++i)
        view.flyerLitX[i] = advanceBackgroundFlyer(i);
    if (backgroundScene)
        takeModelListTints(*backgroundScene);
    sf = TILE_SF;
    sfz = TILE_SFZ;
}

// The passes set the light box's scales for their own draws as the world step did.
void drawBackgroundShadowPass(const GameSceneView& view)
{
    sf = sfbg;
    sfz = sfzbg;
    for (int i = 0; i < BACKGROUND_FLYER_COUNT; ++i) {
        placeFlyerAt(i, view.flyerShadowX[i]);
        if (flyerModel)
            drawModelDepth(*flyerModel, -1, static_cast<int>(backgroundDepthProgram));
    }
    placeBackgroundProps();
    if (backgroundScene)
        drawModelListDepth(*backgroundScene, static_cast<int>(backgroundDepthProgram));
}

// The flyers in view, each placed where this frame draws it, then the props: lit, or only
// their depth for the lit pass's pre-pass.
static void drawBackgroundModels(const float* flyerX, bool depthOnly)
{
    if (!depthOnly)
        glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
    for (int i = 0; i < BACKGROUND_FLYER_COUNT; ++i) {
        // Half the flyers are beyond the view's sides at any time; their draw shows nothing.
        if (!flyerModel || !flyerInView(flyerX[i], cloudZ[i]))
            continue;
        placeFlyerAt(i, flyerX[i]);
        if (depthOnly)
            drawModelDepthPrepass(*flyerModel);
        else
            drawModelShadowed(*flyerModel, static_cast<int>(tileLitProgram), -1);
    }
    if (!depthOnly)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    placeBackgroundProps();
    if (!backgroundScene)
        return;
    if (depthOnly) {
        drawModelListDepthPrepass(*backgroundScene);
    } else {
        // The tinted draw reseeds the generator and takes three draws per prop model; the world
        // step took them already, so the generator goes on from where the world left it.
        const unsigned generator = crtRandStateValue();
        drawStaticModelListTinted(*backgroundScene, static_cast<int>(tileLitProgram));
        crtSrand(generator);
    }
}

void drawBackgroundLitPass(const GameSceneView& view)
{
    // The props and flyers overlap back to front: their depth first, then each pixel lit once.
    // Their colours have alpha 1.
    applyLitDrawState(GAME_LIT_DRAWS);
    const bool prepass = depthPrepassKeepsPicture(GAME_LIT_DRAWS, backgroundModelsOpaque);
    // The scene pass draws the tiles over all of this, white and in the same state: nothing
    // under them needs light.
    const bool tilesCover = depthPrepassKeepsPicture(GAME_LIT_DRAWS, tileModelsOpaque);
    if (tilesCover) {
        beginCoverMark();
        drawTilesLitPassDepth();
        endCoverMark();
    }
    if (prepass) {
        beginDepthPrepass();
        drawBackgroundModels(view.flyerLitX, true);
        endDepthPrepass();
    }
    drawBackgroundModels(view.flyerLitX, false);
    if (prepass)
        endPrepassedDraws();
    if (tilesCover)
        endCoverTest();
    sf = TILE_SF;
    sfz = TILE_SFZ;
}

// Scroll speeds of the two cloud layers, per 60 Hz frame (16.7 s and 36 s per cycle).
static constexpr float CLOUD_SCROLL1_SPEED = 0.001f;
static constexpr float CLOUD_SCROLL2_SPEED = 1.0f / 2160.0f;

void drawCloudLayer()
{
    gluPerspective(35.0, FRAME_ASPECT, FRAME_NEAR_PLANE, 500.0);
    glViewport(0, 0, static_cast<GLsizei>(VIEW_WIDTH), static_cast<GLsizei>(VIEW_HEIGHT));
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget2.framebuffer);
    // Its pose shows from the next frame on, like the scene's.
    setGameCamera();
    mainCamera.applyLookAt();
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Start 0 is the clock's zero: the layer scrolls on across restarts.
    float scroll1 = 0.0f, scroll2 = 0.0f;
    tween(0.0, 0.0, 1.0, TWEEN_WRAP, CLOUD_SCROLL1_SPEED, &scroll1);
    tween(0.0, 0.0, 1.0, TWEEN_WRAP, CLOUD_SCROLL2_SPEED, &scroll2);
    shaderLoader.use(cloudsProgram);
    const int* u = cloudsUniforms.of(cloudsProgram);
    bindSampler(u[CLOUDS_MAP1], 0, clouds1Texture);
    bindSampler(u[CLOUDS_MAP2], 1, clouds2Texture);
    bindSampler(u[CLOUDS_MASK], 2, cloudsMaskTexture);
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(u[CLOUDS_SCROLL1], scroll1);
    glUniform1f(u[CLOUDS_SCROLL2], scroll2);
    glBegin(GL_QUADS);
    glNormal3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(0.0f, 3.0f);
    glVertex3f(-65.0f, 10.0f, 0.0f);
    glNormal3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(65.0f, 10.0f, 0.0f);
    glNormal3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(1.2f, 0.0f);
    glVertex3f(65.0f, 0.0f, -10.0f);
    glNormal3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(1.2f, 3.0f);
    glVertex3f(-65.0f, 0.0f, -10.0f);
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// The hero's pose blend of the two game passes: frame B and its weight, from the crouch, the
// jump and the idle blends in that order. Crouching, the shadow blends towards the idle frame and
// the lit hero towards the crouch, following the crawl once it is half in.
static void heroBlend(const HeroPose& pose, bool lit, int& frameB, float& weight)
{
    if (pose.crouchBlend > 0.0f) {
        weight = pose.crouchBlend;
        frameB = HERO_IDLE_FRAME;
        if (lit)
            frameB = pose.crouchBlend >= 0.5f && pose.crouchFrame >= HERO_CRAWL_FIRST_BLENDED
                         ? static_cast<int>(pose.crouchFrame)
                         : HERO_CROUCH_REST_FRAME;
    } else if (pose.jumpPose > 0.0f) {
        frameB = HERO_JUMP_FRAME;
        weight = pose.jumpPose;
    } else {
        frameB = HERO_IDLE_FRAME;
        weight = pose.idleBlend;
    }
}

void advanceGameScene(GameSceneView& view)
{
    if (backgroundPropsEnabled)
        advanceBackground(view);
    view.hero[0] = setHeroTransform();
    advanceEnemyAnimation(view.enemies);
    view.enemies.flashFade = view.hero[0].flashFade;
    view.enemies.fadeViewY = view.hero[0].fadeViewY;
    advanceOrbFades(view.enemies);
    view.hero[1] = setHeroTransform();
    view.hero[2] = setHeroTransform();
}

void renderGameScene(const GameSceneView& view)
{
    beginPass("backdrop");
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget2.framebuffer);
    // The opaque background picture covers every pixel: only depth and stencil need a clear.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawBackground();
    drawCloudLayer();
    endPass();
    if (backgroundPropsEnabled) {
        beginPass("background_shadow");
        clearShadowTarget();
        drawBackgroundShadowPass(view);
        endPass();
        beginPass("background_lit");
        glViewport(0, 0, static_cast<GLsizei>(VIEW_WIDTH), static_cast<GLsizei>(VIEW_HEIGHT));
        glBindFramebuffer(GL_FRAMEBUFFER, screenTarget2.framebuffer);
        drawBackgroundLitPass(view);
        endPass();
    }
    setGameCamera();

    beginPass("shadow");
    beginShadowMapPass();
    const HeroPose& shadowPose = view.hero[0];
    placeHero(shadowPose);
    if (playerActive && heroViewYOffset > HERO_SHADOW_DELAY && heroModel) {
        int frameB = HERO_IDLE_FRAME;
        float weight = 0.0f;
        heroBlend(shadowPose, false, frameB, weight);
        drawModelDepthBlend(*heroModel, static_cast<int>(shadowPose.walkPhase), frameB, HERO_GUN_FRAME, weight,
                            shadowPose.flashFade, static_cast<int>(heroDepthProgram));
    }
    drawTilesShadowPass();
    drawEnemiesShadowPass(view.enemies);
    endPass();

    beginPass("scene");
    beginLitPass();
    drawTilesLitPass();
    drawEnemiesLitPass(view.enemies);

    placeHero(view.hero[1]);
    const HeroPose& litPose = view.hero[2];
    placeHero(litPose);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (playerActive && heroModel) {
        int frameB = HERO_IDLE_FRAME;
        float weight = 0.0f;
        heroBlend(litPose, true, frameB, weight);
        drawModelShadowedBlend(*heroModel, static_cast<int>(heroLitProgram), static_cast<int>(litPose.walkPhase),
                               frameB, HERO_GUN_FRAME, weight, litPose.flashFade, litPose.fadeViewY);
    }
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    endPass();

    beginPass("scene_copy");
    shaderLoader.use(passthroughProgram);
    bindSampler(passthroughUniforms.of(passthroughProgram)[COLOR_MAP_SAMPLER], 1, screenTarget2.colorTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget1.framebuffer);
    drawFullScreenQuad();
    endPass();
    if (shadowDebugView >= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawShadowMapView();
    }
}

void renderGameScene()
{
    GameSceneView view;
    advanceGameScene(view);
    renderGameScene(view);
}

// Where the backdrop-only variant leaves out a model draw or a hero placement it sets this
// placement instead.
static void placeBackdropStandIn()
{
    glLoadIdentity();
    glTranslatef(1.0f, 1.0f, 0.0f);
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
}

// The editor's passes: tiles into the shadow map, backdrop and tiles lit into screen target 2,
// a black depth map in screen target 3, and the depth-of-field composite into screen target 1.
// Without hero placements (the backdrop-only variant) the stand-in placement takes their places.
static void renderEditorPasses(const HeroPose* hero)
{
    const bool withModels = hero != nullptr;
    setGameCamera();
    beginPass("shadow");
    beginShadowMapPass();
    if (withModels)
        drawTilesShadowPass();
    else
        placeBackdropStandIn();
    endPass();

    beginPass("scene");
    beginLitPass();
    drawBackground();
    if (withModels)
        drawTilesLitPass();
    else
        placeBackdropStandIn();
    endPass();
    if (withModels) {
        placeHero(hero[0]);
        placeHero(hero[1]);
    } else {
        placeBackdropStandIn();
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    beginPass("depth_map");
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget3.framebuffer);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    endPass();
    if (withModels)
        placeHero(hero[2]);
    else
        placeBackdropStandIn();
    glLoadIdentity();

    composeDepthOfField();
    if (shadowDebugView >= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawShadowMapView();
    }
}

void composeDepthOfField()
{
    beginPass("depth_of_field");
    shaderLoader.use(dofBlurProgram);
    const int* u = dofBlurUniforms.of(dofBlurProgram);
    glUniform1i(u[DOF_BLUR_DEPTH_MAP], 0);
    glUniform1i(u[DOF_BLUR_COLOR_MAP], 1);
    glUniform1i(u[DOF_BLUR_INTENSITY], 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screenTarget3.colorTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, screenTarget2.colorTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, dofBlurIntensityTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget1.framebuffer);
    drawFullScreenQuad();
    endPass();
}

// The editor's scene moves nothing but the hero's pose: three placements, as in the game.
void advanceEditorScene(GameSceneView& view)
{
    view.hero[0] = setHeroTransform();
    view.hero[1] = setHeroTransform();
    view.hero[2] = setHeroTransform();
}

void renderEditorScene(const GameSceneView& view)
{
    renderEditorPasses(view.hero);
}

void renderBackdropDof()
{
    renderEditorPasses(nullptr);
}

// drawBoxOutlines lives with the 2D layer's outlines (game/outlines_2d.cpp).

/*
 * Sends every model of a scene list through one member of the draw family. Each list routine
 * bounds its loop with listLength and skips null entries. The tinted draw and takeModelListTints
 * both run forEachModelTint, so they reseed the same way and consume the same random draws, and
 * only the first one draws. The fading draw shares its timer step with advanceFadeTimer; it sets
 * the colour first and advances the timer afterwards.
 */
#include "render/model_list_draw.h"

#include "gfx/scene_file.h"        // ModelList, MAX_SCENE_OBJECTS
#include "gfx/model.h"             // scaleModel
#include "platform/crt_random.h"   // crtSrand, crtRand: the tints' sequence
#include "platform/gl_api.h"
#include "render/depth_prepass.h"  // drawModelDepthPrepass, modelColourMapOpaque
#include "render/light_space.h"    // drawModelDepth
#include "render/model_draw.h"     // drawSkinnedModel, drawStaticModelShadowed

#include <algorithm>
#include <cmath>

// Tint components: base plus (draw % TINT_STEPS) hundredths.
static const int TINT_STEPS = 5;
static const float TINT_RED_BASE = 1.05f;
static const float TINT_GREEN_BLUE_BASE = 1.15f;
// The fade timer's middle (alpha 1) and its advance per call.
static const float FADE_HALF_CYCLE = 1000.0f;
static const float FADE_STEP_BASE = 8.333333f;
static const float FADE_STEP_FRAMES = 30.0f;
static const double FADE_STEP_POWER = 1.7;

// The entries a list really holds: never past its capacity.
static uint32_t listLength(const ModelList& list)
{
    // A count above the capacity reads only the first MAX_SCENE_OBJECTS entries, and a count of 0
    // visits none.
    return std::min<uint32_t>(list.count, static_cast<uint32_t>(MAX_SCENE_OBJECTS));
}

void drawModelList(const ModelList& list)
{
    for (uint32_t i = 0; i < listLength(list); ++i)
        if (list.items[i])
            drawSkinnedModel(*list.items[i], 0, -1);
}

void drawModelListDepth(const ModelList& list, int program)
{
    for (uint32_t i = 0; i < listLength(list); ++i)
        if (list.items[i])
            drawModelDepth(*list.items[i], -1, program);
}

void drawStaticModelList(const ModelList& list, int program)
{
    for (uint32_t i = 0; i < listLength(list); ++i)
        if (list.items[i])
            drawStaticModelShadowed(*list.items[i], program);
}

void drawModelListDepthPrepass(const ModelList& list)
{
    for (uint32_t i = 0; i < listLength(list); ++i)
        if (list.items[i])
            drawModelDepthPrepass(*list.items[i]);
}

bool modelListColourMapsOpaque(const ModelList& list)
{
    // Stops at the first model whose colour map is not opaque. An empty list, or one holding only
    // null entries, gives true.
    for (uint32_t i = 0; i < listLength(list); ++i)
        if (list.items[i] && !modelColourMapOpaque(*list.items[i]))
            return false;
    return true;
}

// The tint sequence, in one place: the seed, then three draws for each model present, the
// same whether the models are drawn or not.
template <typename Use>
static void forEachModelTint(const ModelList& list, Use use)
{
    // Reseeding on every call makes each frame repeat the same sequence. Null entries take no
    // draws, so a model's tint depends on how many models come before it.
    crtSrand(TINT_SEED);
    for (uint32_t i = 0; i < listLength(list); ++i) {
        if (!list.items[i])
            continue;
        const int r1 = crtRand();
        const int r2 = crtRand();
        const int r3 = crtRand();
        use(*list.items[i], r1, r2, r3);
    }
}

void drawStaticModelListTinted(const ModelList& list, int program)
{
    forEachModelTint(list, [program](Model& model, int r1, int r2, int r3) {
        // Example: with r1 = 13, 13 % 5 = 3, so red is 1.05 + 0.03 = 1.08.
        glColor4f(TINT_RED_BASE + static_cast<float>(r1 % TINT_STEPS) / 100.0f,
                  TINT_GREEN_BLUE_BASE + static_cast<float>(r2 % TINT_STEPS) / 100.0f,
                  TINT_GREEN_BLUE_BASE + static_cast<float>(r3 % TINT_STEPS) / 100.0f, 1.0f);
        drawStaticModelShadowed(model, program);
    });
    // Resets to white so that later draws do not inherit the last model's tint.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void takeModelListTints(const ModelList& list)
{
    forEachModelTint(list, [](Model&, int, int, int) {});
}

void scaleModelList(const ModelList& list, float s)
{
    for (uint32_t i = 0; i < listLength(list); ++i)
        if (list.items[i])
            scaleModel(*list.items[i], s);
}

void advanceFadeTimer(float& fadeTimer, float substep)
{
    float step = FADE_STEP_BASE * substep * FADE_STEP_FRAMES;
    // Example: for substep 0.1 the step is 25, and 25 ^ 1.7 is about 238, so a timer at 0 moves to
    // about 238. The power is taken in double.
    double advanced = fadeTimer + std::pow(static_cast<double>(step), FADE_STEP_POWER);
    // A value past the cycle restarts at exactly 0 and does not keep the excess.
    fadeTimer = advanced > FADE_CYCLE_LENGTH ? 0.0f : static_cast<float>(advanced);
}

void drawStaticModelFading(Model& model, int program, float& fadeTimer, float substep)
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f - (fadeTimer - FADE_HALF_CYCLE) / FADE_HALF_CYCLE);
    // The colour is already set at this point, so the draw uses the alpha of the timer before this
    // advance.
    advanceFadeTimer(fadeTimer, substep);
    drawStaticModelShadowed(model, program);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

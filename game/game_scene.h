// The game's 3D picture: background, cloud layer, background flyers and props, tiles, enemies
// and hero into screen target 2 with the shadow map, copied into screen target 1; the editor's
// variant with depth of field; the dotted box outlines.
#pragma once

#include "game/game_state.h"  // the scene's switches
#include "render/depth_prepass.h"  // LitDrawState
#include "render/light_space.h"  // sfbg, sfzbg: the props' light box, beside sf and sfz

constexpr int BACKGROUND_FLYER_COUNT = 50;

// The state of the game's lit passes (props, flyers, tiles, enemies): the depth test GL_LEQUAL,
// no stencil test, blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) adding, as the cloud layer
// and the background picture leave it. Each pass that decides on a depth pre-pass sets it.
extern const LitDrawState GAME_LIT_DRAWS;

void renderGameScene();
void renderEditorScene();
// Depth of field: the sharp picture of screen target 2 blurred by the depth in screen target 3
// through the blur-intensity ramp, into screen target 1; the blur program stays in use.
void composeDepthOfField();
void renderBackdropDof();
void drawCloudLayer();
void drawBackgroundShadowPass();
void drawBackgroundLitPass();
// Advances flyer i and sets its model-view matrix.
void placeBackgroundFlyer(int i);
void placeBackgroundProps();
void drawBoxOutlines();

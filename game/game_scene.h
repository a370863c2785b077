// The game's 3D picture (renderGameScene, renderEditorScene): background, cloud layer, background
// flyers and props, tiles, enemies and hero into screen target 2 with the shadow map, copied into
// screen target 1; the editor's variant with depth of field; the dotted box outlines.
#pragma once

#include "game/enemy_draw.h"  // EnemyPassView
#include "game/game_state.h"  // the scene's switches
#include "game/hero.h"        // HeroPose
#include "render/light_space.h"  // sfbg, sfzbg: the props' light box, beside sf and sfz

constexpr int BACKGROUND_FLYER_COUNT = 50;

// What one view's passes draw with, as the world step left it: the hero's three placements,
// where each background flyer stood for the shadow and for the lit pass, and the enemies' view.
struct GameSceneView {
    HeroPose hero[3];
    float flyerShadowX[BACKGROUND_FLYER_COUNT] = {};
    float flyerLitX[BACKGROUND_FLYER_COUNT] = {};
    EnemyPassView enemies;
};

// Every state change of one view's passes, in the order the passes make them: the flyers of the
// two background passes and the props' tints (while the props are on), the hero's first
// placement, the enemies' clocks and frames, the orbs' models and fades, the hero's other two.
void advanceGameScene(GameSceneView& view);
// The 3D passes of a view advanceGameScene made; they leave the world as that left it.
void renderGameScene(const GameSceneView& view);
// Both, for a caller that draws a single scene.
void renderGameScene();
// The editor's view: the three hero placements; its passes draw with them.
void advanceEditorScene(GameSceneView& view);
void renderEditorScene(const GameSceneView& view);
// Depth of field: the sharp picture of screen target 2 blurred by the depth in screen target 3
// through the blur-intensity ramp, into screen target 1; the blur program stays in use.
void composeDepthOfField();
void renderBackdropDof();
void drawCloudLayer();
void drawBackgroundShadowPass(const GameSceneView& view);
void drawBackgroundLitPass(const GameSceneView& view);
// Advances flyer i and sets its model-view matrix.
void placeBackgroundFlyer(int i);
void placeBackgroundProps();
void drawBoxOutlines();

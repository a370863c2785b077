// The level's tile models in the game scene's shadow-map pass and lit pass. A box is drawn by
// the tile model of its meshId from its lower-left corner; a box whose meshId names no tile
// model (-1, or anything outside 0..9) takes space in the level but draws nothing.
#pragma once

#include "render/depth_prepass.h"  // LitDrawState

// The state of the game's lit passes (props, flyers, tiles, enemies): the depth test GL_LEQUAL,
// no stencil test, blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) adding, as the cloud layer
// and the background picture leave it. Each pass that decides on a depth pre-pass sets it.
extern const LitDrawState GAME_LIT_DRAWS;

// Every level box (or every palette entry in palette mode) into the shadow map.
void drawTilesShadowPass();
// The level boxes near the view (or every palette entry) lit with the shadow map, white, in the
// game's lit state (GAME_LIT_DRAWS); their depth goes down first where that keeps the picture
// (render/depth_prepass.h).
void drawTilesLitPass();
// The same boxes, placed the same way, through drawModelDepthPrepass: for a cover mark.
void drawTilesLitPassDepth();

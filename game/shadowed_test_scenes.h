// Shadowed test scenes: the hero, alone with depth of field or with the tile-map flyby under a
// moving light, through the shadow map. Nothing in the program calls them; tests do.
//
// The hero takes its walk cycle in these scenes: frame trunc(t) of a 1-to-100 tween (1 per 60 Hz
// frame), so it walks on the spot through the first 100 slots of its gait.
#pragma once

struct Model;

constexpr int SHADOW_TEST_MODEL_COUNT = 3;

// The three test models twice, 2 units apart, then the glow pass; the program current before
// is current again afterwards.
void drawShadowTestModels(unsigned char flag);
// The hero alone: into the shadow map, lit into screen target 2 over the background (in two
// stencil-marked passes), its depth into screen target 3, combined with the depth-of-field
// program into screen target 1. The flyby's tiles are neither drawn nor scrolled here.
void drawShadowedSceneDof();
// The hero and the flyby tiles into the shadow map under the tilted moving light, then on
// framebuffer 0 the sky box, the lit hero, the lit tiles and the test models.
void drawShadowedScene();
void drawShadowedSceneForward();

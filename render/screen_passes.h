// The full-screen passes of the renderer over the screen targets of gfx/render_targets.h.
//
// Screen passes draw in the fixed orthographic frame 0..1920 x 0..1080, y up; each pass leaves
// its framebuffer bound and callers bind what they need next.
#pragma once

#include "gfx/render_targets.h"

// Horizontal blur passes of the bloom.
constexpr int BLOOM_BLUR_PASSES = 4;

// Scroll of the bloom mask in texture units; it moves on once per bloom. A user of applyBloom
// moves it in its update step, which runs whether its frame is drawn or not, so the scroll of
// a drawn frame does not depend on how many frames before it were drawn.
struct BloomMaskScroll {
    float maskx;
    float masky;
};
extern BloomMaskScroll bloomMaskScroll;
// One bloom's step: returns the scroll that bloom draws with and moves the mask on.
BloomMaskScroll advanceBloomMaskScroll();

// One textured quad over the whole frame with the bound program and textures; leaves depth
// test, culling and blending enabled and the colour white.
void drawFullScreenQuad();
// The same over x 480..1440, blending left as it is during the draw.
void drawCenteredScreenQuad();
// Threshold of target 1 through the glow mask at `mask` (from advanceBloomMaskScroll), blurred,
// screen-blended over target 1 onto framebuffer 0 with the corner overlay; binds target 1 again.
void applyBloom(const BloomMaskScroll& mask);
// Makes the bloom's second buffer ahead of the first bloom.
void prepareBloom();
// For a frame whose later opaque full-screen pass covers the bloom's picture and that reads
// nothing the bloom writes: what applyBloom leaves for the code after it (target 1 bound, the
// corner overlay's GL state) without its passes. Its mask step is still its user's to take.
void skipCoveredBloom();
// applyScreenShade and applyLensGrade bloom first; having no update step of their own, each
// call takes one mask step.
void applyScreenShade();
void applyMotionBlur();
void applyLensGrade();
void presentSceneTarget();
// The shadow colour texture over x 840..1920 of framebuffer 0 (the right-hand square).
void drawShadowMapView();

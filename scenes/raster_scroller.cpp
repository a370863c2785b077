/*
 * Draws three fixed-function effects in the screen frame: raster bars, a blanking rectangle and a
 * sine scroller; initRasterBars must run first so both textures exist. The bars and the rectangle
 * share beginRasterPass and endRasterPass. These push the screen frame, drop depth test, culling,
 * blending and any program, then pop the frame afterwards. The scroller sets no state and draws
 * through drawText under whatever is current.
 */
#include "scenes/raster_scroller.h"

#include "core/frame_values.h"     // sceneStartMs
#include "core/clock.h"      // tween
#include "core/screen_frame.h"  // SCREEN_W, SCREEN_WIDTH: bars across the frame
#include "gfx/shaders.h"     // shaderLoader.unuse
#include "gfx/textures.h"
#include "platform/gl_api.h"
#include "render/overlay.h"  // pushScreenFrame
#include "scenes/text.h"     // drawText

#include <cmath>
#include <cstdlib>
#include <cstring>

uint32_t rasterTexture = 0;
uint32_t blankingTexture = 0;
// The trailing spaces count in n, so each sweep carries that many blank glyph widths past the
// text.
static const char SCROLLER_TEXT[] =
    "it is cool to have a scroller in a demo so here is one   greetings to all the usual suspects"
    "                         ";


void initRasterBars()
{
    rasterTexture = loadTexture("raster21.tga");
    blankingTexture = loadTexture("black.tga");
}

// The state both rectangle effects draw in; the bars and the quad bring no program.
static void beginRasterPass(uint32_t texture)
{
    glDisable(GL_DEPTH_TEST);
    pushScreenFrame();
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    shaderLoader.unuse();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

static void endRasterPass()
{
    popScreenFrame();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // All three are switched on whatever they were before the pass.
    glEnable(GL_BLEND);
}

static void rasterVertex(float x, float y, float u, float v)
{
    // Normal and texture coordinate come before glVertex3f, which emits the vertex with the
    // current attributes.
    glNormal3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(u, v);
    glVertex3f(x, y, 0.0f);
}

void drawRasterBars()
{
    float v = 0.0f;
    // v wraps within 0..1, falling 0.001 per frame, so every bar's band slides along the texture
    // together.
    tween(sceneStartMs, 0.0, 1.0, TWEEN_WRAP, static_cast<double>(-0.001f), &v);
    beginRasterPass(rasterTexture);
    for (int i = 0; i < RASTER_BAR_COUNT; ++i) {
        glLoadIdentity();
        // 20 bars of 54 pixels make 1080, the full frame height.
        const float y0 = static_cast<float>(RASTER_BAR_HEIGHT * i);
        const float y1 = static_cast<float>(RASTER_BAR_HEIGHT * (i + 1));
        const float shift = RASTER_BAND_STEP * static_cast<float>(i);
        glBegin(GL_TRIANGLES);
        rasterVertex(0.0f, y0, 0.0f, v + shift);
        rasterVertex(SCREEN_W, y0, 1.0f + shift, v + shift);
        rasterVertex(SCREEN_W, y1, 1.0f, v + RASTER_BAND + shift);
        rasterVertex(0.0f, y0, 0.0f, v + shift);
        rasterVertex(0.0f, y1, 0.0f, v + RASTER_BAND + shift);
        rasterVertex(SCREEN_W, y1, 1.0f, v + RASTER_BAND + shift);
        glEnd();
    }
    endRasterPass();
}

void drawBlankingQuad(int x0, int y0, int x1, int y1)
{
    beginRasterPass(blankingTexture);
    glLoadIdentity();
    const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    glBegin(GL_TRIANGLES);
    rasterVertex(fx0, fy0, 0.0f, 0.0f);
    rasterVertex(fx1, fy0, 1.0f, 0.0f);
    rasterVertex(fx1, fy1, 1.0f, 1.0f);
    rasterVertex(fx0, fy0, 0.0f, 0.0f);
    rasterVertex(fx0, fy1, 0.0f, 1.0f);
    rasterVertex(fx1, fy1, 1.0f, 1.0f);
    glEnd();
    endRasterPass();
}

void drawScroller(double startMs)
{
    const int n = static_cast<int>(std::strlen(SCROLLER_TEXT));
    float x = 0.0f, w = 0.0f;
    // x sweeps from the right edge to -128 n, where the whole text has left, and back.
    tween(startMs, static_cast<double>(SCREEN_WIDTH), static_cast<double>(-SCROLLER_GLYPH_PIXELS * n), TWEEN_PING_PONG,
          -24.0, &x);
    tween(startMs, 0.0, 6.28318530718, TWEEN_WRAP, 0.1, &w);
    char glyph[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        // Red and green run 0.2..1.2 (GL clamps), blue stays 1.
        const float c = std::sin((20.0f * fi + x + w) / 50.0f) * 0.5f + 0.5f;
        glColor4f(c + 0.2f, c + 0.2f, 1.0f, 1.0f);
        // With w = 0, glyph 3 has sin(1.5) ≈ 0.997, so bounce is 127 and its y is 730 - 127 = 603.
        const int bounce = std::abs(static_cast<int>(128.0f * std::sin(0.5f * fi + w)));
        glyph[0] = SCROLLER_TEXT[i];
        drawText(glyph, static_cast<float>(SCROLLER_GLYPH_PIXELS) * fi + x,
            static_cast<float>(SCROLLER_BASE_Y - bounce), 1.0f);
    }
}

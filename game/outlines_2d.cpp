// The dotted outlines of the debug overlay and the editor: the level's boxes (or the palette's)
// and the player's rectangle. Dots are 2 x 2 at screen position = level position - camera;
// only the dots that land on the screen are queued.
#include "game/boxes.h"
#include "game/draw_2d.h"
#include "game/game_camera.h"
#include "game/game_scene.h"
#include "game/game_state.h"  // gameCameraX, gameCameraY, VIEW_WIDTH, VIEW_HEIGHT, paletteMode, ...
#include "gfx/height_profile.h"
#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>

namespace {

// Spacing between dots along straight edges, in level units.
constexpr float EDGE_DOT_STEP = 5.0f;
// Boxes within 300 units outside the view still pass nearView, so edges reaching into the screen
// are kept.
constexpr float CULL_MARGIN = 300.0f;

// The dot steps k = 0, 5, 10, ... below `length` whose dots at screen `start` + k can land on
// screen: [first, end) in step numbers.
void visibleEdgeSteps(float start, float length, float limit, int& first, int& end)
{
    first = 0;
    end = 0;
    // A non-finite start, or a length that is not a finite positive value, leaves the empty range
    // [0, 0).
    if (!std::isfinite(start) || !(length > 0.0f) || !std::isfinite(length))
        return;
    // Number of dot positions: a length of 12 gives 3 steps (k = 0, 5, 10).
    const double steps = std::ceil(static_cast<double>(length) / EDGE_DOT_STEP);
    // lo is the first step whose dot can reach x >= 0, and hi is one past the last below limit;
    // both carry a one-unit slack. For example, start -23 with 2-wide dots gives lo = floor(20/5)
    // = 4, so the first dot is at -3.
    const double lo = std::floor((-static_cast<double>(DOT_SIZE) - 1.0 - start) / EDGE_DOT_STEP);
    const double hi = std::ceil((static_cast<double>(limit) + 1.0 - start) / EDGE_DOT_STEP) + 1.0;
    // Both bounds are clamped into [0, steps] before the int cast.
    first = static_cast<int>(std::clamp(lo, 0.0, steps));
    end = static_cast<int>(std::clamp(hi, 0.0, steps));
    // k must stay below the length itself (the step count rounds up).
    while (end > first && static_cast<float>(end - 1) * EDGE_DOT_STEP >= length)
        --end;
}

void screenDot(float worldX, float worldY)
{
    // trunc rounds toward zero, so -0.5 lands on column 0 rather than -1.
    drawDot(std::trunc(worldX - gameCameraX), std::trunc(worldY - gameCameraY));
}

// Dots along two horizontal edges at heights y0 and y1 (in pairs), or one when `y1` is NAN.
void horizontalEdges(float x, float w, float y0, float y1)
{
    int first, end;
    // Only the x range is culled per dot; the y extent was already coarsely checked by nearView.
    visibleEdgeSteps(x - gameCameraX, w, SCREEN_W, first, end);
    for (int n = first; n < end; ++n) {
        const float k = static_cast<float>(n) * EDGE_DOT_STEP;
        screenDot(x + k, y0);
        if (!std::isnan(y1))
            screenDot(x + k, y1);
    }
}

void verticalEdges(float y, float h, float x0, float x1)
{
    int first, end;
    // Counterpart of horizontalEdges along y. A NaN x1 draws only the x0 column.
    visibleEdgeSteps(y - gameCameraY, h, SCREEN_H, first, end);
    for (int n = first; n < end; ++n) {
        const float k = static_cast<float>(n) * EDGE_DOT_STEP;
        screenDot(x0, y + k);
        if (!std::isnan(x1))
            screenDot(x1, y + k);
    }
}

void screenDiagonal(float x0, float y0, float x1, float y1)
{
    // Both ends are converted to screen coordinates; no culling happens here.
    drawDottedLine(x0 - gameCameraX, y0 - gameCameraY, x1 - gameCameraX, y1 - gameCameraY);
}

void heightmapOutline(float x, float y, float w, float h, int32_t profile, bool ceiling)
{
    // An out-of-range profile id gives count 0, so every dot reads index 0.
    const int count = profile >= 0 && profile < heightProfileCount ? heightProfiles[profile].width : 0;
    int first, end;
    visibleEdgeSteps(x - gameCameraX, w, SCREEN_W, first, end);
    for (int n = first; n < end; ++n) {
        const float k = static_cast<float>(n) * EDGE_DOT_STEP;
        // This maps the dot position onto a profile column: w 100, count 50 and k 40 give column
        // 20. w is positive here, because visibleEdgeSteps leaves an empty range otherwise.
        const float index = k * static_cast<float>(count) / w;
        const float v = std::isfinite(index) ? heightProfileAt(profile, static_cast<int32_t>(index)) : 0.0f;
        screenDot(x + k, y + h * v);
        // The flat side of the box: y + h for a ceiling, y for a floor.
        screenDot(x + k, ceiling ? y + h : y);
    }
}

bool nearView(float x, float y, float w, float h)
{
    return x + w > gameCameraX - CULL_MARGIN && x < gameCameraX + VIEW_WIDTH + CULL_MARGIN
        && y + h > gameCameraY - CULL_MARGIN && y < gameCameraY + VIEW_HEIGHT + CULL_MARGIN;
}

}  // namespace

void drawBoxOutlines()
{
    // Palette mode walks the palette slots; otherwise boxes 1 through boxCount. Both are capped at
    // BOX_SLOTS - 1.
    const int first = paletteMode ? PALETTE_FIRST_SLOT : 1;
    const int last = std::min(paletteMode ? PALETTE_FIRST_SLOT + paletteCount : boxCount, BOX_SLOTS - 1);
    flush2D();
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    // Only depth and stencil are cleared; the clear colour is set for later colour clears.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    setDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The NaN sentinel tells the edge helpers to draw a single edge instead of a pair.
    const float none = NAN;
    for (int i = first; i <= last; ++i) {
        const float x = boxTable.x[i];
        const float y = boxTable.y[i];
        const float w = boxTable.width[i];
        const float h = boxTable.height[i];
        if (!nearView(x, y, w, h))
            continue;
        // Each slope kind draws one horizontal edge, one vertical edge and the diagonal joining
        // their free ends.
        switch (boxTable.type[i]) {
        case BOX_LEFT_SLOPE:
            horizontalEdges(x, w, y, none);
            verticalEdges(y, h, x, none);
            screenDiagonal(x, y + h, x + w, y);
            break;
        case BOX_RIGHT_SLOPE:
            horizontalEdges(x, w, y, none);
            verticalEdges(y, h, x + w, none);
            screenDiagonal(x, y, x + w, y + h);
            break;
        case BOX_BOTTOM_LEFT_SLOPE:
            horizontalEdges(x, w, y + h, none);
            verticalEdges(y, h, x + w, none);
            screenDiagonal(x, y + h, x + w, y);
            break;
        case BOX_BOTTOM_RIGHT_SLOPE:
            horizontalEdges(x, w, y + h, none);
            verticalEdges(y, h, x, none);
            screenDiagonal(x, y, x + w, y + h);
            break;
        case BOX_HEIGHTMAP_FLOOR:
            heightmapOutline(x, y, w, h, floorProfileId, false);
            break;
        case BOX_HEIGHTMAP_CEILING:
            heightmapOutline(x, y, w, h, ceilingProfileId, true);
            break;
        default:  // standard boxes, lifts and unknown kinds
            horizontalEdges(x, w, y, y + h);
            verticalEdges(y, h, x, x + w);
            break;
        }
    }
}

// One dot per level unit along each side, with no screen culling. The rows sit one unit above
// playerY and above playerY + playerHeight.
void drawPlayerOutline()
{
    setDrawColor(1.0f, 0.7f, 0.3f, 1.0f);
    const float x = playerX - gameCameraX;
    const float bottom = playerY + 1.0f - gameCameraY;
    const float top = playerY + playerHeight + 1.0f - gameCameraY;
    // Each side is capped at 4096 dots, so a very large width or height stays bounded.
    for (int c = 0; static_cast<float>(c) < playerWidth && c < 4096; ++c) {
        drawDot(std::trunc(x + static_cast<float>(c)), std::trunc(bottom));
        drawDot(std::trunc(x + static_cast<float>(c)), std::trunc(top));
    }
    const float right = playerX + playerWidth - gameCameraX;
    for (int c = 0; static_cast<float>(c) < playerHeight && c < 4096; ++c) {
        drawDot(std::trunc(x), std::trunc(playerY + static_cast<float>(c) + 1.0f - gameCameraY));
        drawDot(std::trunc(right), std::trunc(playerY + static_cast<float>(c) + 1.0f - gameCameraY));
    }
}

// The opening scene: a 256 x 256 picture as 65536 small quads, one per pixel, coloured from the
// picture and pushed out of the plane by two displacement maps. It holds a still frame for two
// seconds, restarts its clock once, then drifts, turns and fades to black.
//
// The quads are placed on the GPU: the three pictures are copied once into integer textures
// and one instanced draw of a four-corner quad computes every corner from them and the frame's
// seven values, with the same arithmetic as the immediate-mode loop kept beside it (used when
// the program is missing).
#include "scenes/picture_scene.h"

#include "core/clock.h"      // clockNowMs, tween
#include "core/frame_values.h"      // sceneStartMs
#include "core/screen_frame.h"  // FRAME_ASPECT, FRAME_NEAR_PLANE
#include "gfx/shaders.h"    // shaderLoader: no program for the immediate-mode quads
#include "gfx/textures.h"   // loadTexture
#include "gfx/uniform_table.h"
#include "platform/gl_api.h"
#include "render/camera.h"  // mainCamera
#include "render/lights.h"  // applyLightPreset
#include "scenes/scenes.h"  // enterPictureScene

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Four slots in PICTURE_FILES order; the first three are read back into picturePixels, the last is
// the white pixel bound on unit 0 while the quads draw.
uint32_t pictureTextures[PICTURE_TEXTURE_COUNT] = {};
// Each entry is PICTURE_BYTES of zeroed RGBA, or null when allocation failed; any null entry stops
// initPictureScene before the GPU data and makes drawPictureQuads draw nothing.
uint8_t* picturePixels[PICTURE_IMAGE_COUNT] = {};
// The last weight from blendPictureCamera: 0 for key 0, 1 for key 1.
float pictureCameraBlend = 0.0f;
const CameraKey pictureCameraKeys[PICTURE_CAMERA_KEY_COUNT] = {
    {{1.7405f, 0.7268f, 2.7576f}, {1.7295f, 0.7348f, -0.7778f}, {0.0f, 1.0f, 0.0f}, 0.0f},
    {{5.7812f, 0.7102f, 2.3955f}, {4.7597f, 0.7382f, -0.9891f}, {0.0f, 1.0f, 0.0f}, 0.0f},
};
// Stays 0 when the shaders fail to load; drawPictureQuads then falls back to the immediate-mode
// loop.
uint32_t pictureQuadProgram = 0;

static const char* const PICTURE_FILES[PICTURE_TEXTURE_COUNT] = {"r.tga", "r_displace.tga", "r_displace2.tga",
                                                                 "whitepixel.tga"};
static constexpr int WHITE_PIXEL_SLOT = 3;

// GPU copies of the three pictures (RGBA8UI, on units 1 to 3 while the quads draw) and the
// corner array of the instanced quad.
static uint32_t pictureDataTextures[PICTURE_IMAGE_COUNT] = {};
static uint32_t pictureCornerArray = 0;
static uint32_t pictureCornerBuffer = 0;
// The samplers (colorMap, then one per picture) and the frame's values of the instanced quads.
enum PictureUniform {
    // PICTURE_DRIFT_X follows the PICTURE_IMAGE_COUNT samplers, so with three pictures the enum
    // has ten entries matching the ten names; another picture needs its sampler name inserted
    // before "driftX".
    PICTURE_COLOR_MAP, PICTURE_FIRST_SAMPLER,
    PICTURE_DRIFT_X = PICTURE_FIRST_SAMPLER + PICTURE_IMAGE_COUNT, PICTURE_DRIFT_Y, PICTURE_PUSH,
    PICTURE_BRIGHTNESS, PICTURE_MAP_BLEND, PICTURE_COLUMN_SHIFT, PICTURE_UNIFORM_COUNT
};
static const char* const PICTURE_UNIFORM_NAMES[PICTURE_UNIFORM_COUNT] = {
    "colorMap", "picture", "displace", "displace2", "driftX", "driftY", "push", "brightness", "mapBlend",
    "columnShift"};
static UniformTable<PICTURE_UNIFORM_COUNT> pictureQuadUniforms(PICTURE_UNIFORM_NAMES);
// Unit 0 stays for "colorMap", so the picture, displace and displace2 copies go on units 1, 2 and
// 3.
static constexpr int PICTURE_FIRST_DATA_UNIT = 1;
static constexpr int QUAD_CORNERS = 4;

static constexpr double HOLD_SECONDS = 2.0;
static constexpr float BYTE_SCALE = 1.0f / 256.0f;
static constexpr float X_SCALE = 0.020833334f;  // 1/48
static constexpr float Y_SCALE = 0.009259259f;  // 1/108
// Keeps the colour divisor above zero: at push 0, the whole hold, the divisor is 0.01, so green
// and blue are picture times first map times 100 and red times 50.
static constexpr float PUSH_FLOOR = 0.01f;
static constexpr float SECOND_MAP_DRIFT = 1.5f;
static constexpr int PICTURE_LIGHT_PRESET = 6;
// The opening hold is over: the picture animates from the restarted sceneStartMs.
static bool pictureHoldDone = false;

// A texture with no level-0 image reports 0 x 0 and is refused like any other size; a refused
// picture leaves `pixels` untouched, and `texture` stays bound on the active unit either way.
bool readBackPicture(uint32_t texture, const char* name, uint8_t* pixels)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width != PICTURE_SIDE || height != PICTURE_SIDE) {
        std::fprintf(stderr, "%s is %d x %d, not %d x %d: not read back\n", name, width, height, PICTURE_SIDE,
                     PICTURE_SIDE);
        return false;
    }
    // Rows of 256 RGBA pixels are 1024 bytes, a multiple of 4, so this alignment adds no padding
    // and the rows land packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return true;
}

static void createPictureQuadData()
{
    pictureQuadProgram = shaderLoader.load("picturequads.vert", "picturequads.frag");
    // The lookup runs before the check; with program 0 the function returns without textures or
    // corner array, and drawPictureQuads never touches them then.
    pictureQuadUniforms.lookUp(pictureQuadProgram);
    if (!pictureQuadProgram)
        return;
    glGenTextures(PICTURE_IMAGE_COUNT, pictureDataTextures);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int i = 0; i < PICTURE_IMAGE_COUNT; ++i) {
        glBindTexture(GL_TEXTURE_2D, pictureDataTextures[i]);
        // Integer textures must use NEAREST filtering (a linear filter leaves them incomplete),
        // and MAX_LEVEL 0 makes the one uploaded level complete without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Every picturePixels entry is non-null here, as initPictureScene calls this only after
        // checking all three.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8UI, PICTURE_SIDE, PICTURE_SIDE, 0, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE,
                     picturePixels[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // Texture corners in the order of the quad: (0, 0), (1, 0), (1, 1), (0, 1).
    static const float CORNERS[QUAD_CORNERS * 2] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    glGenVertexArrays(1, &pictureCornerArray);
    glBindVertexArray(pictureCornerArray);
    glGenBuffers(1, &pictureCornerBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, pictureCornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(CORNERS), CORNERS, GL_STATIC_DRAW);
    // Attribute 0 has no divisor, so it advances per vertex and every one of the
    // PICTURE_PIXEL_COUNT instances reads the same four corners.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Sampler units are program state, so setting them once here holds for every later draw with
    // this program.
    shaderLoader.use(pictureQuadProgram);
    const int* u = pictureQuadUniforms.of(pictureQuadProgram);
    glUniform1i(u[PICTURE_COLOR_MAP], 0);
    for (int i = 0; i < PICTURE_IMAGE_COUNT; ++i)
        glUniform1i(u[PICTURE_FIRST_SAMPLER + i], PICTURE_FIRST_DATA_UNIT + i);
    shaderLoader.unuse();
}

void initPictureScene()
{
    for (int i = 0; i < PICTURE_TEXTURE_COUNT; ++i)
        pictureTextures[i] = loadTexture(PICTURE_FILES[i]);
    for (int i = 0; i < PICTURE_IMAGE_COUNT; ++i) {
        // Zeroed, so a refused picture draws black instead of leftover memory.
        picturePixels[i] = static_cast<uint8_t*>(std::calloc(PICTURE_BYTES, 1));
        if (!picturePixels[i]) {
            std::fprintf(stderr, "%s: out of memory\n", PICTURE_FILES[i]);
            continue;
        }
        readBackPicture(pictureTextures[i], PICTURE_FILES[i], picturePixels[i]);
    }
    for (int i = 0; i < PICTURE_IMAGE_COUNT; ++i)
        if (!picturePixels[i])
            return;  // nothing to draw from; the draw checks the arrays
    createPictureQuadData();
}

// The still frame: no drift, push or turn, full brightness, and the whole weight on the second
// map.
PictureAnimation pictureHoldAnimation()
{
    PictureAnimation a;
    a.driftX = 0.0f;
    a.driftY = 0.0f;
    a.push = 0.0f;
    a.brightness = 1.0f;
    a.mapBlend = 1.0f;
    a.columnShift = 0.0f;
    a.turn = 0.0f;
    return a;
}

// Every tween of this scene starts at sceneStartMs, which drawPictureScene moves to the end of the
// hold.
static float pictureTween(double to, TweenMode mode, float speedPerFrame)
{
    float v = 0.0f;
    tween(static_cast<double>(sceneStartMs), 0.0, to, mode, static_cast<double>(speedPerFrame), &v);
    return v;
}

static float powerOf(float v, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(v), static_cast<double>(exponent)));
}

// The tweens from sceneStartMs after the hold.
static PictureAnimation pictureAnimationNow()
{
    PictureAnimation a;
    a.driftX = powerOf(pictureTween(1.0, TWEEN_CLAMP, 0.0029411765f), 0.75f);
    a.driftY = powerOf(pictureTween(1.0, TWEEN_CLAMP, 0.0029411765f), 0.75f);
    a.push = powerOf(pictureTween(1.0, TWEEN_CLAMP, 0.0033333334f), 0.75f);
    a.brightness = 1.0f - powerOf(pictureTween(1.0, TWEEN_CLAMP, 0.0018181818f), 1.7999999523162842f);
    a.mapBlend = pictureTween(1.0, TWEEN_CLAMP, 0.0025f);
    a.columnShift = pictureTween(255.0, TWEEN_WRAP, 0.5f);
    a.turn = pictureTween(55.0, TWEEN_CLAMP, 0.10000000149011612f);
    return a;
}

int nextPictureIndex(int index)
{
    // Row order runs on into the next row; the very last pixel has no follower and uses itself.
    return std::min(index + 1, PICTURE_PIXEL_COUNT - 1);
}

// One subtraction of 255 wraps the overflow: x 200 with shift 100.7 gives 300, then 45; the clamp
// catches a negative shift and sums above 510, which one subtraction leaves too large.
int shiftedPictureColumn(int x, float columnShift)
{
    int k = x + static_cast<int>(columnShift);
    if (k > PICTURE_SIDE - 1)
        k -= PICTURE_SIDE - 1;
    return std::clamp(k, 0, PICTURE_SIDE - 1);
}

// Scaled by 1/256, so byte 255 gives about 0.996 and no channel reaches 1.
static float channel(const uint8_t* pixels, int index, int c)
{
    return static_cast<float>(pixels[4 * index + c]) * BYTE_SCALE;
}

void computePictureQuad(const PictureAnimation& a, int x, int y, PictureQuad& quad)
{
    const uint8_t* picture = picturePixels[0];
    const uint8_t* map1 = picturePixels[1];
    const uint8_t* map2 = picturePixels[2];
    const int i = x + PICTURE_SIDE * y;
    // ik is the same row with the column shifted, so only the second map's depths scroll sideways;
    // colour and drift read the unshifted pixel i.
    const int ik = shiftedPictureColumn(x, a.columnShift) + PICTURE_SIDE * y;
    const float m1r = channel(map1, i, 0);
    const float m1g = channel(map1, i, 1);
    const float m1b = channel(map1, i, 2);
    const float m1nr = channel(map1, nextPictureIndex(i), 0);
    const float m2g = channel(map2, i, 1);
    const float m2b = channel(map2, i, 2);
    const float m2kr = channel(map2, ik, 0);
    const float m2knr = channel(map2, nextPictureIndex(ik), 0);

    // Red is halved against green and blue; alpha is the picture's own, scaled by neither
    // brightness nor the maps.
    const float divisor = PUSH_FLOOR + a.push;
    quad.colour[0] = a.brightness * channel(picture, i, 0) * m1r / divisor * 0.5f;
    quad.colour[1] = a.brightness * channel(picture, i, 1) * m1g / divisor;
    quad.colour[2] = a.brightness * channel(picture, i, 2) * m1b / divisor;
    quad.colour[3] = channel(picture, i, 3);

    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float keep = 1.0f - a.mapBlend;
    // Each axis blends two drifts by mapBlend: at 0 only the first map moves the quad, at 1 only
    // the second, which moves it 1.5 times as far for equal values.
    const float gridX = keep * (fx + a.driftX * m1g) + a.mapBlend * (fx + a.driftX * SECOND_MAP_DRIFT * m2g);
    const float gridY = keep * (fy + a.driftY * m1b) + a.mapBlend * (fy + a.driftY * SECOND_MAP_DRIFT * m2b);
    // One grid unit is 1/48 wide and 1/108 tall, so the undrifted picture spans about 5.33 by
    // 2.37; the quad at x 255 runs from 5.3125 to 5.333.
    quad.left = gridX * X_SCALE;
    quad.right = (gridX + 1.0f) * X_SCALE;
    quad.bottom = gridY * Y_SCALE;
    quad.top = (gridY + 1.0f) * Y_SCALE;
    // The left edge's depth uses this pixel and the right edge's the next one in row order, so
    // quad x's right edge matches quad x+1's left edge in the first map's part, and in the second
    // map's except where the shifted column wraps.
    quad.zLeft = keep * a.push * 2.0f * m1r + a.mapBlend * a.push * 2.0f * m2kr;
    quad.zRight = keep * a.push * 2.0f * m1nr + a.mapBlend * a.push * 2.0f * m2knr;
}

// x runs in the outer loop and y in the inner; the corners go out in the CORNERS order of the
// instanced path, 262144 vertices per frame for 65536 quads.
void drawPictureQuadsImmediate(const PictureAnimation& a)
{
    PictureQuad q;
    glBegin(GL_QUADS);
    for (int x = 0; x < PICTURE_SIDE; ++x) {
        for (int y = 0; y < PICTURE_SIDE; ++y) {
            computePictureQuad(a, x, y, q);
            glColor4f(q.colour[0], q.colour[1], q.colour[2], q.colour[3]);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(q.left, q.bottom, q.zLeft);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(q.right, q.bottom, q.zRight);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(q.right, q.top, q.zRight);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(q.left, q.top, q.zLeft);
        }
    }
    glEnd();
}

static void drawPictureQuadsInstanced(const PictureAnimation& a)
{
    shaderLoader.use(pictureQuadProgram);
    const int* u = pictureQuadUniforms.of(pictureQuadProgram);
    glUniform1f(u[PICTURE_DRIFT_X], a.driftX);
    glUniform1f(u[PICTURE_DRIFT_Y], a.driftY);
    glUniform1f(u[PICTURE_PUSH], a.push);
    glUniform1f(u[PICTURE_BRIGHTNESS], a.brightness);
    glUniform1f(u[PICTURE_MAP_BLEND], a.mapBlend);
    // Truncated to int as shiftedPictureColumn truncates it, so both paths shift by the same whole
    // number of columns.
    glUniform1i(u[PICTURE_COLUMN_SHIFT], static_cast<int>(a.columnShift));
    for (int i = 0; i < PICTURE_IMAGE_COUNT; ++i) {
        glActiveTexture(GL_TEXTURE0 + PICTURE_FIRST_DATA_UNIT + i);
        glBindTexture(GL_TEXTURE_2D, pictureDataTextures[i]);
    }
    // Back to unit 0 so texture binds after the draw land on the unit "colorMap" reads.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(pictureCornerArray);
    glDrawArraysInstanced(GL_QUADS, 0, QUAD_CORNERS, PICTURE_PIXEL_COUNT);
    glBindVertexArray(0);
    shaderLoader.unuse();
}

void drawPictureQuads(const PictureAnimation& a)
{
    // The check protects the immediate path: with an array missing, initPictureScene made no
    // program, so pictureQuadProgram is 0 and the loop would read the null array.
    for (int i = 0; i < PICTURE_IMAGE_COUNT; ++i)
        if (!picturePixels[i])
            return;
    if (pictureQuadProgram)
        drawPictureQuadsInstanced(a);
    else
        drawPictureQuadsImmediate(a);
}

// Re-arms the two-second hold, so each entry to the scene starts with the still frame again.
void enterPictureScene()
{
    pictureHoldDone = false;
}

void drawPictureScene()
{
    applyLightPreset(PICTURE_LIGHT_PRESET);

    glLoadIdentity();
    gluPerspective(35.0, FRAME_ASPECT, FRAME_NEAR_PLANE, 1.0);
    mainCamera.set(1.0312f, 0.7703f, 6.3657f, 0.9001f, 0.5483f, 2.8327f, 0.0f, 1.0f, 0.0f);
    mainCamera.applyLookAt();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pictureTextures[WHITE_PIXEL_SLOT]);
    // Culling is off only for the quads and switched back on after them, so the scene leaves
    // GL_CULL_FACE enabled.
    glDisable(GL_CULL_FACE);
    shaderLoader.unuse();

    PictureAnimation a = pictureHoldAnimation();
    bool holding = false;
    // The first frame past two seconds restarts sceneStartMs and animates in that same frame, so
    // from then on every tween reads the restarted clock and the animation begins where the hold
    // ends.
    if (!pictureHoldDone) {
        const double seconds = static_cast<double>(clockNowMs() - sceneStartMs) / 1000.0;
        if (seconds < HOLD_SECONDS) {
            holding = true;
        } else {
            sceneStartMs = clockNowMs();
            pictureHoldDone = true;
        }
    }
    if (!holding)
        a = pictureAnimationNow();

    // Rotated about y after the look-at, by up to 55 degrees once turn reaches its clamp.
    glRotatef(-a.turn, 0.0f, 1.0f, 0.0f);
    drawPictureQuads(a);
    glEnable(GL_CULL_FACE);
}

// Before the hold ends sceneStartMs is still the scene's start, so the tween would already have
// advanced; forcing w to 0 keeps the camera at key 0 until the restart.
void blendPictureCamera()
{
    float w = 0.0f;
    tween(static_cast<double>(sceneStartMs), 0.0, 1.0, TWEEN_CLAMP, static_cast<double>(1.0f / 450.0f), &w);
    w = std::min(w, 1.0f);
    if (!pictureHoldDone)
        w = 0.0f;
    pictureCameraBlend = w;
    const CameraKey& k0 = pictureCameraKeys[0];
    const CameraKey& k1 = pictureCameraKeys[1];
    // pathCamera gets eye, centre and up as three triples; at w 0.5 the eye x is 0.5 x 1.7405 +
    // 0.5 x 5.7812, about 3.761, and up stays (0, 1, 0) because both keys share it.
    for (int i = 0; i < 3; ++i) {
        pathCamera[i] = (1.0f - w) * k0.eye[i] + w * k1.eye[i];
        pathCamera[3 + i] = (1.0f - w) * k0.centre[i] + w * k1.centre[i];
        pathCamera[6 + i] = (1.0f - w) * k0.up[i] + w * k1.up[i];
    }
}

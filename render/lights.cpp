/*
 * Keeps one table of LIGHT_COUNT lights (colours, positions, orbit parameters, flags and flat
 * per-component copies) and fills it from numbered presets, each of which reseeds the CRT
 * generator so its draws repeat on every run. uploadLights is the hand-off: it mirrors the table
 * into as many fixed-function GL lights as the context allows, ages flash lights, then copies each
 * enabled light's components into the flat arrays that uploadLightUniforms and
 * uploadLightSwitchUniforms send to a program. Flash lights take the highest free slot and fade
 * out over two seconds. The rest steps orbits, saves and restores positions, draws a sphere per
 * enabled light and transforms points by 4x4 matrices.
 */
#include "render/lights.h"

#include "core/clock.h"          // clockNowMs, tween: the flash-light fade
#include "gfx/obj_draw.h"        // objLightSwitches
#include "platform/crt_random.h"  // the presets' seeded draws
#include "platform/gl_api.h"
#include "render/program_uniforms.h" // the light arrays' locations

#include <cmath>
#include <cstring>

LightTable lightTable = {};

// The OBJ library's draws upload the switches of this table (it sits below the renderer and
// cannot name it).
[[maybe_unused]] static const bool objLightsLinked =
    (objLightSwitches = ObjLightSwitches{lightTable.enabledF, lightTable.invRadius, lightTable.mapSelect}, true);
// Created on first need by makeLightQuadric and kept for the rest of the run.
GLUquadric* lightQuadric = nullptr;
// Shininess given to the marker spheres' material; 0 unless something else sets it.
float markerShininess = 0.0f;

static constexpr float TWO_PI_F = 6.2831855f;
static constexpr float ORBIT_RADIUS_A = 70.0f;
static constexpr float LIGHT0_MAP_SELECT = 0.99609375f;  // 255/256
// Rows in FIXED_LIGHT_LAYOUT; they overwrite lights 0 to 7.
static constexpr int FIXED_LAYOUT_LIGHTS = 8;
// Flash-light placement: the hero's view scales and the game's vertical pull towards 450, with
// the single-precision divisor one step below 450.
static constexpr float FLASH_VIEW_SCALE_X = 5.6f;
static constexpr float FLASH_VIEW_SCALE_Y = 3.0f;
static constexpr float FLASH_PULL_DIVISOR = 449.99997f;
// Depth of every flash light, the same whatever the object's position.
static constexpr float FLASH_LIGHT_Z = 0.75f;
// The fade ends when the tween value reaches 3, the point where the radius 3 - v reaches 0.
static constexpr double FLASH_FADE_END = 3.0;
static constexpr double FLASH_FADE_SPEED = 0.025;  // per 60 Hz frame: 3 after 2 seconds

// r % n as a float after a division and an offset, computed in double and stored once.
static float drawScaled(int n, double divisor, double offset)
{
    // The remainder goes through double before the single rounding to float; for example n 3000,
    // divisor 50000, offset 0.005 and a remainder of 1500 give 1500 / 50000 + 0.005 = 0.035.
    return static_cast<float>(static_cast<double>(crtRand() % n) / divisor + offset);
}

// Writes any four floats, so setPosition reuses it for x, y, z, w.
static void setColour(float colour[4], float r, float g, float b, float a)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

// Three draws into R, G, B in that order (one statement each: the order is part of the preset);
// alpha 1. All three share one divisor of 1000.
static void drawColour(float colour[4], int nR, double offR, int nG, double offG, int nB, double offB)
{
    // With n 200 and offset 0.1, a remainder of 37 gives a channel of 0.137.
    colour[0] = drawScaled(nR, 1000.0, offR);
    colour[1] = drawScaled(nG, 1000.0, offG);
    colour[2] = drawScaled(nB, 1000.0, offB);
    colour[3] = 1.0f;
}

// In fixed-function GL, w 0 makes the light directional and w 1 positional; the presets choose
// between them through this argument.
static void setPosition(int light, float x, float y, float z, float w)
{
    setColour(lightTable.position[light], x, y, z, w);
}

static void setWhite(int light)
{
    setColour(lightTable.ambient[light], 1.0f, 1.0f, 1.0f, 1.0f);
    setColour(lightTable.diffuse[light], 1.0f, 1.0f, 1.0f, 1.0f);
    setColour(lightTable.specular[light], 1.0f, 1.0f, 1.0f, 1.0f);
}

// Five draws: phase, speed, then the three axis offsets.
static void drawOrbit(int light)
{
    // A remainder of 123 gives a phase of 12.3; the speed lies between 0.005 and 0.005 + 2999 /
    // 50000 per step.
    lightTable.orbitPhase[light] = drawScaled(1000, 10.0, 0.0);
    lightTable.orbitSpeed[light] = drawScaled(3000, 50000.0, 0.005);
    for (int k = 0; k < 3; ++k)
        lightTable.orbitOffset[light][k] = drawScaled(12000, 1000.0, 0.0);
}

// Ten draws: light-map select, then ambient, diffuse and specular R, G, B.
static void drawColoursA(int light)
{
    // Multiples of 1/256; a remainder of 255 gives the same value light 0 uses.
    lightTable.mapSelect[light] = static_cast<float>(crtRand() % 256) / 256.0f;
    drawColour(lightTable.ambient[light], 200, 0.1, 200, 0.1, 200, 0.3);
    drawColour(lightTable.diffuse[light], 300, 0.2, 300, 0.1, 300, 0.4);
    drawColour(lightTable.specular[light], 300, 0.6, 300, 0.6, 300, 0.7);
}

// Drawing the markers is the quadric's only use, so one serves the whole run.
static void makeLightQuadric()
{
    // Idempotent, so every preset and drawLightMarkers can call it without creating a second
    // quadric.
    if (lightQuadric)
        return;
    lightQuadric = gluNewQuadric();
    // On failure the pointer stays null, the next call tries again, and drawLightMarkers draws
    // nothing.
    if (!lightQuadric)
        return;
    gluQuadricNormals(lightQuadric, GLU_SMOOTH);
    gluQuadricTexture(lightQuadric, GL_FALSE);
}

static void advanceOrbitPhase(int light)
{
    // One subtraction per step: 6.25 + 0.05 = 6.30 wraps to about 0.0168.
    lightTable.orbitPhase[light] += lightTable.orbitSpeed[light];
    if (lightTable.orbitPhase[light] > TWO_PI_F)
        lightTable.orbitPhase[light] -= TWO_PI_F;
}

// Each axis is radius * sin(phase + that axis's offset), so with radius 70 every coordinate stays
// within -70 to 70; w 0 keeps the light directional.
static void stepOrbit(int light, float radius)
{
    advanceOrbitPhase(light);
    float p[3];
    for (int k = 0; k < 3; ++k) {
        float angle = lightTable.orbitPhase[light] + lightTable.orbitOffset[light][k];
        p[k] = static_cast<float>(radius * std::sin(static_cast<double>(angle)));
    }
    setPosition(light, p[0], p[1], p[2], 0.0f);
}

// Makes no draws from the generator, so callers can run it before seeding without moving the
// seeded sequence; light 0 ends directional and enabled.
void setLight0Defaults()
{
    lightTable.mapSelect[0] = LIGHT0_MAP_SELECT;
    setColour(lightTable.ambient[0], 0.1f, 0.1f, 0.3f, 1.0f);
    setColour(lightTable.diffuse[0], 0.6f, 0.6f, 0.6f, 1.0f);
    setColour(lightTable.specular[0], 0.8f, 0.8f, 0.8f, 1.0f);
    setPosition(0, 6.0f, -1.0f, -20.0f, 0.0f);
    lightTable.invRadius[0] = 10.73f;
    lightTable.orbitPhase[0] = 0.0f;
    lightTable.orbitSpeed[0] = 0.1f;
    for (int k = 0; k < 3; ++k)
        lightTable.orbitOffset[0][k] = 0.0f;
    lightTable.enabled[0] = 1;
}

// Starts from the current defaults and overrides only diffuse, specular, position and inverse
// radius.
void setLight0DefaultsOld()
{
    setLight0Defaults();
    setColour(lightTable.diffuse[0], 0.9f, 0.9f, 0.9f, 1.0f);
    setColour(lightTable.specular[0], 1.0f, 1.0f, 1.0f, 1.0f);
    setPosition(0, -7.0f, 7.0f, -2.0f, 0.0f);
    lightTable.invRadius[0] = 20.73f;
}

void presetSingleWhiteLight()
{
    // Seeding makes the orbit draws below the same on every call.
    crtSrand(2071191);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        lightTable.mapSelect[i] = 0.0f;
        setWhite(i);
        setPosition(i, 0.0f, 0.0f, -2.0f, 0.0f);
        lightTable.invRadius[i] = 0.03f;
        // Orbits are drawn for every light, enabled or not: five draws each.
        drawOrbit(i);
        lightTable.enabled[i] = 1;
    }
    // Only light 0 stays on.
    for (int i = 1; i < LIGHT_COUNT; ++i)
        lightTable.enabled[i] = 0;
    uploadLights();
    makeLightQuadric();
}

// Preset 3 up to its upload.
static void buildOrbitLights()
{
    // Light 0 takes fixed values; lights from 1 up each take sixteen seeded draws: ten for
    // colours, one discarded so the later draws keep their place in the sequence, and five for the
    // orbit.
    setLight0Defaults();
    crtSrand(2071);
    for (int i = 1; i < LIGHT_COUNT; ++i) {
        drawColoursA(i);
        setPosition(i, 7.0f, 7.0f, 7.0f, 0.0f);
        lightTable.invRadius[i] = 0.005f;
        (void)crtRand();
        drawOrbit(i);
        lightTable.enabled[i] = 1;
    }
    makeLightQuadric();
    // One step with radius 70 places the lights; the quadric already exists, so markers can be
    // drawn right away.
    for (int i = 1; i < LIGHT_COUNT; ++i)
        stepOrbit(i, ORBIT_RADIUS_A);
}

void presetOrbitLightsA()
{
    buildOrbitLights();
    uploadLights();
}

void presetOrbitLightsB()
{
    // Builds the same table as preset 3 but leaves it unsent; GL and the uniform copies change
    // only at the next uploadLights.
    buildOrbitLights();
}

enum RandomLightColours { RANDOM_COLOURS_BLUE, RANDOM_COLOURS_WHITE };

// Presets 5, 6 and 66: light 0 directional, lights 1..13 positional and scattered.
static void buildRandomLights(unsigned seed, RandomLightColours colours)
{
    // Light 0 is fixed before seeding; the seed and the colour family then decide lights 1 to 13.
    setLight0Defaults();
    crtSrand(seed);
    for (int i = 1; i < LIGHT_COUNT; ++i) {
        lightTable.mapSelect[i] = static_cast<float>(crtRand() % 256) / 256.0f;
        drawColour(lightTable.ambient[i], 200, 0.1, 200, 0.1, 200, 0.3);
        if (colours == RANDOM_COLOURS_BLUE) {
            drawColour(lightTable.diffuse[i], 300, 0.0, 300, 0.2, 300, 0.9);
            drawColour(lightTable.specular[i], 300, 0.75, 300, 0.85, 300, 0.9);
        } else {
            drawColour(lightTable.diffuse[i], 200, 0.9, 200, 0.8, 200, 0.9);
            drawColour(lightTable.specular[i], 200, 0.9, 200, 0.8, 100, 1.0);
        }
        setPosition(i, 7.0f, 7.0f, 7.0f, 0.0f);
        lightTable.invRadius[i] = 0.005f;
        (void)crtRand();
        drawOrbit(i);
        lightTable.enabled[i] = 1;
    }
    // A second pass, so the positions come from draws after every light's colour and orbit draws;
    // w 1 makes these lights positional, and startPosition keeps the placed point.
    for (int i = 1; i < LIGHT_COUNT; ++i) {
        float x = static_cast<float>(90 - crtRand() % 180);
        float y = static_cast<float>(90 - crtRand() % 180);
        float z = static_cast<float>(55 - crtRand() % 180);
        setPosition(i, x, y, z, 1.0f);
        std::memcpy(lightTable.startPosition[i], lightTable.position[i], sizeof lightTable.position[i]);
    }
    uploadLights();
}

void presetRandomLightsA()
{
    buildRandomLights(2072, RANDOM_COLOURS_BLUE);
}

void presetRandomLightsB()
{
    buildRandomLights(2072, RANDOM_COLOURS_WHITE);
}

// Same colours family as preset 6; only the seed differs, so every drawn value changes.
void presetRandomLightsC()
{
    buildRandomLights(2073, RANDOM_COLOURS_WHITE);
}

void presetTwoLights()
{
    // Light 0 is filled after the loop, so its five orbit draws come after those of every other
    // light.
    crtSrand(2071191);
    for (int i = 1; i < LIGHT_COUNT; ++i) {
        lightTable.mapSelect[i] = 0.0f;
        setWhite(i);
        setPosition(i, -23.0f, 4.0f, -1.0f, 0.0f);
        lightTable.invRadius[i] = 0.0001f;
        drawOrbit(i);
        lightTable.enabled[i] = 1;
    }
    lightTable.mapSelect[0] = 0.0f;
    setColour(lightTable.ambient[0], 1.0f, 1.0f, 1.0f, 1.0f);
    setColour(lightTable.diffuse[0], 0.1f, 0.3f, 1.0f, 1.0f);
    setColour(lightTable.specular[0], 0.1f, 0.3f, 1.0f, 1.0f);
    setPosition(0, 0.0f, 7.0f, -27.0f, 0.0f);
    lightTable.invRadius[0] = 0.01f;
    drawOrbit(0);
    lightTable.enabled[0] = 1;
    // Leaves lights 0 and 1 on: a blue-diffuse light 0 and a white light 1.
    for (int i = 2; i < LIGHT_COUNT; ++i)
        lightTable.enabled[i] = 0;
    uploadLights();
    makeLightQuadric();
}

// Every light is built and drawn for, then only light 0 is switched on.
void presetTopWhiteLight()
{
    crtSrand(2071);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        lightTable.mapSelect[i] = 0.0f;
        setWhite(i);
        setPosition(i, 1.0f, 10.0f, 1.0f, 0.0f);
        lightTable.invRadius[i] = 0.005f;
        drawOrbit(i);
        lightTable.enabled[i] = 0;
    }
    lightTable.enabled[0] = 1;
    uploadLights();
}

// Advances every phase, but each position comes from three fresh draws offset by 150 (a remainder
// of 0 gives 150), with w 0.
void stepLightOrbits()
{
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        advanceOrbitPhase(i);
        float x = static_cast<float>(150 + crtRand() % 500);
        float y = static_cast<float>(150 + crtRand() % 500);
        float z = static_cast<float>(150 + crtRand() % 500);
        setPosition(i, x, y, z, 0.0f);
    }
}

// Three components each; the fourth of every light's vector is left as it was.
struct FixedLightEntry {
    float position[3];
    float ambient[3];
    float diffuse[3];
    float specular[3];
};

static const FixedLightEntry FIXED_LIGHT_LAYOUT[FIXED_LAYOUT_LIGHTS] = {
    {{355, 599, 535}, {0.291f, 0.241f, 0.42f}, {0.299f, 0.397f, 0.669f}, {0.722f, 0.805f, 0.709f}},
    {{155, 354, 503}, {0.25f, 0.209f, 0.318f}, {0.275f, 0.366f, 0.434f}, {0.802f, 0.702f, 0.879f}},
    {{625, 174, 625}, {0.117f, 0.165f, 0.484f}, {0.449f, 0.103f, 0.526f}, {0.747f, 0.674f, 0.955f}},
    {{460, 632, 360}, {0.104f, 0.134f, 0.318f}, {0.2f, 0.207f, 0.482f}, {0.659f, 0.672f, 0.919f}},
    {{185, 545, 570}, {0.25f, 0.134f, 0.326f}, {0.498f, 0.39f, 0.417f}, {0.859f, 0.706f, 0.881f}},
    {{413, 283, 433}, {0.11f, 0.214f, 0.476f}, {0.33f, 0.295f, 0.564f}, {0.773f, 0.717f, 0.968f}},
    {{286, 252, 266}, {0.248f, 0.242f, 0.473f}, {0.431f, 0.215f, 0.4f}, {0.707f, 0.715f, 0.8f}},
    {{554, 173, 515}, {0.217f, 0.299f, 0.369f}, {0.423f, 0.284f, 0.542f}, {0.832f, 0.871f, 0.741f}},
};

// Only x, y, z and R, G, B are written: the fourth components keep their values.
void setFixedLightLayout()
{
    for (int i = 0; i < FIXED_LAYOUT_LIGHTS; ++i) {
        const FixedLightEntry& e = FIXED_LIGHT_LAYOUT[i];
        for (int k = 0; k < 3; ++k) {
            lightTable.position[i][k] = e.position[k];
            // The spot direction is zeroed for these lights.
            lightTable.spotDirection[i][k] = 0.0f;
            lightTable.ambient[i][k] = e.ambient[k];
            lightTable.diffuse[i][k] = e.diffuse[k];
            lightTable.specular[i][k] = e.specular[k];
        }
    }
    uploadLights();
}

// Colours and orbits first, then random positions from stepLightOrbits, every x pushed 5000
// further, and finally lights 0 to 7 overwritten by the fixed layout; only those eight are
// switched on.
void presetRandomOrbitLights()
{
    crtSrand(20710);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        drawColoursA(i);
        setPosition(i, 7.0f, 7.0f, 7.0f, 0.0f);
        lightTable.invRadius[i] = 0.000001f;
        drawOrbit(i);
        lightTable.enabled[i] = 0;
    }
    stepLightOrbits();
    for (int i = 0; i < LIGHT_COUNT; ++i)
        lightTable.position[i][0] -= 5000.0f;
    setFixedLightLayout();
    for (int i = 0; i < FIXED_LAYOUT_LIGHTS; ++i)
        lightTable.enabled[i] = 1;
    uploadLights();
    makeLightQuadric();
}

// Numbers not listed do nothing; 66 selects the third scatter preset.
void applyLightPreset(int number)
{
    switch (number) {
    case 1: presetSingleWhiteLight(); break;
    case 2:
        crtSrand(20710);
        presetRandomOrbitLights();
        break;
    case 3: presetOrbitLightsA(); break;
    case 4: presetOrbitLightsB(); break;
    case 5: presetRandomLightsA(); break;
    case 6: presetRandomLightsB(); break;
    case 66: presetRandomLightsC(); break;
    case 10: presetTwoLights(); break;
    case 11: presetTopWhiteLight(); break;
    default: break;
    }
}

// GL implementations offer as few as 8 fixed-function lights and reject higher light names
// with an error other code would then read as its own; the uniform copies carry all 14.
static int fixedFunctionLightCount()
{
    // With a limit of 8, lights 0 to 7 get GL lights and the rest live only in the uniform copies.
    const int maxLights = glFixedLightLimit();
    return maxLights < LIGHT_COUNT ? maxLights : LIGHT_COUNT;
}

// The table work (enabled floats, flash fade, copies) runs with or without a context, so the
// game's world logic runs in tests without GL.
void uploadLights()
{
    int glLights = fixedFunctionLightCount();  // 0 without a context
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        // Written before the fade so the fixed-function pass and the copies agree on which lights
        // are on.
        lightTable.enabledF[i] = lightTable.enabled[i] ? 1.0f : 0.0f;
        if (i >= glLights)
            continue;
        GLenum light = GL_LIGHT0 + i;
        // Disabled first so a light switched off in the table also goes off in GL.
        glDisable(light);
        if (!lightTable.enabled[i])
            continue;
        glEnable(light);
        glLightfv(light, GL_POSITION, lightTable.position[i]);
        glLightfv(light, GL_SPOT_DIRECTION, lightTable.spotDirection[i]);
        glLightfv(light, GL_AMBIENT, lightTable.ambient[i]);
        glLightfv(light, GL_DIFFUSE, lightTable.diffuse[i]);
        glLightfv(light, GL_SPECULAR, lightTable.specular[i]);
        // Attenuation is the same for every light; a cutoff of 180 means no spot cone.
        glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(light, GL_LINEAR_ATTENUATION, 0.1f);
        glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
        glLightf(light, GL_SPOT_EXPONENT, 0.0f);
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    }

    // Runs after the fixed-function pass: a flash that ends here stays lit in GL until the next
    // upload, but the second loop already writes its switch as 0.
    fadeFlashLights();

    for (int i = 0; i < LIGHT_COUNT; ++i) {
        lightTable.enabledF[i] = lightTable.enabled[i] ? 1.0f : 0.0f;
        // Disabled lights keep their last copied values; their enabled float of 0 is what turns
        // them off in the shader.
        if (!lightTable.enabled[i])
            continue;
        lightTable.posX[i] = lightTable.position[i][0];
        lightTable.posY[i] = lightTable.position[i][1];
        lightTable.posZ[i] = lightTable.position[i][2];
        lightTable.ambR[i] = lightTable.ambient[i][0];
        lightTable.ambG[i] = lightTable.ambient[i][1];
        lightTable.ambB[i] = lightTable.ambient[i][2];
        lightTable.diffR[i] = lightTable.diffuse[i][0];
        lightTable.diffG[i] = lightTable.diffuse[i][1];
        lightTable.diffB[i] = lightTable.diffuse[i][2];
        lightTable.specR[i] = lightTable.specular[i][0];
        lightTable.specG[i] = lightTable.specular[i][1];
        lightTable.specB[i] = lightTable.specular[i][2];
    }
}

// The radius 3 - v shrinks from 3 to 0 over two seconds; the slot is free again once it is 0.
void fadeFlashLights()
{
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        // Only flashes still both active and on are aged.
        if (!lightTable.flashActive[i] || !lightTable.enabled[i])
            continue;
        float v = 0.0f;
        // The tween runs from 0 to 3 from the flash's start time, clamped, so v never passes 3.
        tween(lightTable.flashStartMs[i], 0.0, FLASH_FADE_END, TWEEN_CLAMP, FLASH_FADE_SPEED, &v);
        if (v >= FLASH_FADE_END) {
            lightTable.enabled[i] = 0;
            lightTable.flashActive[i] = 0;
        } else {
            // At v 0 the inverse radius is 1/3; at v 1.5 it is 1/1.5, about 0.667, and it grows as
            // v nears 3.
            lightTable.invRadius[i] = 1.0f / (3.0f - v);
        }
    }
}

int spawnFlashLightAt(float objectX, float objectY, float objectHeight, float cameraX, float cameraY)
{
    int slot = -1;
    // Searches from the highest slot down for one not exactly 1, so flashes fill the top slots
    // first; with every slot on, no light is replaced and -1 is returned.
    for (int i = LIGHT_COUNT - 1; i >= 0; --i) {
        if (lightTable.enabled[i] != 1) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return -1;

    lightTable.mapSelect[slot] = LIGHT0_MAP_SELECT;
    setColour(lightTable.ambient[slot], 0.0f, 1.0f, 1.0f, 1.0f);
    setColour(lightTable.diffuse[slot], 0.0f, 1.0f, 1.0f, 1.0f);
    setColour(lightTable.specular[slot], 0.0f, 1.0f, 1.0f, 1.0f);

    // cy is the object's vertical centre relative to the camera; t pulls it towards 450, so cy 450
    // gives t 0 and cy 0 gives t just over 20.
    float cy = objectY + objectHeight / 2 - cameraY;
    float t = (450 - cy) * 20 / FLASH_PULL_DIVISOR;
    // An object at objectX + 55 - cameraX = 990 lands at x 0.
    float x = (objectX + 55 - cameraX - 990) / 1000 * 2048 * FLASH_VIEW_SCALE_X / 1980;
    float y = (cy + t - 540) / 1000 * 2048 * FLASH_VIEW_SCALE_Y / 1080;
    setPosition(slot, x, y, FLASH_LIGHT_Z, 0.0f);

    lightTable.enabled[slot] = 1;
    lightTable.flashActive[slot] = 1;
    // The fade measures from this time.
    lightTable.flashStartMs[slot] = static_cast<double>(clockNowMs());
    // Uploaded at once so GL and the uniforms see the new light with its first fade step.
    uploadLights();
    return slot;
}

// The particle module fills this in with its lens-glow set-up (initBurstLens) once it exists.
static void initLightGlowBurstLens()
{
    // Declared at block scope so this file needs no header from the particle module.
    void initBurstLens();  // render/particles.h
    initBurstLens();
}

void initLightGlowParticles()
{
    initLightGlowBurstLens();
}

static const float* lightUniformArray(int which)
{
    const LightTable& t = lightTable;
    // Rebuilt on each call; the order must match the locations in programUniforms(...).lights, and
    // its leading LIGHT_SWITCH_UNIFORM_COUNT entries are what uploadLightSwitchUniforms sends.
    const float* const arrays[LIGHT_UNIFORM_ARRAY_COUNT] = {
        t.enabledF, t.invRadius, t.mapSelect, t.posX,  t.posY,  t.posZ,  t.ambR,  t.ambG,
        t.ambB,     t.diffR,     t.diffG,     t.diffB, t.specR, t.specG, t.specB,
    };
    return arrays[which];
}

static void uploadLightArrays(unsigned program, int arrayCount)
{
    // Program 0 has no uniforms to set.
    if (program == 0)
        return;
    const int* locations = programUniforms(program).lights;
    for (int k = 0; k < arrayCount; ++k)
        if (locations[k] >= 0)
            glProgramUniform1fv(program, locations[k], LIGHT_COUNT, lightUniformArray(k));
}

void uploadLightSwitchUniforms(unsigned program)
{
    uploadLightArrays(program, LIGHT_SWITCH_UNIFORM_COUNT);
}

void uploadLightUniforms(unsigned program)
{
    uploadLightArrays(program, LIGHT_UNIFORM_ARRAY_COUNT);
}

void drawLightMarkers()
{
    makeLightQuadric();
    if (!lightQuadric)
        return;
    static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Lighting is switched off so the spheres show in flat white.
    glDisable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, markerShininess);
    glPushMatrix();
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        if (!lightTable.enabled[i])
            continue;
        // The current matrix is reset before each translation, so the sphere sits at the light's
        // coordinates under an identity matrix; the push and pop restore the caller's matrix.
        glLoadIdentity();
        glTranslatef(lightTable.position[i][0], lightTable.position[i][1], lightTable.position[i][2]);
        // Program 0 each time so the sphere goes through the fixed-function path, with texturing
        // off only while it is drawn.
        glUseProgram(0);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        gluSphere(lightQuadric, 0.15, 16, 8);
        glEnable(GL_TEXTURE_2D);
    }
    glPopMatrix();
}

void saveLightPositions()
{
    // Copies the whole position array, every light's four components at once.
    std::memcpy(lightTable.savedPosition, lightTable.position, sizeof lightTable.position);
}

void restoreLightPositions()
{
    std::memcpy(lightTable.position, lightTable.savedPosition, sizeof lightTable.position);
    // Restored positions reach GL and the uniforms only through this upload.
    uploadLights();
}

void transformPointByMatrixA(const float matrix[16], float point[4])
{
    // The input w is taken as 1, so translation always applies.
    float p[4] = {point[0], point[1], point[2], 1.0f};
    // Column-major, as GL stores matrices: a translation in elements 12 to 14 is added to the
    // point.
    for (int i = 0; i < 3; ++i)
        point[i] = matrix[i] * p[0] + matrix[4 + i] * p[1] + matrix[8 + i] * p[2] + matrix[12 + i] * p[3];
    point[3] = 1.0f;
}

void transformPointByMatrixB(const float matrix[16], float point[4])
{
    float p[4] = {point[0], point[1], point[2], 1.0f};
    // Row-major: element i is the dot product of row i (elements 4i to 4i + 3) with the point.
    for (int i = 0; i < 3; ++i)
        point[i] = dot4(matrix + 4 * i, p);
    point[3] = 1.0f;
}

void transformLightPosition(const float matrix[16], int index)
{
    // Indices outside the table are ignored.
    if (index < 0 || index >= LIGHT_COUNT)
        return;
    float p[4] = {lightTable.position[index][0], lightTable.position[index][1], lightTable.position[index][2],
                  1.0f};
    transformPointByMatrixA(matrix, p);
    // The transformed point is stored with w 0, so the light becomes directional.
    setPosition(index, p[0], p[1], p[2], 0.0f);
}

float dot4(const float a[4], const float b[4])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void matrixRowsDotPoint(float out[4], const float rows[16], const float point[4])
{
    // out must not be point: later rows would read components already overwritten.
    for (int i = 0; i < 4; ++i)
        out[i] = dot4(rows + 4 * i, point);
}

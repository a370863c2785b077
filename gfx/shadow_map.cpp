// The shadow target, its programs and the on-screen view of the shadow map.
#include "gfx/shadow_map.h"

#include "core/data_files.h"
#include "gfx/render_targets.h"
#include "gfx/shaders.h"
#include "gfx/textures.h"
#include "platform/gl_api.h"

#include <SDL.h>  // SDL_GL_GetCurrentContext: the programs belong to one context
#include <cmath>
#include <cstdio>

// Zeroed at start; createShadowTarget fills in its framebuffer, colour texture, depth renderbuffer
// and draw-buffer list.
ShadowMap shadowTarget = {};
// Both matrices start as the 4 x 4 identity (ones at indices 0, 5, 10 and 15), so reading one
// before any other value is stored gives an unchanged transform.
float depthMVP[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float depthBiasMVP[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float lightVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// setLightTransform reads only entries 1, 2 and 3 of these angles, in radians.
float lightAnimationAngles[LIGHT_ANIMATION_ANGLE_COUNT] = {};

uint32_t passthroughProgram = 0;
uint32_t dofBlurProgram = 0;
uint32_t nukeFxProgram = 0;
uint32_t viewMixProgram = 0;

// Each table's names follow the order of its entries; reordering a name changes which entry gets
// which uniform location.
static const char* const DOF_BLUR_UNIFORM_NAMES[DOF_BLUR_UNIFORM_COUNT] = {"depthMap", "colorMap", "blurintensity"};
static const char* const NUKE_FX_UNIFORM_NAMES[NUKE_FX_UNIFORM_COUNT] = {"nukecircleMap", "colorMap", "xc", "yc"};
static const char* const VIEW_MIX_UNIFORM_NAMES[VIEW_MIX_UNIFORM_COUNT] = {"colorMap2", "colorMap", "xc"};
ColorMapUniforms passthroughUniforms(COLOR_MAP_UNIFORM_NAMES);
UniformTable<DOF_BLUR_UNIFORM_COUNT> dofBlurUniforms(DOF_BLUR_UNIFORM_NAMES);
UniformTable<NUKE_FX_UNIFORM_COUNT> nukeFxUniforms(NUKE_FX_UNIFORM_NAMES);
UniformTable<VIEW_MIX_UNIFORM_COUNT> viewMixUniforms(VIEW_MIX_UNIFORM_NAMES);
uint32_t dofBlur1Program = 0;
uint32_t shadowDepthProgram = 0;
uint32_t shadowLitProgram = 0;
uint32_t shadowFogProgram = 0;
uint32_t shadowSpecularProgram = 0;
uint32_t dofBlurIntensityTexture = 0;

// Writes the nine fixed lines to the debug log; both paths of initShadowPrograms end with it.
static void debugShadowProgress()
{
    static const char* const PROGRESS_TEXTS[] = {"f1\n", "f2\n", "f3\n", "f4\n", "f5\n",
                                                 "f6\n", "f7\n", "f8\n", "f9\n"};
    for (const char* text : PROGRESS_TEXTS)
        debugLog("%s", text);
}

// The shadow-map view: the right-hand 1080 x 1080 square of the frame.
static const float TILT_ANGLE_DEGREES = 270.0f;

// Builds a SHADOW_MAP_SIZE square target and leaves its framebuffer bound. An incomplete target is
// only printed, never returned as a failure. initShadowPrograms calls this on every run, so each
// call generates a new framebuffer, texture and renderbuffer.
void createShadowTarget()
{
    glGenFramebuffers(1, &shadowTarget.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
    glGenTextures(1, &shadowTarget.colorTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTarget.colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenRenderbuffers(1, &shadowTarget.depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, shadowTarget.depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, shadowTarget.depthRenderbuffer);

    // Level 0 of the colour texture becomes attachment 0.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, shadowTarget.colorTexture, 0);
    // The list is kept in the struct; glDrawBuffers sends fragment output 0 to attachment 0.
    shadowTarget.drawBuffers[0] = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, shadowTarget.drawBuffers);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::printf("can't create framebuffer for render to texture");
    std::printf("shmap init %d, %d\n", static_cast<int>(shadowTarget.framebuffer),
                static_cast<int>(shadowTarget.colorTexture));
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        std::puts("shadow mapping buffer created");
    else
        std::puts("shadow mapping buffer not created");
}

// Clears colour to white and depth to 1.0, the far value, so texels that no draw reaches read as
// farthest. The viewport is set to match the map's size.
void beginShadowTargetPass()
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
}

// The context the nine programs were built in. A second initShadowPrograms there (the tests,
// the benches; the show calls it once) keeps them instead of building them again: the model
// draws keep uniform locations and model builds by program id, and GL may hand the ids of
// released programs to new ones.
static SDL_GLContext shadowProgramsContext = nullptr;

// A single program still at 0, for example from a failed build, or a different current context
// makes this false, and initShadowPrograms then rebuilds all nine.
static bool shadowProgramsBuilt()
{
    const uint32_t programs[] = {passthroughProgram, dofBlurProgram,     nukeFxProgram,
                                 viewMixProgram,     dofBlur1Program,    shadowDepthProgram,
                                 shadowLitProgram,   shadowFogProgram,   shadowSpecularProgram};
    for (uint32_t program : programs)
        if (program == 0)
            return false;
    return shadowProgramsContext && shadowProgramsContext == SDL_GL_GetCurrentContext();
}

void initShadowPrograms()
{
    createShadowTarget();
    // The kept path binds the same program the build path leaves in use. It calls glUseProgram
    // directly, so currentShaderProgram is not updated.
    if (shadowProgramsBuilt()) {
        glUseProgram(shadowDepthProgram);
        debugShadowProgress();
        return;
    }
    // The context is stored before the loads. If a build fails, the zero check still forces the
    // rebuild next time.
    shadowProgramsContext = SDL_GL_GetCurrentContext();
    passthroughProgram = shaderLoader.load("passthroughvertexshader.vert", "passthroughfragmentshader.frag");
    dofBlurProgram = shaderLoader.load("passthroughvertexshader.vert", "dofblur.frag");
    nukeFxProgram = shaderLoader.load("passthroughvertexshader.vert", "nukefx.frag");
    viewMixProgram = shaderLoader.load("passthroughvertexshader.vert", "viewmix.frag");
    passthroughUniforms.lookUp(passthroughProgram);
    dofBlurUniforms.lookUp(dofBlurProgram);
    nukeFxUniforms.lookUp(nukeFxProgram);
    viewMixUniforms.lookUp(viewMixProgram);
    // tutorial2.vert, shmappass1.vert, shmappass2.vert and shmappass2fog.vert are model pass
    // sources, so each of these five loads also builds a family of smaller bone builds. The two
    // shmappass2fog loads get separate families, each with its own fragment shader.
    dofBlur1Program = shaderLoader.load("tutorial2.vert", "dofblur1.frag");
    dofBlurIntensityTexture = loadTexture("dofblurintensity.tga");
    shadowDepthProgram = shaderLoader.load("shmappass1.vert", "shmappass1.frag");
    glUseProgram(shadowDepthProgram);
    shadowLitProgram = shaderLoader.load("shmappass2.vert", "shmappass2.frag");
    shadowFogProgram = shaderLoader.load("shmappass2fog.vert", "shmappass2fog.frag");
    shadowSpecularProgram = shaderLoader.load("shmappass2fog.vert", "shmappass2specular.frag");
    debugShadowProgress();
}

// Replaces the current matrix with a translation to the light. With every angle at 0 it gives (0,
// 8, 0). x stays in -1..1, y in 5..11 and z in -7..7.
void setLightTransform()
{
    const double a = lightAnimationAngles[1];
    const double b = lightAnimationAngles[2];
    const double c = lightAnimationAngles[3];
    const float x = static_cast<float>(std::sin(c));
    const float y = static_cast<float>(3.0 * std::sin(a) + 8.0);
    const float z = static_cast<float>(7.0 * std::sin(b));
    glLoadIdentity();
    glTranslatef(x, y, z);
}

void setLightTransformTilted()
{
    setLightTransform();
    // The rotation comes after the translation, so it turns about the x axis at the light's
    // position; 270 degrees is the same as -90.
    glRotatef(TILT_ANGLE_DEGREES, 1.0f, 0.0f, 0.0f);
}

// The same rotation without the light offset.
void setTiltTransform()
{
    glLoadIdentity();
    glRotatef(TILT_ANGLE_DEGREES, 1.0f, 0.0f, 0.0f);
}

void setIdentityTransform()
{
    glLoadIdentity();
}

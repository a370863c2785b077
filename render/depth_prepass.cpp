#include "render/depth_prepass.h"

#include "gfx/model_record.h"    // Model
#include "gfx/shaders.h"         // shaderLoader
#include "gfx/textures.h"        // textureSets
#include "platform/gl_api.h"
#include "render/model_draw.h"   // submitModelVertices, drawModelTriangles

bool depthPrepassEnabled = true;

static uint32_t prepassProgram = 0;

void loadDepthPrepassProgram()
{
    prepassProgram = shaderLoader.load("shmappass2static.vert", "depth_only.frag");
}

bool modelColourMapOpaque(const Model& model)
{
    // No set means no texture on unit 0, which samples as opaque black.
    if (model.textureSet < 0 || model.textureSet >= textureSetCount)
        return true;
    const uint32_t texture = textureSets[model.textureSet].baseTexture;
    if (texture == 0)
        return true;
    // Asked of the texture by name: no binding to change and put back.
    GLint alphaBits = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    return alphaBits == 0;
}

static void setCapability(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void applyLitDrawState(const LitDrawState& state)
{
    setCapability(GL_DEPTH_TEST, state.depthTest);
    glDepthFunc(state.depthFunc);
    setCapability(GL_STENCIL_TEST, state.stencilTest);
    setCapability(GL_BLEND, state.blend);
    glBlendFunc(state.blendSrc, state.blendDst);
    glBlendEquation(state.blendEquation);
}

// Each fragment's colour replaces what lay under it.
static bool blendingReplaces(const LitDrawState& state, bool opaqueFragments)
{
    if (!state.blend)
        return true;
    return opaqueFragments && state.blendSrc == GL_SRC_ALPHA && state.blendDst == GL_ONE_MINUS_SRC_ALPHA &&
           state.blendEquation == GL_FUNC_ADD;
}

bool depthPrepassKeepsPicture(const LitDrawState& drawnWith, bool opaqueFragments)
{
    return depthPrepassEnabled && prepassProgram != 0 && drawnWith.depthTest && drawnWith.depthFunc == GL_LEQUAL &&
           !drawnWith.stencilTest && blendingReplaces(drawnWith, opaqueFragments);
}

// Colour writes off and the pre-pass program.
static void beginDepthOnlyDraws()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(prepassProgram);
}

static void endDepthOnlyDraws()
{
    glBindVertexArray(0);
    glUseProgram(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void beginDepthPrepass()
{
    beginDepthOnlyDraws();
    // The lit draws write depth whatever the mask was; so does their pre-pass.
    glDepthMask(GL_TRUE);
}

void drawModelDepthPrepass(Model& model)
{
    submitModelVertices(model, false);
    drawModelTriangles(model, false);
}

void endDepthPrepass()
{
    endDepthOnlyDraws();
    glDepthFunc(GL_EQUAL);
}

void endPrepassedDraws()
{
    glDepthFunc(GL_LEQUAL);
}

void beginCoverMark()
{
    beginDepthOnlyDraws();
    // Every pixel drawn is marked, whatever lies nearer; the depth buffer is left as it is.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void endCoverMark()
{
    endDepthOnlyDraws();
    glEnable(GL_DEPTH_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void endCoverTest()
{
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
}

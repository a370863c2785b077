/*
 * Draws Model meshes through GLSL programs: a draw poses bones when the frame has skeleton data,
 * binds vertex arrays, picks the smallest build of the program's family that holds the bones,
 * binds four texture units, sends light and skin uniforms, then issues one glDrawArrays.
 * beginModelSubmission is the shared entry; the shadowed, depth and legacy begins wrap it with
 * their own program fallback and extra uniforms, and endModelSubmission closes each draw. Extras
 * such as matrices and colour go through uploadModelUniform, which records each latest value per
 * family so a build that draws later still receives it. modelDrawStats counts array uploads, bytes
 * and draw calls.
 */
#include "render/model_draw.h"

#include "gfx/model.h"             // Model, bindModelVertexArrays
#include "gfx/shaders.h"           // ModelBuildFamily, smallestModelBuild
#include "gfx/shadow_map.h"        // shadowTarget, shadowLitProgram, depthMVP, depthBiasMVP, lightVector
#include "gfx/textures.h"          // textureSets
#include "platform/gl_api.h"
#include "render/legacy_programs.h" // vboShaderProgram
#include "render/light_matrices.h" // computeLightMatrices
#include "render/lights.h"         // uploadLightUniforms, uploadLightSwitchUniforms
#include "gfx/matrix_math.h"    // rotationFromEuler, eulerAxisOrder

#include <algorithm>
#include <cstring>
#include <vector>

// Sent as "fogzfactor" by uploadFogUniforms.
float fogZFactor = 0.0f;
// Sent as "bias" on every shadowed draw.
const float shadowBias = 0.0025f;
ModelDrawStats modelDrawStats = {};

static bool hasSkeletonSlot(const Model& model, int frame)
{
    // Needs four bone indices and four weights per vertex and three floats per bone per frame; 10
    // triangles, 2 frames and 5 bones need 120 of each per-vertex array and 30 floats in each
    // per-bone array.
    if (model.boneCount < 1 || frame >= model.frameCount)
        return false;
    size_t vertices = 3 * static_cast<size_t>(std::max(model.triangleCount, 0));
    size_t slotTriples = static_cast<size_t>(model.frameCount) * static_cast<size_t>(model.boneCount) * 3;
    return model.boneIndices.size() >= vertices * 4 && model.boneWeights.size() >= vertices * 4 &&
           model.eulerRel.size() >= slotTriples && model.relPos.size() >= slotTriples &&
           model.bindPos.size() >= slotTriples;
}

bool isSkinnedModelDraw(const Model& model, int frame)
{
    // Frame 0 is never skinned, so drawModel always draws the unposed mesh.
    return frame >= 1 && hasSkeletonSlot(model, frame);
}

static void setTranslationMatrix(float* m, float x, float y, float z)
{
    static const float IDENTITY[MATRIX_FLOATS] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, IDENTITY, sizeof IDENTITY);
    // The translation goes in elements 3, 7 and 11, the last column of each row.
    m[3] = x;
    m[7] = y;
    m[11] = z;
}

static void ensureBoneMatrixArrays(Model& model)
{
    const size_t floats = static_cast<size_t>(BONE_MATRIX_SLOTS) * MATRIX_FLOATS;
    // Only grows, filling new room with zeros, so existing matrices stay untouched.
    for (std::vector<float>* a : {&model.bonePosMatrices, &model.boneRPosMatrices, &model.boneRotMatrices,
                                  &model.boneSclMatrices})
        if (a->size() < floats)
            a->resize(floats, 0.0f);
}

void poseModelBones(Model& model, int frame)
{
    if (frame < 0 || !hasSkeletonSlot(model, frame))
        return;
    ensureBoneMatrixArrays(model);
    const int* ao = eulerAxisOrder;
    int bones = std::min(model.boneCount, BONE_MATRIX_SLOTS);
    for (int b = 0; b < bones; ++b) {
        // Three floats per bone per frame: frame 2, 5 bones and bone 1 give index (2 * 5 + 1) * 3
        // = 33.
        size_t i = (static_cast<size_t>(frame) * model.boneCount + b) * 3;
        // rotationFromEuler reads workEuler and writes workMatrix, both shared, so each bone's
        // result is copied out before the next bone overwrites it.
        workEuler[0] = model.eulerRel[i + ao[0]];
        workEuler[1] = -model.eulerRel[i + ao[2]];
        workEuler[2] = model.eulerRel[i + ao[1]];
        rotationFromEuler();
        float* rot = &model.boneRotMatrices[static_cast<size_t>(b) * MATRIX_FLOATS];
        std::memcpy(rot, workMatrix, sizeof(float) * MATRIX_FLOATS);
        setTranslationMatrix(&model.boneRPosMatrices[static_cast<size_t>(b) * MATRIX_FLOATS],
                             model.relPos[i + ao[0]], model.relPos[i + ao[1]], model.relPos[i + ao[2]]);
        setTranslationMatrix(&model.bonePosMatrices[static_cast<size_t>(b) * MATRIX_FLOATS],
                             model.bindPos[i + ao[0]], model.bindPos[i + ao[1]], model.bindPos[i + ao[2]]);
    }
}

static const std::vector<float>& attributeArray(const Model& model, int i)
{
    // Any index past the bone indices returns the weights.
    switch (i) {
    case MODEL_ATTRIBUTE_POSITION: return model.positions;
    case MODEL_ATTRIBUTE_NORMAL: return model.normals;
    case MODEL_ATTRIBUTE_TEXCOORD: return model.texcoords;
    case MODEL_ATTRIBUTE_TANGENT: return model.tangents;
    case MODEL_ATTRIBUTE_HANDEDNESS: return model.handedness;
    case MODEL_ATTRIBUTE_BONES: return model.boneIndices;
    default: return model.boneWeights;
    }
}

static int attributesInUse(bool skinned)
{
    // Unskinned draws use only the attributes below the bone indices.
    return skinned ? MODEL_VERTEX_ATTRIBUTES : MODEL_ATTRIBUTE_BONES;
}

void submitModelVertices(Model& model, bool skinned)
{
    const ModelUploadFigures sent = bindModelVertexArrays(model, skinned);
    modelDrawStats.arrayUploads += static_cast<uint64_t>(sent.arrays);
    modelDrawStats.uploadedBytes += sent.bytes;
}

void cacheModelProgramUniforms(uint32_t program)
{
    if (program == 0)
        return;
    const ModelProgramUniforms& u = programUniforms(program);
    if (!u.family)
        return;
    // Looks up every nonzero build of the family, so each lookup has already happened before a
    // draw needs that build.
    for (uint32_t build : u.family->builds)
        if (build != 0)
            programUniforms(build);
}

uint32_t modelProgramOr(int program, uint32_t fallback)
{
    // A negative id selects the fallback; drawModel's -1 becomes vboShaderProgram.
    return program < 0 ? fallback : static_cast<uint32_t>(program);
}

// `program`, or the current program for a negative one.
static uint32_t modelProgramOrCurrent(int program)
{
    // A negative id is no program: GL would reject it and keep the current one, so keep it
    // without raising the error.
    if (program >= 0)
        return static_cast<uint32_t>(program);
    return glProgramInUse();
}

static void modelSetTextures(const Model& model, uint32_t textures[MODEL_TEXTURE_UNITS])
{
    // A set index outside the table leaves all four units at texture 0.
    std::fill(textures, textures + MODEL_TEXTURE_UNITS, 0u);
    if (model.textureSet < 0 || model.textureSet >= textureSetCount)
        return;
    const TextureSet& set = textureSets[model.textureSet];
    textures[0] = set.baseTexture;
    textures[1] = set.normalTexture;
    textures[2] = set.chraberTexture;
    textures[3] = set.specularTexture;
}

static void bindModelTextureUnits(const ModelProgramUniforms& u, const uint32_t textures[MODEL_TEXTURE_UNITS],
                                  int unit3Location)
{
    const int samplers[MODEL_TEXTURE_UNITS] = {u.colorMap, u.normalMap, u.lightMap, unit3Location};
    for (int unit = 0; unit < MODEL_TEXTURE_UNITS; ++unit) {
        // Each unit is activated before its bind; the sampler, when present, is pointed at its own
        // unit number in the current program, and the last unit stays active afterwards.
        glActiveTexture(GL_TEXTURE0 + unit);
        if (samplers[unit] >= 0)
            glUniform1i(samplers[unit], unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
}

// "hasAnim" and, when skinned, the four bone arrays.
static void uploadModelSkin(const ModelProgramUniforms& u, const Model& model, bool skinned)
{
    if (!skinned) {
        const int32_t off = 0;
        if (u.hasAnim >= 0)
            glUniform1iv(u.hasAnim, 1, &off);
        return;
    }
    // A null flag pointer counts as 0.
    const int32_t flag = model.animFlag ? *model.animFlag : 0;
    if (u.hasAnim >= 0)
        glUniform1iv(u.hasAnim, 1, &flag);
    const int locations[4] = {u.boneRPos, u.bonePos, u.boneRot, u.boneScl};
    const std::vector<float>* arrays[4] = {&model.boneRPosMatrices, &model.bonePosMatrices,
                                           &model.boneRotMatrices, &model.boneSclMatrices};
    // The model's own bones: its vertices name no others.
    const size_t bones = static_cast<size_t>(std::min(model.boneCount, BONE_MATRIX_SLOTS));
    for (int k = 0; k < 4; ++k) {
        // Sends the fewer of the stored matrices and the model's bones: with room for 64 matrices
        // and 20 bones, 20 go up.
        int count = static_cast<int>(std::min(arrays[k]->size() / MATRIX_FLOATS, bones));
        if (locations[k] >= 0 && count > 0)
            glUniformMatrix4fv(locations[k], count, GL_FALSE, arrays[k]->data());
    }
}

// The build of the program's family that the draw's bones fit in.
static const ModelProgramUniforms& programBuildForDraw(uint32_t program, int bones)
{
    const ModelProgramUniforms& u = programUniforms(program);
    if (!u.family)
        return u;
    const uint32_t build = smallestModelBuild(*u.family, bones);
    // Reuses the uniforms already looked up when the smallest build is the program asked for.
    return build == program ? u : programUniforms(build);
}

static void receiveSharedExtras(const ModelProgramUniforms& u);

const ModelProgramUniforms& beginModelSubmission(const Model& model, const ModelSubmission& s)
{
    const ModelProgramUniforms& u = programBuildForDraw(s.program, s.skinned ? model.boneCount : 0);
    // Made current before the texture and skin steps, whose plain glUniform calls go to the
    // current program.
    glUseProgram(u.program);
    receiveSharedExtras(u);
    uint32_t textures[MODEL_TEXTURE_UNITS];
    modelSetTextures(model, textures);
    if (s.unit0Texture != MODEL_SET_TEXTURE)
        textures[0] = s.unit0Texture;
    if (s.unit3Texture != MODEL_SET_TEXTURE)
        textures[3] = s.unit3Texture;
    // s.unit3 indexes this array, so its value picks which sampler uniform unit 3 feeds.
    const int unit3Samplers[] = {u.specularMap, u.shadowMap, u.envMap};
    bindModelTextureUnits(u, textures, unit3Samplers[s.unit3]);
    // Program 0 has no uniforms: the textures above still follow the pattern.
    if (u.program != 0) {
        if (s.lights == MODEL_LIGHTS_FULL)
            uploadLightUniforms(u.program);
        else
            uploadLightSwitchUniforms(u.program);
        uploadModelSkin(u, model, s.skinned);
    }
    return u;
}

static void sendModelUniform(uint32_t program, int location, ModelUniformKind kind, const float* values)
{
    // Absent uniforms are skipped; glProgramUniform needs no current program.
    if (location < 0)
        return;
    switch (kind) {
    case MODEL_UNIFORM_FLOAT: glProgramUniform1fv(program, location, 1, values); break;
    case MODEL_UNIFORM_VEC4: glProgramUniform4fv(program, location, 1, values); break;
    case MODEL_UNIFORM_MAT4: glProgramUniformMatrix4fv(program, location, 1, GL_FALSE, values); break;
    }
}

// The extras a family's builds share. Draws that leave a value out read what the last draw of
// any build sent, so the family keeps each latest value: it goes to the build in use at once,
// and to another build only when a draw next runs that one, instead of to all three each time.
struct SharedExtra {
    const ModelBuildFamily* family;
    uint32_t builds[MODEL_BUILD_COUNT];  // the family's builds when kept: a reused entry is another family
    // The member holding this extra's location, read from whichever build receives it.
    int ModelProgramUniforms::*name;
    ModelUniformKind kind;
    // Room for a whole 4x4 matrix, the largest kind.
    float values[MATRIX_FLOATS];
    bool held[MODEL_BUILD_COUNT];  // build k has the value
};
// One entry per family and uniform, found by a linear search.
static std::vector<SharedExtra> sharedExtras;

static bool sameBuilds(const SharedExtra& e, const ModelBuildFamily& family)
{
    // True while the family still holds the same builds this entry was filled for.
    return std::equal(e.builds, e.builds + MODEL_BUILD_COUNT, family.builds);
}

static SharedExtra& sharedExtra(const ModelBuildFamily& family, int ModelProgramUniforms::*name)
{
    // The returned reference lasts only until the next append to sharedExtras.
    for (SharedExtra& e : sharedExtras)
        if (e.family == &family && e.name == name) {
            // A family whose builds changed gets the new builds; uploadModelUniform rewrites the
            // values and held flags right after.
            if (!sameBuilds(e, family))
                std::copy(family.builds, family.builds + MODEL_BUILD_COUNT, e.builds);
            return e;
        }
    SharedExtra e{};
    e.family = &family;
    std::copy(family.builds, family.builds + MODEL_BUILD_COUNT, e.builds);
    e.name = name;
    sharedExtras.push_back(e);
    return sharedExtras.back();
}

// Brings the build about to draw up to date with its family's latest extras.
static void receiveSharedExtras(const ModelProgramUniforms& u)
{
    if (!u.family)
        return;
    for (size_t i = 0; i < sharedExtras.size();) {
        SharedExtra& e = sharedExtras[i];
        if (e.family != u.family) {
            ++i;
            continue;
        }
        if (!sameBuilds(e, *u.family)) {
            // The family's entry was cleared and refilled: its values belong to programs gone.
            e = sharedExtras.back();
            sharedExtras.pop_back();
            continue;
        }
        for (int k = 0; k < MODEL_BUILD_COUNT; ++k)
            if (e.builds[k] == u.program && !e.held[k]) {
                sendModelUniform(u.program, u.*e.name, e.kind, e.values);
                e.held[k] = true;
            }
        ++i;
    }
}

void uploadModelUniform(const ModelProgramUniforms& u, int ModelProgramUniforms::*name, ModelUniformKind kind,
                        const float* values)
{
    // The build in use gets the value at once; a program with no family has nothing to record.
    sendModelUniform(u.program, u.*name, kind, values);
    if (!u.family)
        return;
    SharedExtra& e = sharedExtra(*u.family, name);
    static const int FLOATS[] = {1, 4, MATRIX_FLOATS};  // by ModelUniformKind
    e.kind = kind;
    std::copy(values, values + FLOATS[kind], e.values);
    for (int k = 0; k < MODEL_BUILD_COUNT; ++k)
        e.held[k] = e.builds[k] == 0 || e.builds[k] == u.program;
}

void uploadCurrentColour(const ModelProgramUniforms& u)
{
    // Skipped when the build has no such uniform, and then nothing is recorded for the family
    // either.
    if (u.glColor < 0)
        return;
    float colour[4];
    // The fixed-function current colour is passed on to the program as "glColor".
    glGetFloatv(GL_CURRENT_COLOR, colour);
    uploadModelUniform(u, &ModelProgramUniforms::glColor, MODEL_UNIFORM_VEC4, colour);
}

void uploadDepthUniform(const ModelProgramUniforms& u)
{
    uploadModelUniform(u, &ModelProgramUniforms::depthMVP, MODEL_UNIFORM_MAT4, depthMVP);
}

// "depthBiasMVP", "bias", "Light"
static void uploadShadowedUniforms(const ModelProgramUniforms& u)
{
    uploadModelUniform(u, &ModelProgramUniforms::depthBiasMVP, MODEL_UNIFORM_MAT4, depthBiasMVP);
    uploadModelUniform(u, &ModelProgramUniforms::bias, MODEL_UNIFORM_FLOAT, &shadowBias);
    uploadModelUniform(u, &ModelProgramUniforms::light, MODEL_UNIFORM_VEC4, lightVector);
}

const ModelProgramUniforms& beginShadowedSubmission(const Model& model, int program, bool skinned)
{
    // Depth writes are switched on before the program is chosen.
    glDepthMask(GL_TRUE);
    // Falls back to shadowLitProgram, sends all light arrays, and points unit 3's shadow sampler
    // at the shadow target's colour texture.
    const ModelProgramUniforms& u = beginModelSubmission(
        model, {modelProgramOr(program, shadowLitProgram), skinned, MODEL_LIGHTS_FULL, MODEL_UNIT3_SHADOW,
                MODEL_SET_TEXTURE, shadowTarget.colorTexture});
    uploadShadowedUniforms(u);
    return u;
}

const ModelProgramUniforms& beginDepthSubmission(const Model& model, int program, bool skinned,
                                                 uint32_t unit0Texture)
{
    glDepthMask(GL_TRUE);
    // Falls back to the current program, sends only the light switches, and replaces unit 0 with
    // the caller's texture.
    const ModelProgramUniforms& u = beginModelSubmission(
        model, {modelProgramOrCurrent(program), skinned, MODEL_LIGHT_SWITCHES, MODEL_UNIT3_SPECULAR, unit0Texture,
                MODEL_SET_TEXTURE});
    uploadDepthUniform(u);
    // Front faces are set counter-clockwise after the begin.
    glFrontFace(GL_CCW);
    return u;
}

void drawModelTriangles(const Model& model, bool skinned)
{
    // Draw only whole triangles that every array in use holds: a short array must not be
    // read past its end.
    size_t vertices = 3 * static_cast<size_t>(std::max(model.triangleCount, 0));
    int used = attributesInUse(skinned);
    for (int i = 0; i < used; ++i)
        vertices = std::min(vertices, attributeArray(model, i).size() / MODEL_ATTRIBUTE_SIZES[i]);
    vertices -= vertices % 3;
    if (vertices == 0)
        return;
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
    modelDrawStats.drawCalls++;
}

void endModelSubmission(bool releaseProgram)
{
    // The default vertex array object has no array enabled; the array buffer binding is not
    // part of it, so the model's last buffer stays bound.
    glBindVertexArray(0);
    if (releaseProgram)
        glUseProgram(0);
}

const ModelProgramUniforms& beginLegacySubmission(Model& model, int program, bool skinned)
{
    // The vertex arrays are bound before the program and textures.
    submitModelVertices(model, skinned);
    // Falls back to vboShaderProgram, with all light arrays and the model's own four textures.
    const ModelProgramUniforms& u = beginModelSubmission(
        model, {modelProgramOr(program, vboShaderProgram), skinned, MODEL_LIGHTS_FULL, MODEL_UNIT3_SPECULAR,
                MODEL_SET_TEXTURE, MODEL_SET_TEXTURE});
    uploadCurrentColour(u);
    return u;
}

void drawSkinnedModel(Model& model, int frame, int program)
{
    bool skinned = isSkinnedModelDraw(model, frame);
    // Bones are posed before the begin, which sends the bone matrices.
    if (skinned)
        poseModelBones(model, frame);
    const ModelProgramUniforms& u = beginLegacySubmission(model, program, skinned);
    // The depth matrix is computed after the begin and sent to the build in use.
    computeDepthMVPAndLightVector();
    uploadDepthUniform(u);
    drawModelTriangles(model, skinned);
    endModelSubmission(true);
}

void drawModelFrame(Model& model, int frame)
{
    drawSkinnedModel(model, frame, -1);
}

void drawModel(Model& model)
{
    drawSkinnedModel(model, 0, -1);
}

void uploadFogUniforms(const ModelProgramUniforms& u)
{
    uploadModelUniform(u, &ModelProgramUniforms::fogzfactor, MODEL_UNIFORM_FLOAT, &fogZFactor);
    uploadCurrentColour(u);
}

void drawShadowedSubmission(Model& model, int program, bool skinned)
{
    // Binds no vertex arrays; the caller must submit them first, as drawStaticModelShadowed does.
    const ModelProgramUniforms& u = beginShadowedSubmission(model, program, skinned);
    uploadFogUniforms(u);
    drawModelTriangles(model, skinned);
    endModelSubmission(true);
}

void drawStaticModelShadowed(Model& model, int program)
{
    // The light matrices are computed before the shadowed begin sends depthBiasMVP and
    // lightVector.
    computeLightMatrices();
    submitModelVertices(model, false);
    drawShadowedSubmission(model, program, false);
}

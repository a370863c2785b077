/*
 * Keeps the uniform locations of each program in a fixed table and answers asks by program id. An
 * ask checks the last hit first, then searches the table, and on a miss fills a new entry while
 * there is room. Once the table is full, every ask for a program that is not in it refills one
 * shared static entry, so each such ask overwrites the reference handed out by the previous one.
 * Forgetting a program moves the last entry into its slot, which changes the order of the table.
 */
#include "render/program_uniforms.h"

#include "gfx/model.h"        // MODEL_VERTEX_ATTRIBUTES
#include "gfx/shaders.h"      // modelBuildFamily
#include "platform/gl_api.h"

#include <cstring>

static const char* const LIGHT_UNIFORM_NAMES[LIGHT_UNIFORM_ARRAY_COUNT] = {
    "lightsEnabled",   "lightsinvRadius", "lightMapSelect",  "lightsPosx",      "lightsPosy",
    "lightsPosz",      "lightsAmbientr",  "lightsAmbientg",  "lightsAmbientb",  "lightsDiffuser",
    "lightsDiffuseg",  "lightsDiffuseb",  "lightsSpecularr", "lightsSpecularg", "lightsSpecularb",
};

static const char* const ATTRIBUTE_NAMES[MODEL_VERTEX_ATTRIBUTES] = {
    "vertexPosition", "vertexNormal", "textureCoord", "vertexTangent",
    "vertexTangentHandedness", "vertexBones", "vertexWeights",
};

static ModelProgramUniforms programCache[PROGRAM_UNIFORM_CACHE_CAPACITY];
static int programCacheCount = 0;

static void lookUpProgramUniforms(uint32_t program, ModelProgramUniforms& u)
{
    // Setting every byte to 0xff makes each int location, the lights array included, read -1.
    // program and family are then set explicitly.
    std::memset(&u, 0xff, sizeof u);  // every location -1
    u.program = program;
    u.family = nullptr;
    // Program 0 keeps a null family and -1 for every location.
    if (program == 0)
        return;
    u.family = modelBuildFamily(program);
    u.colorMap = glGetUniformLocation(program, "colorMap");
    u.normalMap = glGetUniformLocation(program, "normalMap");
    u.lightMap = glGetUniformLocation(program, "lightMap");
    u.specularMap = glGetUniformLocation(program, "specularMap");
    u.shadowMap = glGetUniformLocation(program, "shadowMap");
    u.envMap = glGetUniformLocation(program, "envMap");
    u.hasAnim = glGetUniformLocation(program, "hasAnim");
    u.boneRPos = glGetUniformLocation(program, "boneRPos");
    u.bonePos = glGetUniformLocation(program, "bonePos");
    u.boneRot = glGetUniformLocation(program, "boneRot");
    u.boneScl = glGetUniformLocation(program, "boneScl");
    u.glColor = glGetUniformLocation(program, "glColor");
    u.depthMVP = glGetUniformLocation(program, "depthMVP");
    u.depthBiasMVP = glGetUniformLocation(program, "depthBiasMVP");
    u.bias = glGetUniformLocation(program, "bias");
    u.fogzfactor = glGetUniformLocation(program, "fogzfactor");
    u.light = glGetUniformLocation(program, "Light");
    u.scroll = glGetUniformLocation(program, "scroll");
    u.ycoofade = glGetUniformLocation(program, "ycoofade");
    u.cameyevector = glGetUniformLocation(program, "cameyevector");
    // The results are stored in LIGHT_UNIFORM_NAMES order, so lights[k] belongs to the k-th name.
    for (int k = 0; k < LIGHT_UNIFORM_ARRAY_COUNT; ++k)
        u.lights[k] = glGetUniformLocation(program, LIGHT_UNIFORM_NAMES[k]);
    // Takes effect only if the program is ever linked again; the sources pin the locations.
    for (int i = 0; i < MODEL_VERTEX_ATTRIBUTES; ++i)
        glBindAttribLocation(program, i, ATTRIBUTE_NAMES[i]);
}

const ModelProgramUniforms& programUniforms(uint32_t program)
{
    // A frame draws runs of one program, so the last hit answers most asks.
    static int lastHit = 0;
    // After a forget shrinks the table, lastHit may be past the count or may point at another
    // program. Both cases fail this test and fall through to the search.
    if (lastHit < programCacheCount && programCache[lastHit].program == program)
        return programCache[lastHit];
    for (int i = 0; i < programCacheCount; ++i) {
        if (programCache[i].program == program) {
            lastHit = i;
            return programCache[i];
        }
    }
    if (programCacheCount < PROGRAM_UNIFORM_CACHE_CAPACITY) {
        // Appended only after a miss, so a program id appears in the table at most once.
        lastHit = programCacheCount++;
        lookUpProgramUniforms(program, programCache[lastHit]);
        return programCache[lastHit];
    }
    static ModelProgramUniforms scratch;
    lookUpProgramUniforms(program, scratch);
    return scratch;
}

static void forgetOneProgram(uint32_t program)
{
    for (int i = 0; i < programCacheCount; ++i) {
        if (programCache[i].program == program) {
            // Removes the entry in constant time by moving the last entry into its slot. When the
            // entry is already the last one, this only lowers the count.
            programCache[i] = programCache[--programCacheCount];
            return;
        }
    }
}

void forgetProgramUniforms(uint32_t program)
{
    const ModelBuildFamily* family = modelBuildFamily(program);
    if (!family) {
        forgetOneProgram(program);
        return;
    }
    // With a family, only the nonzero ids listed in its builds are dropped.
    for (uint32_t build : family->builds)
        if (build != 0)
            forgetOneProgram(build);
}

// The shader loader and the GLSL sources of the data folder: every pair the engine builds
// compiles and links with the names the draws upload; missing, empty and broken sources give
// program 0 with their messages and logs.
#include "gfx/model.h"  // MODEL_ATTRIBUTE_BONES
#include "gfx/shaders.h"
#include "tests/gl_test_context.h"
#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Shader files written below the data folder of a scratch run folder for one case, removed
// after it; the case works in that folder while they live.
struct ScratchShaders {
    // Declared first, so the scratch run folder is set up before the constructor body makes
    // data/<folder>, and it is destroyed only after the destructor body has removed that folder
    // inside it.
    ScratchRunFolder run{"mornglow-shader-files"};
    // The process id makes the folder name differ between test processes.
    std::string folder = "shader_test_" + std::to_string(getpid());
    ScratchShaders() { std::filesystem::create_directories("data/" + folder); }
    ~ScratchShaders()
    {
        // The error_code overload reports a failure there instead of throwing from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all("data/" + folder, ignored);
    }
    // Writes data/<folder>/<name> and returns the name to load it by.
    std::string write(const std::string& name, const std::string& text) const
    {
        // Binary mode writes the text byte for byte; the returned name is relative to data, the
        // form the loader takes.
        std::ofstream("data/" + folder + "/" + name, std::ios::binary) << text;
        return folder + "/" + name;
    }
};

// Minimal shaders relying on compatibility built-ins, with no uniforms or named inputs, used as
// the good half of a failing pair.
const char* const GOOD_VERTEX = "#version 330 compatibility\n"
                                "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n";
const char* const GOOD_FRAGMENT = "#version 330 compatibility\n"
                                  "void main() { gl_FragColor = vec4(1.0); }\n";

struct LoadResult {
    uint32_t program;
    std::string output;
};

// The loader prints its progress on stdout; capturing it lets each case check the messages beside
// the program id.
LoadResult loadCaptured(const std::string& vertex, const std::string& fragment)
{
    testing::internal::CaptureStdout();
    uint32_t program = shaderLoader.load(vertex.c_str(), fragment.c_str());
    return {program, testing::internal::GetCapturedStdout()};
}

// Program 0 counts as unlinked without a GL query.
bool linked(uint32_t program)
{
    GLint status = GL_FALSE;
    if (program)
        glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// Per-light uniform arrays that the lit model passes must keep active.
const std::vector<const char*> LIGHT_ARRAYS = {
    "lightsEnabled",   "lightsinvRadius", "lightMapSelect", "lightsPosx",     "lightsPosy",
    "lightsPosz",      "lightsAmbientr",  "lightsAmbientg", "lightsAmbientb", "lightsDiffuser",
    "lightsDiffuseg",  "lightsDiffuseb",  "lightsSpecularr", "lightsSpecularg", "lightsSpecularb",
};
// Attribute names and the locations the model draws bind them at.
const std::vector<std::pair<const char*, int>> MODEL_ATTRIBUTES = {
    {"vertexPosition", 0}, {"vertexNormal", 1}, {"textureCoord", 2}, {"vertexTangent", 3},
    {"vertexTangentHandedness", 4}, {"vertexBones", 5}, {"vertexWeights", 6},
};

// Takes the list by value and returns it with the light arrays appended.
std::vector<const char*> withLights(std::vector<const char*> names)
{
    names.insert(names.end(), LIGHT_ARRAYS.begin(), LIGHT_ARRAYS.end());
    return names;
}

struct ProgramCase {
    const char* vertex;
    const char* fragment;
    std::vector<const char*> uniforms;                   // must be active: the draws upload them
    std::vector<std::pair<const char*, int>> attributes;  // must sit at these locations
};

// Two vertex file names that differ only in the case of their first letter; each screen pass is
// paired with the one listed for it.
const char* const SCREEN_VERTEX = "Passthroughvertexshader.vert";
const char* const MIX_VERTEX = "passthroughvertexshader.vert";

// One entry per vertex and fragment pair the engine builds. The fog passes need fogzfactor on top
// of the lit pass interface.
std::vector<ProgramCase> programCases()
{
    const std::vector<const char*> lit = withLights({"depthBiasMVP", "bias", "glColor", "Light", "colorMap",
                                                     "normalMap", "lightMap", "shadowMap", "hasAnim", "boneRot",
                                                     "bonePos", "boneRPos"});
    std::vector<const char*> litFog = lit;
    litFog.push_back("fogzfactor");
    return {
        {"shader.vert", "shader.frag",
         {"colorMap", "normalMap", "lightMap", "specularMap", "lightsEnabled", "lightsinvRadius", "lightMapSelect"},
         {{"vTangent", 3}}},
        {SCREEN_VERTEX, "screenfx.frag", {"colorMap"}, {}},
        {SCREEN_VERTEX, "treshold.frag", {"colorMap", "maskMap", "maskx", "masky"}, {}},
        {SCREEN_VERTEX, "hblur.frag", {"colorMap"}, {}},
        {SCREEN_VERTEX, "screenblend.frag", {"colorMap", "bloomMap"}, {}},
        {SCREEN_VERTEX, "screenshade.frag",
         {"colorMap", "shadeMap", "scanlines", "noisepic", "shadetone", "noisex", "noisey"}, {}},
        {SCREEN_VERTEX, "motionblur.frag", {"colorMap1", "colorMap2", "blurframes"}, {}},
        {SCREEN_VERTEX, "passthroughfragmentshader.frag", {"colorMap"}, {}},
        {SCREEN_VERTEX, "offsetx.frag", {"colorMap", "offsetMap", "amp", "scroll", "scrolly"}, {}},
        {SCREEN_VERTEX, "lens.frag", {"colorMap", "lensfactor"}, {}},
        {SCREEN_VERTEX, "colorgradient.frag", {"colorMap", "shadeMap", "shadetone"}, {}},
        {MIX_VERTEX, "passthroughfragmentshader.frag", {"colorMap"}, {}},
        {MIX_VERTEX, "dofblur.frag", {"depthMap", "colorMap", "blurintensity"}, {}},
        {MIX_VERTEX, "nukefx.frag", {"nukecircleMap", "colorMap", "xc", "yc"}, {}},
        {MIX_VERTEX, "viewmix.frag", {"colorMap", "colorMap2", "xc"}, {}},
        {"tutorial2.vert", "dofblur1.frag", {}, {{"vertexPosition", 0}}},
        {"shmappass1.vert", "shmappass1.frag", {"depthMVP", "hasAnim", "boneRot", "bonePos", "boneRPos"},
         {{"vertexPosition", 0}, {"vertexBones", 5}, {"vertexWeights", 6}}},
        {"shmappass2.vert", "shmappass2.frag", lit, MODEL_ATTRIBUTES},
        {"shmappass2fog.vert", "shmappass2fog.frag", litFog, MODEL_ATTRIBUTES},
        {"shmappass2fog.vert", "shmappass2specular.frag", litFog, MODEL_ATTRIBUTES},
    };
}

TEST(ShaderPrograms, EveryPairOfTheDataFolderLinksWithItsInterface)
{
    REQUIRE_GL_CONTEXT();
    for (const ProgramCase& c : programCases()) {
        SCOPED_TRACE(std::string(c.vertex) + " + " + c.fragment);
        LoadResult result = loadCaptured(c.vertex, c.fragment);
        // Released when checked, with its model builds: their table is the whole process's.
        struct ReleaseBuild {
            // A local destructor runs on every way out of the iteration, including a failed ASSERT
            // and the continue, so no build outlives its case.
            ~ReleaseBuild() { shaderLoader.destroy(); }
        } release;
        ASSERT_NE(result.program, 0u) << result.output;
        EXPECT_TRUE(linked(result.program));
        // A loader message containing ERROR would mean a compile or link log was printed even
        // though a program came back.
        EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << result.output;
        for (const char* name : c.uniforms)
            EXPECT_GE(glGetUniformLocation(result.program, name), 0) << "uniform " << name;
        for (const auto& attribute : c.attributes)
            EXPECT_EQ(glGetAttribLocation(result.program, attribute.first), attribute.second)
                << "attribute " << attribute.first;
        // The skinned model passes have builds with smaller bone arrays and the rest of their
        // interface.
        const std::string vertex = c.vertex;
        // Only the model pass vertex shaders must have a build family; every other pair must have
        // none.
        const bool modelPass = vertex == "shmappass1.vert" || vertex == "shmappass2.vert" ||
                               vertex == "shmappass2fog.vert" || vertex == "tutorial2.vert" ||
                               vertex == "volumetric.vert";
        // modelBuildFamily maps any program of a family back to it, or gives null.
        const ModelBuildFamily* family = modelBuildFamily(result.program);
        ASSERT_EQ(family != nullptr, modelPass);
        if (!family)
            continue;
        // The program that load returns is the last build of its family.
        EXPECT_EQ(family->builds[MODEL_BUILD_COUNT - 1], result.program);
        for (int k = 0; k < MODEL_BUILD_COUNT; ++k) {
            const uint32_t build = family->builds[k];
            // MODEL_BUILD_BONES gives the bone array size of build k.
            const int bones = MODEL_BUILD_BONES[k];
            SCOPED_TRACE("the build of " + std::to_string(bones) + " bones");
            ASSERT_NE(build, 0u);
            EXPECT_TRUE(linked(build));
            EXPECT_EQ(modelBuildFamily(build), family);
            for (const char* name : c.uniforms) {
                // hasAnim and the names starting with bone must be inactive in a build without
                // bones; every other uniform must stay active in each build. For instance boneRot
                // in a zero-bone build must have location -1, while colorMap must not.
                const bool boneUniform = std::string(name) == "hasAnim" || std::string(name).compare(0, 4, "bone") == 0;
                EXPECT_EQ(glGetUniformLocation(build, name) >= 0, bones > 0 || !boneUniform) << "uniform " << name;
            }
            if (bones > 0) {
                // The array size is pinned from both sides: with 8 bones, boneRot[7] must be
                // active and boneRot[8] must not exist.
                const std::string last = "boneRot[" + std::to_string(bones - 1) + "]";
                const std::string past = "boneRot[" + std::to_string(bones) + "]";
                EXPECT_GE(glGetUniformLocation(build, last.c_str()), 0);
                EXPECT_EQ(glGetUniformLocation(build, past.c_str()), -1);
            }
            for (const auto& attribute : c.attributes) {
                // Attributes below MODEL_ATTRIBUTE_BONES are checked in every build; the bone
                // attributes only where the build has bones.
                if (bones > 0 || attribute.second < MODEL_ATTRIBUTE_BONES) {
                    EXPECT_EQ(glGetAttribLocation(build, attribute.first), attribute.second)
                        << "attribute " << attribute.first;
                }
            }
        }
    }
}

TEST(ShaderLoader, PrintsTheNamesAndTheIdOfEachBuild)
{
    REQUIRE_GL_CONTEXT();
    // Loading the same pair twice builds two programs, each announced with the file names and then
    // its id.
    LoadResult first = loadCaptured("shader.vert", "shader.frag");
    LoadResult second = loadCaptured("shader.vert", "shader.frag");
    ASSERT_NE(first.program, 0u);
    EXPECT_NE(first.program, second.program);
    EXPECT_EQ(first.output, "shader init... shader.vert,shader.frag\n" + std::to_string(first.program) + "\n");
    EXPECT_EQ(second.output, "shader init... shader.vert,shader.frag\n" + std::to_string(second.program) + "\n");
    // shaderLoader.program follows the latest load.
    EXPECT_EQ(shaderLoader.program, second.program);
}

TEST(ShaderLoader, MissingOrEmptySourceGivesProgramZeroAndSaysWhich)
{
    REQUIRE_GL_CONTEXT();
    ExpectedShaderBuildFailures expected;
    ScratchShaders scratch;
    const std::string good = scratch.write("good.vert", GOOD_VERTEX);
    const std::string goodFragment = scratch.write("good.frag", GOOD_FRAGMENT);
    const std::string empty = scratch.write("empty.frag", "");
    const struct {
        std::string vertex;
        std::string fragment;
        std::string message;
    } cases[] = {
        {scratch.folder + "/absent.vert", goodFragment, "vertex shader file " + scratch.folder + "/absent.vert not found\n"},
        {good, scratch.folder + "/absent.frag", "fragment shader file " + scratch.folder + "/absent.frag not found\n"},
        {good, empty, "fragment shader file " + empty + " is empty\n"},
        {good, "", "fragment shader file  not found\n"},  // the data folder itself is no file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertex + " + " + c.fragment);
        LoadResult result = loadCaptured(c.vertex, c.fragment);
        EXPECT_EQ(result.program, 0u);
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        // Every missing or empty source also prints the general not-found line.
        EXPECT_NE(result.output.find("Either vertex shader or fragment shader file not found.\n"), std::string::npos);
        EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << "nothing is compiled";
        // A failed load also resets the loader's program to 0.
        EXPECT_EQ(shaderLoader.program, 0u);
    }
}

TEST(ShaderLoader, FailedBuildsReportTheirLogAndGiveProgramZero)
{
    REQUIRE_GL_CONTEXT();
    ExpectedShaderBuildFailures expected;
    ScratchShaders scratch;
    const std::string good = scratch.write("good.vert", GOOD_VERTEX);
    const std::string goodFragment = scratch.write("good.frag", GOOD_FRAGMENT);
    const std::string brokenFragment =
        scratch.write("broken.frag", "#version 330 compatibility\nvoid main() { gl_FragColor = undefinedThing; }\n");
    const std::string brokenVertex =
        scratch.write("broken.vert", "#version 330 compatibility\nvoid main() { gl_Position = 1.0 +; }\n");
    // Both compile, but the fragment shader calls a function that no shader defines.
    const std::string unlinkable =
        scratch.write("unlinkable.frag", "#version 330 compatibility\nvec4 neverDefined();\n"
                                         "void main() { gl_FragColor = neverDefined(); }\n");
    // Each case lists texts the output must contain and texts it must not. In the second case the
    // absent text starts with a newline, so that VERTEX SHADER ERROR, which contains SHADER ERROR,
    // does not match it.
    const struct {
        std::string vertex;
        std::string fragment;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } cases[] = {
        {good, brokenFragment, {"SHADER ERROR ", "undefinedThing", "SHADER LINK ERROR "}, {"VERTEX SHADER ERROR"}},
        {brokenVertex, goodFragment, {"VERTEX SHADER ERROR ", "SHADER LINK ERROR "}, {"\nSHADER ERROR"}},
        {good, unlinkable, {"SHADER LINK ERROR " + good + "," + unlinkable + "\n", "neverDefined"}, {"SHADER ERROR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertex + " + " + c.fragment);
        LoadResult result = loadCaptured(c.vertex, c.fragment);
        EXPECT_EQ(result.program, 0u);
        EXPECT_EQ(shaderLoader.program, 0u);
        for (const std::string& text : c.expected)
            EXPECT_NE(result.output.find(text), std::string::npos) << text << " in\n" << result.output;
        for (const std::string& text : c.absent)
            EXPECT_EQ(result.output.find(text), std::string::npos) << text << " in\n" << result.output;
        // The output ends with the id printed for the build, here 0.
        EXPECT_EQ(result.output.substr(result.output.size() - 2), "0\n");
    }
}

TEST(ShaderLoader, InfoLogOfAShaderWithoutLogIsEmpty)
{
    REQUIRE_GL_CONTEXT();
    // A shader object made by hand, outside the loader, so its log can be read both before and
    // after compiling.
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const GLchar* text = GOOD_FRAGMENT;
    glShaderSource(shader, 1, &text, nullptr);
    // Before compiling GL keeps no log at all (length 0).
    EXPECT_EQ(shaderInfoLog(shader), "");
    glCompileShader(shader);
    std::string log = shaderInfoLog(shader);
    // GL counts the terminating NUL in the log length; it must not end up inside the returned
    // string.
    EXPECT_EQ(log.find('\0'), std::string::npos);
    glDeleteShader(shader);
}

TEST(ShaderLoader, ReadsSourcesWholeAndSaysWhetherTheFileOpened)
{
    ScratchShaders scratch;
    // 5000 characters, so the check covers a whole file and not just a prefix of it.
    const std::string text(5000, 'x');
    const std::string whole = scratch.write("whole.vert", text);
    const std::string empty = scratch.write("empty.vert", "");
    const std::string absent = scratch.folder + "/absent.vert";
    // A null name is handled like an absent file: not opened and no text.
    const struct {
        const char* name;
        bool opened;
        const char* text;  // null: no text
    } cases[] = {
        {whole.c_str(), true, text.c_str()},
        {empty.c_str(), true, nullptr},  // an empty file opens but gives no text
        {absent.c_str(), false, nullptr},
        {nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        ShaderSource source = readShaderSource(c.name);
        EXPECT_EQ(source.fileOpened, c.opened);
        if (c.text) {
            ASSERT_NE(source.text, nullptr);
            EXPECT_EQ(std::string(source.text), c.text);
        } else {
            EXPECT_EQ(source.text, nullptr);
        }
        // The caller frees the text with free; free on a null pointer does nothing.
        std::free(source.text);
    }
}

TEST(ShaderLoader, UseZeroIsUnuse)
{
    REQUIRE_GL_CONTEXT();
    uint32_t program = shaderLoader.load("shader.vert", "shader.frag");
    ASSERT_NE(program, 0u);
    // Both iterations make the program current; the first releases it with unuse, the second with
    // use(0), and each must leave both GL and current() at 0.
    for (uint32_t id : {program, 0u}) {
        shaderLoader.use(program);
        EXPECT_EQ(shaderLoader.current(), static_cast<int>(program));
        if (id)
            shaderLoader.unuse();
        else
            shaderLoader.use(0);
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);
        EXPECT_EQ(shaderLoader.current(), 0);
    }
    // A direct glUseProgram is not followed.
    glUseProgram(program);
    // current() reports the loader's own record, which a direct glUseProgram does not update.
    EXPECT_EQ(shaderLoader.current(), 0);
    glUseProgram(0);
}

TEST(ShaderLoader, LoadWithAttributesPinsItsThreeNamesQuietly)
{
    REQUIRE_GL_CONTEXT();
    ExpectedShaderBuildFailures expected;
    ScratchShaders scratch;
    // All three inputs reach the output, so the linker keeps them active and their locations can
    // be read.
    const std::string vertex = scratch.write(
        "attributes.vert", "#version 330 compatibility\nin vec3 vertex_uv;\nin vec3 vertex_normal;\nin vec3 vertex_coo;\n"
                           "out vec3 mixed;\nvoid main() { mixed = vertex_uv + vertex_normal;\n"
                           "gl_Position = vec4(vertex_coo, 1.0); }\n");
    const std::string fragment = scratch.write(
        "attributes.frag", "#version 330 compatibility\nin vec3 mixed;\nvoid main() { gl_FragColor = vec4(mixed, 1.0); }\n");
    testing::internal::CaptureStdout();
    // loadWithAttributes must put vertex_coo, vertex_normal and vertex_uv at 0, 1 and 2 and print
    // nothing on success.
    uint32_t program = shaderLoader.loadWithAttributes(vertex.c_str(), fragment.c_str());
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(program, 0u);
    EXPECT_EQ(output, "");
    EXPECT_EQ(glGetAttribLocation(program, "vertex_coo"), 0);
    EXPECT_EQ(glGetAttribLocation(program, "vertex_normal"), 1);
    EXPECT_EQ(glGetAttribLocation(program, "vertex_uv"), 2);

    testing::internal::CaptureStdout();
    // A missing file still gives program 0 and the not-found message.
    EXPECT_EQ(shaderLoader.loadWithAttributes(vertex.c_str(), (scratch.folder + "/absent.frag").c_str()), 0u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Either vertex shader or fragment shader file not found."),
              std::string::npos);

    // A shader that does not compile shows its log only after the link failure it causes.
    const std::string broken =
        scratch.write("broken.frag", "#version 330 compatibility\nvoid main() { gl_FragColor = undefinedThing; }\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(shaderLoader.loadWithAttributes(vertex.c_str(), broken.c_str()), 0u);
    output = testing::internal::GetCapturedStdout();
    // The fragment log must come after the link error, hence the search from past the link
    // position.
    const size_t link = output.find("SHADER LINK ERROR ");
    ASSERT_NE(link, std::string::npos) << output;
    EXPECT_NE(output.find("SHADER ERROR ", link + 1), std::string::npos) << output;
    EXPECT_NE(output.find("undefinedThing"), std::string::npos) << output;
    EXPECT_EQ(output.find("VERTEX SHADER ERROR"), std::string::npos) << output;
    // Unlike load, no shader init line is printed.
    EXPECT_EQ(output.find("shader init"), std::string::npos) << output;
}

TEST(ShaderLoader, DestroyReleasesOnlyTheLastBuild)
{
    REQUIRE_GL_CONTEXT();
    // A loader of its own, so the shared shaderLoader is untouched.
    ShaderProgram loader;
    testing::internal::CaptureStdout();
    uint32_t first = loader.load("shader.vert", "shader.frag");
    // A second build; the loader's fields now describe it alone.
    uint32_t second = loader.create("shader.vert", "shader.frag");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The vertex shader of the last build, checked as deleted once destroy has run.
    uint32_t lastVertex = loader.vertexShader;
    loader.destroy();
    EXPECT_TRUE(glIsProgram(first));
    // destroy releases only the second build and its vertex shader; the first, from load, stays
    // until it is deleted below.
    EXPECT_FALSE(glIsProgram(second));
    EXPECT_FALSE(glIsShader(lastVertex));
    EXPECT_EQ(loader.program, 0u);
    loader.destroy();  // a second teardown finds nothing to release
    // The first program is deleted by hand, since destroy leaves it.
    glDeleteProgram(first);
}

}  // namespace

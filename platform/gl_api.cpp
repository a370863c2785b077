// Run-time resolution of the OpenGL entry points above 1.1 (the system library exports only
// 1.1 portably, and the EXT framebuffer set not at all through GLVND).
#include "platform/gl_api.h"

#include <SDL.h>
#include <cstdio>

#define GL_FUNCTION(type, name) type glapi_##name = nullptr;
#include "platform/gl_functions.inc"
#undef GL_FUNCTION

// Entry points only this file calls (useGlProgram and the error report stand in front of
// them): resolved with the others, kept file-local.
#define GL_LOADER_ONLY_FUNCTIONS                      \
    GL_FUNCTION(PFNGLUSEPROGRAMPROC, glUseProgram) \
    GL_FUNCTION(PFNGLDEBUGMESSAGECALLBACKPROC, glDebugMessageCallback)
#define GL_FUNCTION(type, name) static type glapi_##name = nullptr;
GL_LOADER_ONLY_FUNCTIONS
#undef GL_FUNCTION

GlErrorSink glErrorSink = nullptr;
int glErrorsReported = 0;
std::string firstGlError;

void printGlError(const char* message)
{
    std::fprintf(stderr, "GL error: %s\n", message);
}

// Only errors: the driver's performance and portability notes are no fault of ours, and a
// shader's compile log is the loader's to report (it counts the failed builds).
static void APIENTRY forwardGlError(GLenum source, GLenum type, GLuint /*id*/, GLenum /*severity*/,
                                    GLsizei /*length*/, const GLchar* message, const void* /*user*/)
{
    if (type != GL_DEBUG_TYPE_ERROR || source == GL_DEBUG_SOURCE_SHADER_COMPILER || !glErrorSink)
        return;
    if (glErrorsReported++ == 0)
        firstGlError = message ? message : "";
    glErrorSink(message);
}

// Synchronous, so the sink runs inside the call that raised the error.
static void enableGlErrorReport()
{
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glapi_glDebugMessageCallback(forwardGlError, nullptr);
}

bool resolveGlFunctions()
{
    bool complete = true;
#define GL_FUNCTION(type, name)                                                        \
    glapi_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));               \
    if (!glapi_##name) {                                                               \
        std::fprintf(stderr, "missing OpenGL entry point %s\n", #name);                \
        complete = false;                                                              \
    }
#include "platform/gl_functions.inc"
    GL_LOADER_ONLY_FUNCTIONS
#undef GL_FUNCTION
    if (complete && glErrorSink)
        enableGlErrorReport();
    return complete;
}

bool glContextCurrent()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

int glFixedLightLimit()
{
    static SDL_GLContext asked = nullptr;
    static int limit = 0;
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!context)
        return 0;
    if (context != asked) {
        GLint value = 0;
        glGetIntegerv(GL_MAX_LIGHTS, &value);
        limit = value > 0 ? value : 0;
        asked = context;
    }
    return limit;
}

// One context draws at a time here; the program is kept with the context it was set on.
static SDL_GLContext programContext = nullptr;
static GLuint programInUse = 0;

void useGlProgram(GLuint program)
{
    glapi_glUseProgram(program);
    programContext = SDL_GL_GetCurrentContext();
    programInUse = program;
}

GLuint glProgramInUse()
{
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    return context && context == programContext ? programInUse : 0;
}

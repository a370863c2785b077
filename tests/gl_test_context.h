// A shared hidden 1920 x 1080 window with a 4.5 compatibility context for GL tests (run under
// Xvfb). The first test that asks for it creates it; it lives until the test program ends.
#pragma once

#include "gfx/shaders.h"  // shaderBuildFailures
#include "platform/gl_api.h"

#include <SDL.h>
#include <cstdint>
#include <vector>

struct GlTestContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ready = false;
};

inline GlTestContext& glTestContext()
{
    static GlTestContext shared;
    static bool attempted = false;
    if (!attempted) {
        attempted = true;
        if (SDL_Init(SDL_INIT_VIDEO) < 0)
            return shared;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        shared.window = SDL_CreateWindow("gl test", 0, 0, 1920, 1080, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!shared.window)
            return shared;
        shared.context = SDL_GL_CreateContext(shared.window);
        shared.ready = shared.context && resolveGlFunctions();
    }
    return shared;
}

// A GL test fails when no context can be made: GL paths must run under Xvfb. The context it
// gets is in a new context's state, whatever the test before it in the process left.
#define REQUIRE_GL_CONTEXT()                                                                     \
    do {                                                                                         \
        if (!glTestContext().ready)                                                              \
            FAIL() << "no OpenGL 4.5 context (run under Xvfb): " << SDL_GetError();              \
        restoreGlDefaults();                                                                     \
    } while (0)

// No GL context current while it lives, as in a program that never made one: for the cases
// of paths without a context and of the window path, which makes and releases its own. The
// context current before (the shared one, for the GL cases after) is made current again.
struct NoCurrentGlContext {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    NoCurrentGlContext()
    {
        if (context)
            SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    ~NoCurrentGlContext()
    {
        if (context)
            SDL_GL_MakeCurrent(window, context);
    }
    NoCurrentGlContext(const NoCurrentGlContext&) = delete;
    NoCurrentGlContext& operator=(const NoCurrentGlContext&) = delete;
};

// Puts the shared context back in the state a new one has, for what the engine and the tests
// change: each GL test starts from it, as it would in a process of its own.
inline void restoreGlDefaults()
{
    GlTestContext& shared = glTestContext();
    if (!shared.ready)
        return;
    SDL_GL_MakeCurrent(shared.window, shared.context);  // a case may leave its own current
    shaderLoader.unuse();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glViewport(0, 0, 1920, 1080);
    glScissor(0, 0, 1920, 1080);
    glDepthRange(0.0, 1.0);
    // Stacks a test left pushed, then identities.
    const GLenum stacks[][2] = {{GL_PROJECTION, GL_PROJECTION_STACK_DEPTH}, {GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH}};
    for (const auto& stack : stacks) {
        glMatrixMode(stack[0]);
        GLint depth = 1;
        for (glGetIntegerv(stack[1], &depth); depth > 1; --depth)
            glPopMatrix();
        glLoadIdentity();
    }
    for (int unit = 7; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        for (GLenum coord : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
            glDisable(coord);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_TEXTURE);
        GLint depth = 1;
        for (glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth); depth > 1; --depth)
            glPopMatrix();
        glLoadIdentity();
    }
    glMatrixMode(GL_MODELVIEW);
    glClientActiveTexture(GL_TEXTURE0);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        glDisableClientState(array);
    for (GLuint attribute = 0; attribute < 16; ++attribute)
        glDisableVertexAttribArray(attribute);
    for (GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_ALPHA_TEST,
             GL_LIGHTING, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_FOG, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
             GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POINT_SPRITE, GL_PROGRAM_POINT_SIZE, GL_CLIP_PLANE0, GL_CLIP_PLANE1,
             GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
        glDisable(capability);
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light)
        glDisable(light);
    glEnable(GL_DITHER);
    glEnable(GL_MULTISAMPLE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(~0u);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ZERO);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPolygonOffset(0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glColor4f(1, 1, 1, 1);
    glNormal3f(0, 0, 1);
}

// Identity projection and modelview over the caller's, both pushed; the modelview is current.
inline void pushIdentityMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Gives back the matrices pushIdentityMatrices or pushWindowView kept; the modelview is current.
inline void popMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The window bound over its whole 1920 x 1080 viewport with pushIdentityMatrices; with `right`
// given, the projection is the orthographic frame 0..right x 0..top instead of the identity.
inline void pushWindowView(double right = 0.0, double top = 0.0)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1920, 1080);
    pushIdentityMatrices();
    if (right != 0.0) {
        glMatrixMode(GL_PROJECTION);
        glOrtho(0.0, right, 0.0, top, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
    }
}

// A camera of the caller's that screen-space passes must not see: a 60 degree perspective in
// the projection and, when `moved`, a modelview moved off the origin.
inline void setCallersCamera(bool moved)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 16.0 / 9.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (moved)
        glTranslatef(3.0f, -2.0f, -5.0f);
}

// Shader build failures a test causes on purpose, taken back when it ends, so the after-test
// check (gl_test_checks.cpp) counts only the others.
struct ExpectedShaderBuildFailures {
    int before = shaderBuildFailures;
    ~ExpectedShaderBuildFailures() { shaderBuildFailures = before; }
};

// GL errors a test raises on purpose: while this lives they are counted instead of failing the
// test (gl_test_checks.cpp).
struct ExpectedGlErrors {
    ExpectedGlErrors() : previous(glErrorSink)
    {
        count() = 0;
        glErrorSink = [](const char*) { ++count(); };
    }
    ~ExpectedGlErrors() { glErrorSink = previous; }
    static int& count()
    {
        static int errors = 0;
        return errors;
    }
    GlErrorSink previous;
};

// The window position of a point under the given modelview and the current projection and
// viewport.
inline void windowPosition(const GLdouble model[16], float x, float y, float z, float& wx, float& wy)
{
    GLdouble proj[16];
    GLint view[4];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble sx = 0, sy = 0, sz = 0;
    gluProject(x, y, z, model, proj, view, &sx, &sy, &sz);
    wx = static_cast<float>(sx);
    wy = static_cast<float>(sy);
}

// Reads RGBA pixels of the bound read framebuffer, bottom row first.
inline std::vector<uint8_t> readPixelsRgba(int x, int y, int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

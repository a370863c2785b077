// The GL state a screen-frame draw (text, overlay quads) leaves its caller: the caller's
// matrices and stack depths with the modelview current, no program in use, texture unit 0
// active with the draw's texture bound, lighting off, depth test and culling on. Blending
// differs between the draws and is checked by each test.
#pragma once

#include "gfx/shaders.h"  // currentShaderProgram
#include "platform/gl_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct CallerMatrices {
    std::vector<GLfloat> projection = matrix(GL_PROJECTION_MATRIX);
    std::vector<GLfloat> modelview = matrix(GL_MODELVIEW_MATRIX);
    GLint projectionDepth = integer(GL_PROJECTION_STACK_DEPTH);
    GLint modelviewDepth = integer(GL_MODELVIEW_STACK_DEPTH);

    static std::vector<GLfloat> matrix(GLenum name)
    {
        std::vector<GLfloat> m(16);
        glGetFloatv(name, m.data());
        return m;
    }
    static GLint integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
};

inline void expectScreenDrawLeftItsState(const CallerMatrices& before, uint32_t texture)
{
    const CallerMatrices after;
    EXPECT_EQ(after.projection, before.projection) << "the projection";
    EXPECT_EQ(after.modelview, before.modelview) << "the modelview";
    EXPECT_EQ(after.projectionDepth, before.projectionDepth);
    EXPECT_EQ(after.modelviewDepth, before.modelviewDepth);
    EXPECT_EQ(CallerMatrices::integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(CallerMatrices::integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(currentShaderProgram, 0);
    EXPECT_EQ(CallerMatrices::integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(static_cast<uint32_t>(CallerMatrices::integer(GL_TEXTURE_BINDING_2D)), texture);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

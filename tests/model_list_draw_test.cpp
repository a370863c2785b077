// Model-list drawing: every entry of a list drawn in order by its member of the family, the
// list scale, the background tints from their fixed seed (as drawn pixels), and the fading prop.
#include "gfx/model.h"
#include "gfx/scene_file.h"
#include "platform/crt_random.h"
#include "render/model_draw.h"
#include "render/model_list_draw.h"
#include "tests/draw_test_support.h"
#include "tests/gl_test_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using drawtest::takeGlError;

// A unit square from (x, 0) to (x + 1, 1) in the z = 0 plane, facing +z.
void makeSquare(Model& model, float x)
{
    std::vector<float> p, n, t, tan;
    drawtest::addQuad(p, n, t, tan, 2, 0.0f, 1.0f, x, x + 1.0f, 0.0f, 1.0f);
    drawtest::fillModel(model, p, n, t, tan);
}

// Half the "glColor" uniform as the colour, so tints above 1 stay readable.
const char* const TINT_VERTEX = R"(#version 330 compatibility
layout(location = 0) in vec3 vertexPosition;
uniform int hasAnim;
void main() { gl_Position = gl_ModelViewProjectionMatrix * vec4(vertexPosition, 1.0 + 1e-9 * float(hasAnim)); }
)";
const char* const TINT_FRAGMENT = R"(#version 330 compatibility
uniform vec4 glColor;
void main() { gl_FragColor = 0.5 * glColor; }
)";

// Each test gets four squares side by side, each its own Model, held in one ModelList in index
// order. The tint program is built and depth, blending and culling are off, so each square's
// pixels show only the colour it was last drawn with.
class ModelListDrawGl : public testing::Test {
protected:
    // Also the width of the view in world units, which squareColour's pixel arithmetic relies on.
    static const int MODELS = 4;

    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        // A failed build leaves program 0 and the reason in log. The drawing tests assert on it
        // themselves, so the scaling test still runs without a program.
        program = drawtest::buildProgram(TINT_VERTEX, TINT_FRAGMENT, &log);
        for (int i = 0; i < MODELS; ++i) {
            makeSquare(models[i], static_cast<float>(i));
            // The list holds pointers into models, so the fixture owns the models and the list
            // must not outlive them.
            list.items[i] = &models[i];
        }
        list.count = MODELS;
        // Square i spans x from i to i + 1, so this view is taken to map 0..MODELS across the
        // window's width and 0..1 across its height. popMatrices in TearDown undoes it.
        pushWindowView(MODELS, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        // Clears any pending error so each test's GL_NO_ERROR check sees only its own calls.
        takeGlError();
    }
    void TearDown() override
    {
        popMatrices();
        // The drawing tests check that draws leave white current, and this keeps a failed test
        // from passing another colour on.
        glColor4f(1, 1, 1, 1);
        glActiveTexture(GL_TEXTURE0);
        for (Model& model : models)
            deleteModelBuffers(model);
        if (program)
            drawtest::deleteTestProgram(program);
    }

    // The red, green and blue of the middle of square i.
    std::vector<int> squareColour(int i)
    {
        // The pixel centre of square i on the middle row: for i = 1, (1.5 * 1920) / 4 = 720, and
        // 540 is half of 1080.
        int x = static_cast<int>((i + 0.5) * 1920 / MODELS);
        std::vector<uint8_t> p = readPixelsRgba(x, 540, 1, 1);
        return {p[0], p[1], p[2]};
    }

    std::vector<float> currentColour()
    {
        std::vector<float> colour(4);
        // Read back so the tests can check what colour a draw leaves current.
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
        return colour;
    }

    Model models[MODELS];
    ModelList list;
    uint32_t program = 0;
    std::string log;
};

TEST_F(ModelListDrawGl, EveryMemberVisitsEachEntryOnce)
{
    ASSERT_NE(program, 0u) << log;
    // Gives the last model a skeleton so the depth path meets a skinned model.
    drawtest::addSkeleton(models[MODELS - 1], 2, 3);
    ModelList empty;
    ModelList overfull = list;
    overfull.count = 5000;  // past the capacity: only the entries that exist are drawn
    // draw takes the list and the program id. The plain case wraps drawModelList in a lambda that
    // ignores the id. draws is the expected rise in the drawCalls counter.
    struct Case {
        const char* what;
        const ModelList* list;
        void (*draw)(const ModelList&, int);
        uint64_t draws;
    } cases[] = {
        {"plain", &list, [](const ModelList& l, int) { drawModelList(l); }, MODELS},
        {"depth", &list, drawModelListDepth, MODELS},
        {"static shadowed", &list, drawStaticModelList, MODELS},
        {"tinted", &list, drawStaticModelListTinted, MODELS},
        {"an empty list", &empty, drawStaticModelListTinted, 0},
        {"a count past the capacity", &overfull, drawModelListDepth, MODELS},
    };
    for (const Case& c : cases) {
        // The counter is global and keeps counting across calls, so each case compares only the
        // difference.
        uint64_t before = modelDrawStats.drawCalls;
        c.draw(*c.list, static_cast<int>(program));
        EXPECT_EQ(modelDrawStats.drawCalls - before, c.draws) << c.what;
        EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
    // The depth list draws a skinned model unskinned.
    drawModelListDepth(list, static_cast<int>(program));
    // The vertex shader folds hasAnim into w with a negligible weight so the uniform survives
    // linking and can be read back. It reads 0 although the model is skinned, while the model's
    // own flag is left at 1.
    EXPECT_EQ(drawtest::uniformInt(program, "hasAnim"), 0);
    EXPECT_EQ(*models[MODELS - 1].animFlag, 1);
}

TEST_F(ModelListDrawGl, ScalingTheListScalesEveryModel)
{
    // positions[3] is the right-hand x of square i, which is i + 1. For model 2 it becomes 3 * 1.1
    // = 3.3.
    scaleModelList(list, 1.1f);
    for (int i = 0; i < MODELS; ++i)
        EXPECT_FLOAT_EQ(models[i].positions[3], (i + 1.0f) * 1.1f) << "model " << i;
}

TEST_F(ModelListDrawGl, TintsComeFromTheFixedSeedOnEveryCall)
{
    ASSERT_NE(program, 0u) << log;
    // Recomputes the tints by seeding the generator as the draw is expected to, taking three
    // values per model in list order. Red is 1.05 and green and blue are 1.15, each plus (rand %
    // 5) / 100, so channels lie in 1.05..1.09 or 1.15..1.19.
    crtSrand(TINT_SEED);
    std::vector<std::vector<int>> expected;
    for (int i = 0; i < MODELS; ++i) {
        float tint[3];
        for (int k = 0; k < 3; ++k)
            tint[k] = (k == 0 ? 1.05f : 1.15f) + static_cast<float>(crtRand() % 5) / 100.0f;
        std::vector<int> bytes;
        for (float t : tint)
            bytes.push_back(static_cast<int>(std::lround(0.5f * t * 255.0f)));
        expected.push_back(bytes);
    }

    for (int call = 0; call < 2; ++call) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        crtRand();  // draws in between do not shift the tints
        // A non-white colour before the draw proves the draw itself leaves white current
        // afterwards.
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        drawStaticModelListTinted(list, static_cast<int>(program));
        EXPECT_EQ(currentColour(), (std::vector<float>{1, 1, 1, 1})) << "call " << call;
        for (int i = 0; i < MODELS; ++i) {
            std::vector<int> got = squareColour(i);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], expected[i][k], 1) << "call " << call << ", model " << i << ", channel " << k;
        }
    }

    // A second list starts from the same seed: its first model gets the first tint.
    ModelList other;
    // A one-entry list drawing only square 2.
    other.items[0] = &models[2];
    other.count = 1;
    glClear(GL_COLOR_BUFFER_BIT);
    drawStaticModelListTinted(other, static_cast<int>(program));
    std::vector<int> got = squareColour(2);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], expected[0][k], 1) << "channel " << k;

    ModelList empty;
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    drawStaticModelListTinted(empty, static_cast<int>(program));
    EXPECT_EQ(currentColour(), (std::vector<float>{1, 1, 1, 1})) << "an empty list still leaves white";

    // Taking the tints without drawing leaves the generator where the draw leaves it, holes
    // in the list included.
    ModelList holed = list;
    // The null entry is a hole the tinted draw must step over.
    holed.items[1] = nullptr;
    drawStaticModelListTinted(holed, static_cast<int>(program));
    // afterDraw is the generator state the draw leaves. The extra crtRand moves away from it, so a
    // match after takeModelListTints means it reseeds and consumes the same values as the draw,
    // hole included.
    const auto afterDraw = crtRandStateValue();
    crtRand();
    takeModelListTints(holed);
    EXPECT_EQ(crtRandStateValue(), afterDraw);
}

TEST_F(ModelListDrawGl, FadingDrawsWithTheTimerBeforeItsAdvance)
{
    ASSERT_NE(program, 0u) << log;
    const float substep = 0.048f;  // a 16 ms frame
    // 8.333333 * 0.048 = 0.4, times 30 gives 12, and 12^1.7 is about 68.33 added to the timer per
    // call.
    const double step = std::pow(static_cast<double>(8.333333f * 0.048f * 30.0f), 1.7);
    ASSERT_NEAR(step, 68.3, 0.05);
    // The alphas fit 2 - timer / 1000, taken with the timer before the step. At 1990, adding 68.3
    // passes 2000, and the timer returns to 0 rather than to 58.3.
    struct Case {
        float timer;
        float alpha;
        float after;
    } cases[] = {
        {0.0f, 2.0f, static_cast<float>(step)},
        {1000.0f, 1.0f, static_cast<float>(1000.0 + step)},
        {1990.0f, 0.01f, 0.0f},
    };
    for (const Case& c : cases) {
        float timer = c.timer;
        drawStaticModelFading(models[0], static_cast<int>(program), timer, substep);
        EXPECT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_NEAR(drawtest::uniformFloats(program, "glColor", 4)[3], c.alpha, 1e-5f) << "timer " << c.timer;
        EXPECT_FLOAT_EQ(timer, c.after) << "timer " << c.timer;
        EXPECT_EQ(currentColour(), (std::vector<float>{1, 1, 1, 1}));
    }

    float timer = 0.0f;
    int calls = 0;
    // Starting from 0, 29 steps reach about 1981.6 and the 30th passes 2000 and resets the timer.
    // The 100-call bound stops the loop if the timer never returns to 0.
    do {
        drawStaticModelFading(models[0], static_cast<int>(program), timer, substep);
        ++calls;
    } while (timer != 0.0f && calls < 100);
    EXPECT_EQ(calls, 30) << "one fade cycle";
}

} // namespace

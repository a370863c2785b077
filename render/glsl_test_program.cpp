/*
 * Builds a small GLSL program from two embedded shader sources, stores a four-corner quad in a
 * vertex buffer and an index buffer, and draws it as a triangle fan. initTestProgram must succeed,
 * with a context current, before renderTestQuad draws anything: it fills the four globals in order
 * and raises a private ready flag only at its last step. The two log printers share one reader
 * that asks GL for the log length, allocates that many bytes and prints what GL wrote.
 */
#include "render/glsl_test_program.h"

#include "core/data_files.h"  // debugLog
#include "platform/gl_api.h"

#include <cstdlib>

uint32_t testProgram = 0;
int testVertexPosAttrib = -1;
uint32_t testVertexBuffer = 0;
uint32_t testIndexBuffer = 0;

// Passes the 2D attribute through as clip-space x and y with z 0 and w 1, so the quad's corners
// are already normalised device coordinates.
static const char* const TEST_VERTEX_SOURCE =
    "#version 140\nin vec2 LVertexPos2D; void main() { gl_Position = vec4( LVertexPos2D.x, LVertexPos2D.y, 0, 1 ); }";
// Every fragment comes out opaque white.
static const char* const TEST_FRAGMENT_SOURCE =
    "#version 140\nout vec4 LFragment; void main() { LFragment = vec4( 1.0, 1.0, 1.0, 1.0 ); }";

// Set only when every step of initTestProgram succeeded: a draw before that would hand GL
// location -1 and object 0.
static bool testProgramReady = false;

// Corners as x, y pairs in counter-clockwise order; the fan over indices 0, 1, 2, 3 makes the
// triangles (0, 1, 2) and (0, 2, 3).
static const GLfloat TEST_QUAD_CORNERS[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
static const GLuint TEST_QUAD_INDICES[4] = {0, 1, 2, 3};

// One source string and a null length array, so GL reads the source up to its terminating NUL;
// true only when GL reports that the compile succeeded.
static bool compileTestShader(GLuint shader, const char* source)
{
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    return compiled == GL_TRUE;
}

bool initTestProgram()
{
    // Cleared first so a failed re-initialisation leaves drawing switched off.
    testProgramReady = false;
    testProgram = glCreateProgram();

    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    if (!compileTestShader(vertexShader, TEST_VERTEX_SOURCE)) {
        debugLog("Unable to compile vertex shader %d!\n", vertexShader);
        printShaderLog(vertexShader);
        return false;
    }
    glAttachShader(testProgram, vertexShader);

    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    if (!compileTestShader(fragmentShader, TEST_FRAGMENT_SOURCE)) {
        debugLog("Unable to compile fragment shader %d!\n", fragmentShader);
        printShaderLog(fragmentShader);
        return false;
    }
    glAttachShader(testProgram, fragmentShader);

    glLinkProgram(testProgram);
    GLint linked = GL_FALSE;
    glGetProgramiv(testProgram, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        debugLog("Error linking program %d!\n", testProgram);
        printProgramLog(testProgram);
        return false;
    }

    // The location is only known after a successful link, so it is looked up here rather than
    // bound beforehand.
    testVertexPosAttrib = glGetAttribLocation(testProgram, "LVertexPos2D");
    if (testVertexPosAttrib == -1) {
        debugLog("LVertexPos2D is not a valid glsl program variable!\n");
        return false;
    }

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // sizeof on the arrays gives their byte sizes: 8 floats for the corners and 4 indices for the
    // fan.
    glGenBuffers(1, &testVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, testVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof TEST_QUAD_CORNERS, TEST_QUAD_CORNERS, GL_STATIC_DRAW);
    glGenBuffers(1, &testIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, testIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof TEST_QUAD_INDICES, TEST_QUAD_INDICES, GL_STATIC_DRAW);
    testProgramReady = true;
    return true;
}

void renderTestQuad()
{
    // The clear runs before the ready check, so the frame is cleared even when nothing can be
    // drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    debugLog("1");
    if (!testProgramReady)
        return;
    glUseProgram(testProgram);
    debugLog("2");
    // Ready implies the location is not -1, so the cast to unsigned keeps its value.
    GLuint attribute = static_cast<GLuint>(testVertexPosAttrib);
    glEnableVertexAttribArray(attribute);
    debugLog("3");
    glBindBuffer(GL_ARRAY_BUFFER, testVertexBuffer);
    debugLog("4");
    // Two floats per vertex, tightly packed, read from the start of the bound array buffer.
    glVertexAttribPointer(attribute, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(GLfloat), nullptr);
    debugLog("5");
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, testIndexBuffer);
    debugLog("6");
    glDrawElements(GL_TRIANGLE_FAN, 4, GL_UNSIGNED_INT, nullptr);
    debugLog("7");
    glDisableVertexAttribArray(attribute);
    debugLog("8");
    glUseProgram(0);
    debugLog("9");
}

static void printInfoLog(uint32_t object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // Zero or less means there is no log; the length counts the terminating NUL, so the buffer
    // holds the whole string.
    if (length <= 0)
        return;
    char* log = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    if (!log)
        return;
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog(object, length, &written, log);
    else
        glGetShaderInfoLog(object, length, &written, log);
    if (written > 0)
        debugLog("%s\n", log);
    std::free(log);
}

void printShaderLog(uint32_t shader)
{
    // Checked first so a name that is not a shader is reported in the log instead of raising a GL
    // error.
    if (!glIsShader(shader)) {
        debugLog("Name %d is not a shader\n", shader);
        return;
    }
    printInfoLog(shader, false);
}

void printProgramLog(uint32_t program)
{
    if (!glIsProgram(program)) {
        debugLog("Name %d is not a program\n", program);
        return;
    }
    printInfoLog(program, true);
}

/*
 * Counts the program's GL state queries by defining them here. Each call is tallied per function
 * and pname while counting is on, then passed to the driver's own entry point. start clears the
 * tally and turns counting on, stop turns it off and returns the tally, and describe turns a tally
 * into text, so only queries made between start and stop are counted.
 */
#include "tests/gl_read_backs.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// Shared by note, start and stop; note adds to seen only while counting is true.
bool counting = false;
std::map<readbacks::Query, int> seen;

void note(const char* function, GLenum pname)
{
    if (counting)
        seen[{function, pname}]++;
}

// The driver's entry point of the same name: the next definition after this program's own.
template <typename Function>
Function driver(const char* name)
{
    // RTLD_NEXT skips the definitions in this program, so forwarding reaches the driver and does
    // not call these wrappers again.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace readbacks {

void start()
{
    seen.clear();
    counting = true;
}

std::map<Query, int> stop()
{
    counting = false;
    return seen;
}

std::string describe(const std::map<Query, int>& queries)
{
    std::string text;
    for (const auto& [query, count] : queries) {
        char line[96];
        // A query {"glGetFloatv", 16} seen twice prints "glGetFloatv 0x10 x2"; entries after the
        // first are preceded by ", ".
        std::snprintf(line, sizeof line, "%s%s 0x%x x%d", text.empty() ? "" : ", ", query.function.c_str(),
                      query.pname, count);
        text += line;
    }
    // An empty tally reads "none" rather than an empty string.
    return text.empty() ? "none" : text;
}

}  // namespace readbacks

// The queries that return GL state. (Object queries such as glGetUniformLocation go through
// the resolved entry points and belong to load time.)
extern "C" {

void glGetIntegerv(GLenum pname, GLint* values)
{
    // The static looks up the driver's function once, on the first call.
    static auto next = driver<void (*)(GLenum, GLint*)>("glGetIntegerv");
    note("glGetIntegerv", pname);
    next(pname, values);
}

void glGetFloatv(GLenum pname, GLfloat* values)
{
    static auto next = driver<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    note("glGetFloatv", pname);
    next(pname, values);
}

void glGetDoublev(GLenum pname, GLdouble* values)
{
    static auto next = driver<void (*)(GLenum, GLdouble*)>("glGetDoublev");
    note("glGetDoublev", pname);
    next(pname, values);
}

void glGetBooleanv(GLenum pname, GLboolean* values)
{
    static auto next = driver<void (*)(GLenum, GLboolean*)>("glGetBooleanv");
    note("glGetBooleanv", pname);
    next(pname, values);
}

GLboolean glIsEnabled(GLenum capability)
{
    static auto next = driver<GLboolean (*)(GLenum)>("glIsEnabled");
    note("glIsEnabled", capability);
    return next(capability);
}

void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* values)
{
    static auto next = driver<void (*)(GLenum, GLint, GLenum, GLint*)>("glGetTexLevelParameteriv");
    note("glGetTexLevelParameteriv", pname);
    next(target, level, pname, values);
}

}  // extern "C"

// Counts the GL state queries the code under test makes. The test program defines the GL
// query entry points itself (each counts, then calls the driver's), so every call from the
// engine's objects is seen without a change to them.
#pragma once

#include <GL/gl.h>

#include <map>
#include <string>

namespace readbacks {

// One query: the entry point and the state it asked for ("glGetFloatv GL_CURRENT_COLOR" is
// {"glGetFloatv", 0x0B00}).
struct Query {
    std::string function;
    GLenum pname;
    bool operator<(const Query& other) const
    {
        return function != other.function ? function < other.function : pname < other.pname;
    }
    bool operator==(const Query& other) const { return function == other.function && pname == other.pname; }
};

// Counting runs between start and stop; stop returns what was asked, with how often.
void start();
std::map<Query, int> stop();
// "glGetFloatv 0xb00 x3, ..." for failure messages.
std::string describe(const std::map<Query, int>& queries);

}  // namespace readbacks

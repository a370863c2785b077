// OBJ texts that give one kind of statement many times over, for the reading test and for
// obj-read-bench, which reads each at two sizes: a reader whose work grows with the square of
// the statements (a name looked up by walking a list, a library read again when named again)
// shows there.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ObjStatementRun {
    const char* what;
    std::string obj;
    std::string mtl;  // served as models/lib.mtl; models/other.mtl holds one material
};

inline std::vector<ObjStatementRun> objStatementRuns(int lines)
{
    auto repeat = [&](const std::function<std::string(int)>& line) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += line(i);
        return text;
    };
    const std::string threeVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string library = repeat([](int i) { return "newmtl m" + std::to_string(i) + "\n"; });
    return {
        {"groups", threeVertices + repeat([](int i) { return "g " + std::to_string(i) + "\nf 1 2 3\n"; }), ""},
        {"materials used", "mtllib lib.mtl\n" + threeVertices +
                               repeat([](int i) { return "usemtl m" + std::to_string(i) + "\nf 1 2 3\n"; }),
         library},
        {"unknown materials used", threeVertices + repeat([](int i) { return "usemtl x" + std::to_string(i) + "\n"; }),
         ""},
        {"texture maps", "mtllib lib.mtl\n",
         "newmtl a\n" + repeat([](int i) { return "map_Kd t" + std::to_string(i) + ".tga\n"; })},
        {"one library named again and again", repeat([](int) { return std::string("mtllib lib.mtl\n"); }), library},
        {"two libraries in turn",
         repeat([](int i) { return std::string(i % 2 ? "mtllib lib.mtl\n" : "mtllib other.mtl\n"); }), library},
        {"vertices and faces", repeat([](int i) { return "v " + std::to_string(i) + " 0 0\n"; }) +
                                   repeat([&](int i) { return "f 1 2 " + std::to_string(i % (lines - 2) + 3) + "\n"; }),
         ""},
    };
}

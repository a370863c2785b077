// The game's state table: restartGame does to each row what the table says, and against the
// built game objects every mutable global of game/ is a row of the table or named outside it
// with a reason, and a global in neither fails the check.
#include "game_world_support.h"
#include "program_runner.h"

#include "core/frame_values.h"
#include "game/editor.h"
#include "game/missiles.h"
#include "game/nuke.h"
#include "game/orb_tables.h"
#include "game/sparks.h"
#include "game/state_table.h"
#include "game/weapons.h"
#include "render/light_space.h"
#include "render/lights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The names the table and the outside list account for: a row by the global it names
// ("lightTable.enabled" is lightTable's).
std::set<std::string> accountedNames()
{
    std::set<std::string> names;
#define NAME_ROW(value, restart, listedAt) names.insert(std::string(#value).substr(0, std::string(#value).find('.')));
    GAME_STATE_TABLE(NAME_ROW)
#undef NAME_ROW
    for (const OutsideStateGlobal& global : GAME_STATE_OUTSIDE)
        names.insert(global.name);
    return names;
}

// The data objects of the given object files that a program may write (.bss, .data and the
// thread-local sections; not .rodata and not .data.rel.ro, which is read-only once relocated),
// by their demangled names: a file-local one without "(anonymous namespace)::".
std::set<std::string> mutableGlobals(const std::vector<std::filesystem::path>& objects)
{
    std::string command = "objdump -t -C";
    for (const auto& object : objects)
        command += " '" + object.string() + "'";
    const ProgramRun run = runProgram(command);
    EXPECT_EQ(run.exitStatus, 0) << command;
    std::set<std::string> names;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // "0000000000000004 g     O .data\t0000000000000004 boxCount"
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.find(" O ") == std::string::npos)
            continue;
        const std::string section = line.substr(line.rfind(' ', tab) + 1, tab - line.rfind(' ', tab) - 1);
        const bool writable = section.rfind(".bss", 0) == 0 || section.rfind(".tbss", 0) == 0 ||
                              section.rfind(".tdata", 0) == 0 ||
                              (section.rfind(".data", 0) == 0 && section.rfind(".data.rel.ro", 0) != 0);
        if (!writable)
            continue;
        std::string name = line.substr(line.find(' ', tab) + 1);
        const std::string hidden = ".hidden ";
        if (name.rfind(hidden, 0) == 0)
            name = name.substr(hidden.size());
        const std::string anonymous = "(anonymous namespace)::";
        if (name.rfind(anonymous, 0) == 0)
            name = name.substr(anonymous.size());
        // The library's own objects, the compiler's personality reference and a static's
        // initialisation flag are no values of the game.
        if (name.rfind("std::", 0) == 0 || name.rfind("DW.ref.", 0) == 0 || name.rfind("guard variable for ", 0) == 0)
            continue;
        names.insert(name);
    }
    return names;
}

std::vector<std::string> unaccounted(const std::vector<std::filesystem::path>& objects)
{
    const std::set<std::string> accounted = accountedNames();
    std::vector<std::string> missing;
    for (const std::string& name : mutableGlobals(objects))
        if (!accounted.count(name))
            missing.push_back(name);
    return missing;
}

struct StateRow {
    const char* name;
    OnRestart restart;
    unsigned char* bytes;
    size_t size;
};

// A value every row's own, so that no two rows and no restart step agree with it by chance:
// numbers moved by an amount that grows with the row, tables of structures filled bytewise.
template <typename T>
void dirty(T& value, int row)
{
    if constexpr (std::is_array_v<T>) {
        for (auto& item : value)
            dirty(item, row);
    } else if constexpr (std::is_same_v<T, bool>) {
        value = !value;
    } else if constexpr (std::is_floating_point_v<T>) {
        value += static_cast<T>(0.25 * (row + 1));
    } else if constexpr (std::is_integral_v<T>) {
        value = static_cast<T>(value + row + 2);
    } else {
        std::memset(&value, 0x11, sizeof value);
    }
}

template <typename T>
void addDirtiedRow(std::vector<StateRow>& rows, const char* name, OnRestart restart, T& value)
{
    dirty(value, static_cast<int>(rows.size()));
    rows.push_back({name, restart, reinterpret_cast<unsigned char*>(&value), sizeof value});
}

// A row that is a constant stays out.
template <typename T>
void addDirtiedRow(std::vector<StateRow>&, const char*, OnRestart, const T&)
{
}

std::vector<StateRow> dirtiedRows()
{
    std::vector<StateRow> rows;
#define DIRTY_ROW(value, restart, listedAt) addDirtiedRow(rows, #value, OnRestart::restart, value);
    GAME_STATE_TABLE(DIRTY_ROW)
#undef DIRTY_ROW
    return rows;
}

std::vector<unsigned char> bytesOf(const StateRow& row)
{
    return std::vector<unsigned char>(row.bytes, row.bytes + row.size);
}

// Every row away from its start and from every other row, then a restart (not the first: no
// assets load): kept rows are as they were, start rows at their start values, set rows written.
TEST(GameStateTable, RestartDoesToEachRowWhatTheTableSays)
{
    world::reset();
    std::vector<StateRow> rows = dirtiedRows();
    std::vector<std::vector<unsigned char>> before;
    for (const StateRow& row : rows)
        before.push_back(bytesOf(row));
    restartGame();
    std::vector<std::vector<unsigned char>> after;
    for (const StateRow& row : rows)
        after.push_back(bytesOf(row));
    putGameStateAtStart();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        switch (rows[i].restart) {
        case OnRestart::kept:
            EXPECT_TRUE(after[i] == before[i]) << "restartGame wrote a row the table says it keeps";
            break;
        case OnRestart::start:
            EXPECT_TRUE(after[i] == bytesOf(rows[i])) << "not back at its start value";
            break;
        case OnRestart::set:
            EXPECT_FALSE(after[i] == before[i]) << "restartGame did not write a row the table says it sets";
            break;
        }
    }
    world::reset();
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

TEST(GameStateTable, EveryMutableGlobalOfTheGameIsARowOrNamedOutside)
{
    std::vector<std::filesystem::path> objects;
    for (const auto& entry : std::filesystem::directory_iterator(GAME_OBJECT_DIR))
        if (entry.path().extension() == ".o")
            objects.push_back(entry.path());
    ASSERT_GT(objects.size(), 20u) << "the game's objects are built in " << GAME_OBJECT_DIR;
    EXPECT_EQ(joined(unaccounted(objects)), "")
        << "a mutable global of game/ is in neither GAME_STATE_TABLE nor GAME_STATE_OUTSIDE "
           "(game/state_table.h)";
}

// A small object with a forgotten value beside listed ones and constants: the check names the
// forgotten values, file-local and function statics too, and nothing else.
TEST(GameStateTable, AGlobalInNeitherListFailsTheCheck)
{
    const std::filesystem::path folder = scratchPath("game-state-table");
    std::filesystem::create_directories(folder);
    const std::filesystem::path source = folder / "forgotten.cpp";
    const std::filesystem::path object = folder / "forgotten.o";
    std::ofstream(source) << "int playerLives = 5;\n"          // a row
                             "unsigned heroModelHandle;\n"     // forgotten
                             "float forgottenSpeed = 2.0f;\n"  // forgotten
                             "const float FIXED_SPEED = 3.0f;\n"
                             "const char* const NAMES[] = {\"a\", \"b\"};\n"
                             "namespace { int levelEditCount; int hiddenCount; }\n"
                             "static int stepsTaken;\n"
                             "int count() { static int calls; ++stepsTaken; ++hiddenCount; ++levelEditCount;\n"
                             "  return ++calls + FIXED_SPEED + *NAMES[0]; }\n";
    const ProgramRun build = runProgram(std::string("'") + CXX_COMPILER + "' -std=c++17 -O0 -c '" + source.string() +
                                        "' -o '" + object.string() + "' 2>&1");
    ASSERT_EQ(build.exitStatus, 0) << build.output;
    EXPECT_EQ(joined(unaccounted({object})), "count()::calls, forgottenSpeed, heroModelHandle, hiddenCount, stepsTaken");
    std::filesystem::remove_all(folder);
}

}  // namespace

// The tile-map flyby: the generated map decodes cell by cell, short and odd maps give empty
// cells, the codes pick their tile slots, the scroll rotates the map one row per wrap, the
// animated tiles change frame with the scene clock, the tuning keys step their values while
// held, and a missing map ends the program.
#include "app/frame.h"            // sceneStartMs
#include "core/clock.h"
#include "core/keyboard.h"
#include "gfx/model.h"
#include "platform/os_services.h"  // useVirtualCounter
#include "render/light_space.h"    // the tuning values
#include "scenes/flyby_map.h"

#include "tests/gl_test_context.h"
#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> generatedMapBytes()
{
    std::ifstream in(std::string(RUN_DIR) + "/data/level.level", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A space decodes to 0 and any other byte to its value minus 64, so 'A' gives 1 and 'G' gives 7. A
// byte below 64 wraps in uint8_t, so '0' (48) gives 240 and fails the range check.
uint8_t codeOf(uint8_t b) { return b == ' ' ? 0 : static_cast<uint8_t>(b - 64); }

TEST(FlybyMap, GeneratedMapIsALandscapeOfTheSevenCodes)
{
    std::vector<uint8_t> bytes = generatedMapBytes();
    ASSERT_EQ(bytes.size(), FLYBY_FILE_BYTES);
    // The counts are indexed by code. The ASSERT_LE before each increment keeps the index inside
    // the eight entries.
    int used[8] = {};
    for (int row = 0; row < FLYBY_ROWS; ++row)
        for (int cell = 0; cell < FLYBY_CELLS; ++cell) {
            // Records are FLYBY_RECORD_BYTES apart, and only the first FLYBY_CELLS bytes of each
            // record are cells. The remaining bytes of a record are padding.
            uint8_t code = codeOf(bytes[static_cast<size_t>(row) * FLYBY_RECORD_BYTES + cell]);
            ASSERT_LE(code, 7) << "row " << row << " cell " << cell;
            ++used[code];
        }
    for (int code = 0; code <= 7; ++code)
        EXPECT_GT(used[code], 0) << "code " << code << " never appears";
}

TEST(FlybyMap, DecodesCellByCellAndIgnoresPadding)
{
    std::vector<uint8_t> bytes = generatedMapBytes();
    ASSERT_EQ(bytes.size(), FLYBY_FILE_BYTES);
    // Padding bytes that would decode to tile codes must not reach the map.
    for (int row = 0; row < FLYBY_ROWS; ++row)
        for (int pad = FLYBY_CELLS; pad < FLYBY_RECORD_BYTES; ++pad)
            bytes[static_cast<size_t>(row) * FLYBY_RECORD_BYTES + pad] = 'A';
    // Static keeps the map array off the stack.
    static uint8_t cells[FLYBY_ROWS][FLYBY_CELLS];
    decodeFlybyMap(bytes.data(), bytes.size(), cells);
    for (int row = 0; row < FLYBY_ROWS; ++row)
        for (int cell = 0; cell < FLYBY_CELLS; ++cell)
            ASSERT_EQ(cells[row][cell], codeOf(bytes[static_cast<size_t>(row) * FLYBY_RECORD_BYTES + cell]))
                << "row " << row << " cell " << cell;
}

TEST(FlybyMap, ShortMapLeavesTheCellsItDoesNotReachEmpty)
{
    struct Case {
        size_t size;
        int firstEmptyRow, firstEmptyCell;
    };
    // By these cases, a 13-byte map fills exactly row 0, and 28 bytes cover row 0's 16-byte record
    // plus 12 cells of row 1. FLYBY_FILE_BYTES - 4 stops at cell 12 of row 213.
    const Case cases[] = {{0, 0, 0}, {5, 0, 5}, {13, 1, 0}, {16 + 12, 1, 12}, {FLYBY_FILE_BYTES - 4, 213, 12}};
    // The buffer is longer than the file and every byte is 'G', so each reached cell must decode
    // to 7.
    std::vector<uint8_t> full(FLYBY_FILE_BYTES + 100, 'G');
    for (const Case& c : cases) {
        static uint8_t cells[FLYBY_ROWS][FLYBY_CELLS];
        // Filling with 0xEE means a cell the decoder skips fails the check against 0. The decoder
        // must clear unreached cells itself.
        std::memset(cells, 0xEE, sizeof(cells));
        // A size of 0 comes with a null pointer, so the decoder must not touch the data when the
        // length is zero.
        decodeFlybyMap(c.size ? full.data() : nullptr, c.size, cells);
        for (int row = 0; row < FLYBY_ROWS; ++row)
            for (int cell = 0; cell < FLYBY_CELLS; ++cell) {
                bool reached = row < c.firstEmptyRow || (row == c.firstEmptyRow && cell < c.firstEmptyCell);
                ASSERT_EQ(cells[row][cell], reached ? 7 : 0) << "size " << c.size << " row " << row << " cell " << cell;
            }
    }
}

TEST(FlybyMap, CodesOutsideOneToSevenAndEmptySlotsDrawNothing)
{
    // The slots are locals, and their addresses go into the global flybyTileModels. The loop at
    // the end resets every entry to null so later tests see no dangling pointers.
    Model slots[FLYBY_TILE_SLOTS];
    for (int i = 0; i < FLYBY_TILE_SLOTS; ++i)
        flybyTileModels[i] = &slots[i];
    // With frame values 0.0 and 1.0, the table expects code 3 at frame 1 and code 4 at frame 100.
    // Both codes share slot 2, and the other drawn codes report frame -1.
    flybyTileFrames[0] = 0.0f;
    flybyTileFrames[1] = 1.0f;
    struct Case {
        uint8_t code;
        int slot;   // -1: nothing drawn
        int frame;
    };
    const Case cases[] = {{0, -1, 0},  {1, 0, -1}, {2, 1, -1}, {3, 2, 1},   {4, 2, 100},
                          {5, 3, -1}, {6, 4, -1}, {7, 5, -1}, {8, -1, 0}, {202, -1, 0}};
    for (const Case& c : cases) {
        Model* model = nullptr;
        int frame = 0;
        // flybyTileFor writes the model and frame through its references and returns whether
        // anything is drawn. The frame is only checked for drawn codes.
        bool drawn = flybyTileFor(c.code, model, frame);
        ASSERT_EQ(drawn, c.slot >= 0) << "code " << int(c.code);
        if (drawn) {
            EXPECT_EQ(model, &slots[c.slot]) << "code " << int(c.code);
            EXPECT_EQ(frame, c.frame) << "code " << int(c.code);
        }
    }
    // Code 6 draws from slot 4, so nulling that slot alone must make the code draw nothing.
    flybyTileModels[4] = nullptr;
    Model* model = nullptr;
    int frame = 0;
    EXPECT_FALSE(flybyTileFor(6, model, frame)) << "an empty slot draws nothing";
    for (Model*& m : flybyTileModels)
        m = nullptr;
}

TEST(FlybyMap, TwentyTwoWrapsOfTheScrollRotateTheMapBy22Rows)
{
    std::vector<uint8_t> bytes = generatedMapBytes();
    ASSERT_EQ(bytes.size(), FLYBY_FILE_BYTES);
    static uint8_t original[FLYBY_ROWS][FLYBY_CELLS];
    decodeFlybyMap(bytes.data(), bytes.size(), original);
    // The scroll works on the global flybyMap, so the decoded copy is kept for the comparison
    // afterwards.
    std::memcpy(flybyMap, original, sizeof(flybyMap));
    initClockFrequency();
    startClock();
    flybyScroll = 0.0f;
    // Steps of 6 frames of scroll (1.2 units) through 22 wraps of 4.26 units.
    int wraps = 0;
    // Each step adds 100 ms of scene time, about 6 frames. Over 79 steps that is 79 × 1.2 = 94.8
    // units. Since 22 × 4.26 = 93.72 and 23 × 4.26 = 97.98, exactly 22 wraps occur.
    for (int step = 1; step <= 79; ++step) {
        float before = flybyScroll;
        sceneStartMs = clockNowMs() - static_cast<int>(step * 100);
        scrollFlybyMap();
        // A wrap shows as the scroll value falling back below its previous value.
        if (flybyScroll < before)
            ++wraps;
    }
    ASSERT_EQ(wraps, 22);
    // Each wrap moves the map one row, so row r must now hold original row (r + 22) modulo
    // FLYBY_ROWS.
    for (int row = 0; row < FLYBY_ROWS; ++row)
        ASSERT_EQ(std::memcmp(flybyMap[row], original[(row + 22) % FLYBY_ROWS], FLYBY_CELLS), 0) << "row " << row;
}

TEST(FlybyMap, AnimatedTilesLoopForCodeThreeAndSwingForCodeFour)
{
    Model tile;
    // Only slot 2 is filled, because codes 3 and 4 both draw from it.
    Model* slots[FLYBY_TILE_SLOTS] = {};
    slots[2] = &tile;
    std::copy(slots, slots + FLYBY_TILE_SLOTS, flybyTileModels);
    initClockFrequency();
    startClock();
    useVirtualCounter(true);
    struct Case {
        int elapsedMs;
        int frame3, frame4;  // about; the tween runs on 16.667 ms frames
    };
    // 100 frames of the scene clock take both through the range; then code 3 starts over and
    // code 4 comes back.
    const Case cases[] = {{0, 1, 1}, {1000, 60, 60}, {2000, 20, 80}, {3000, 80, 20}, {3333, 100, 1}};
    for (const Case& c : cases) {
        sceneStartMs = clockNowMs() - c.elapsedMs;
        animateFlybyTileFrames();
        Model* model = nullptr;
        int frame3 = 0, frame4 = 0;
        ASSERT_TRUE(flybyTileFor(3, model, frame3));
        ASSERT_TRUE(flybyTileFor(4, model, frame4));
        // The tolerance of 1 covers the frame rounding.
        EXPECT_NEAR(frame3, c.frame3, 1) << c.elapsedMs << " ms";
        EXPECT_NEAR(frame4, c.frame4, 1) << c.elapsedMs << " ms";
        for (int frame : {frame3, frame4}) {
            EXPECT_GE(frame, 1);
            EXPECT_LE(frame, 100);
        }
    }
    useVirtualCounter(false);
    std::fill(flybyTileModels, flybyTileModels + FLYBY_TILE_SLOTS, nullptr);
}

TEST(FlybyMap, TuningKeysStepTheirValueOncePerCallWhileHeld)
{
    enum Value { SF, SFZ, SFBG, SFZBG, XSC, YSC, ZSC, VALUE_COUNT };
    // The pointers follow the enum's order, so values[SF] is &sf, and so on.
    float* const values[VALUE_COUNT] = {&sf, &sfz, &sfbg, &sfzbg, &xsc, &ysc, &zsc};
    const float start[VALUE_COUNT] = {0.05f, 0.015f, 0.15f, 0.05f, 1.0f, 2.0f, 2.0f};
    struct Case {
        SDL_Scancode scancode;
        bool rightShift;
        int changed;  // -1: nothing changes
        float step;
    };
    const Case cases[] = {
        {SDL_SCANCODE_U, false, SF, -0.001f},     {SDL_SCANCODE_I, false, SF, 0.001f},
        {SDL_SCANCODE_J, false, SFZ, -0.001f},    {SDL_SCANCODE_K, false, SFZ, 0.001f},
        {SDL_SCANCODE_U, true, SFBG, -0.001f},    {SDL_SCANCODE_I, true, SFBG, 0.001f},
        {SDL_SCANCODE_J, true, SFZBG, -0.001f},   {SDL_SCANCODE_K, true, SFZBG, 0.001f},
        {SDL_SCANCODE_1, false, ZSC, -0.5f},      {SDL_SCANCODE_2, false, ZSC, 0.5f},
        {SDL_SCANCODE_3, false, YSC, 0.5f},       {SDL_SCANCODE_4, false, YSC, -0.5f},
        {SDL_SCANCODE_5, false, XSC, -0.5f},      {SDL_SCANCODE_6, false, XSC, 0.5f},
        {SDL_SCANCODE_1, true, ZSC, -0.5f},       {SDL_SCANCODE_6, true, XSC, 0.5f},
        {SDL_SCANCODE_RSHIFT, true, -1, 0.0f},    {SDL_SCANCODE_O, false, -1, 0.0f},
        {SDL_SCANCODE_7, false, -1, 0.0f},
    };
    // The globals' own values are kept and restored after the last check.
    const float saved[VALUE_COUNT] = {sf, sfz, sfbg, sfzbg, xsc, ysc, zsc};
    for (const Case& c : cases) {
        for (int v = 0; v < VALUE_COUNT; ++v)
            *values[v] = start[v];
        // The keyboard state is cleared for each case so no key from the previous case is still
        // held.
        std::memset(&keyboardState, 0, sizeof(keyboardState));
        keyboardState.held[c.scancode] = 1;
        if (c.rightShift)
            keyboardState.held[SDL_SCANCODE_RSHIFT] = 1;
        // Three calls with the key held: three steps, each on the single-precision value.
        for (int call = 0; call < 3; ++call)
            adjustShadowTuning();
        for (int v = 0; v < VALUE_COUNT; ++v) {
            // The expected value is built by three single-precision additions, the same way the
            // code under test steps. This lets EXPECT_EQ compare exactly, where start + 3 × step
            // could round differently.
            float expected = start[v];
            if (v == c.changed)
                for (int call = 0; call < 3; ++call)
                    expected += c.step;
            EXPECT_EQ(*values[v], expected) << "scancode " << c.scancode << (c.rightShift ? " with shift" : "") << " value " << v;
        }
    }
    // A key only pressed (the press table) is not held: nothing moves.
    for (int v = 0; v < VALUE_COUNT; ++v)
        *values[v] = start[v];
    std::memset(&keyboardState, 0, sizeof(keyboardState));
    // Only the press table is set here. adjustShadowTuning reads held keys, so nothing moves.
    keyboardState.pressed[SDL_SCANCODE_U] = keyboardState.pressed[SDL_SCANCODE_2] = 1;
    adjustShadowTuning();
    for (int v = 0; v < VALUE_COUNT; ++v)
        EXPECT_EQ(*values[v], start[v]) << "value " << v;
    // Keys held together all act in the same call; opposite keys cancel.
    keyboardState.held[SDL_SCANCODE_U] = keyboardState.held[SDL_SCANCODE_I] = keyboardState.held[SDL_SCANCODE_3] =
        keyboardState.held[SDL_SCANCODE_5] = 1;
    adjustShadowTuning();
    EXPECT_FLOAT_EQ(sf, start[SF]);
    EXPECT_EQ(ysc, start[YSC] + 0.5f);
    EXPECT_EQ(xsc, start[XSC] - 0.5f);
    std::memset(&keyboardState, 0, sizeof(keyboardState));
    for (int v = 0; v < VALUE_COUNT; ++v)
        *values[v] = saved[v];
}

// The death test's process makes a scratch folder of its own, and the exit() that ends the
// process removes it.
TEST(FlybyMapDeathTest, MissingMapEndsWithFileError)
{
    ScratchRunFolder folder("mornglow-flyby-empty");
    const std::filesystem::path empty = folder.root / "empty";
    // The data folder exists but holds no map file.
    std::filesystem::create_directories(empty / "data");
    // The child changes into the empty folder. A failed chdir exits with 9 so it cannot pass as
    // the expected exit code 1. The output must be exactly the line "File error".
    EXPECT_EXIT(
        {
            if (chdir(empty.c_str()) != 0)
                std::exit(9);
            loadFlybyMap();
        },
        testing::ExitedWithCode(1), "^File error$");
}

TEST(FlybyMap, LoadReadsTheGeneratedMap)
{
    REQUIRE_GL_CONTEXT();
    // Filling with 0xEE means any cell loadFlybyMap leaves unwritten fails the comparison with the
    // decoded file.
    std::memset(flybyMap, 0xEE, sizeof(flybyMap));
    loadFlybyMap();
    std::vector<uint8_t> bytes = generatedMapBytes();
    for (int row = 0; row < FLYBY_ROWS; ++row)
        for (int cell = 0; cell < FLYBY_CELLS; ++cell)
            ASSERT_EQ(flybyMap[row][cell], codeOf(bytes[static_cast<size_t>(row) * FLYBY_RECORD_BYTES + cell]));
}

} // namespace

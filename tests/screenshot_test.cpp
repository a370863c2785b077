// Screenshots: the counter names, the BMP an independent reader (ImageMagick) decodes upright
// and equal to the frame, one shot per frame however often it was requested, a file that cannot
// be created; and the surface flips and pixel access they rest on.
#include "app/screenshot.h"
#include "tests/gl_test_context.h"
#include "tga_test_files.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Path of ImageMagick's converter; the decoding test is skipped when it is not executable there.
const char CONVERT[] = "/usr/bin/convert";

// Reads a whole file as raw bytes with no newline translation, so a BMP or a raw RGB dump compares
// byte for byte.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sorted so a listing can be compared with an expected vector whatever order the directory
// iterator yields.
std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An asymmetric frame on framebuffer 0: a gradient-free layout of coloured boxes, so a picture
// upside down or mirrored differs everywhere that matters.
void drawKnownFrame()
{
    // Framebuffer 0 at 1920 x 1080 is the area that frameRgbTopFirst and the before and after
    // readbacks cover.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1920, 1080);
    // Scissoring off, so the first clear fills the whole frame with the background colour.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // From here each clear is limited to its scissor box. Scissor rows count from the bottom, so
    // the red band at y 980 with height 100 covers rows 980 to 1079, the top of the picture.
    glEnable(GL_SCISSOR_TEST);
    const struct {
        int x, y, w, h;
        float r, g, b;
    } boxes[] = {
        {0, 980, 400, 100, 1.0f, 0.0f, 0.0f},    // top-left red band
        {1800, 0, 120, 60, 0.0f, 1.0f, 0.0f},    // bottom-right green corner
        {700, 300, 13, 500, 1.0f, 1.0f, 0.5f},   // a tall odd-width bar
        {0, 0, 1, 1, 0.0f, 0.0f, 1.0f},          // the bottom-left pixel
    };
    for (const auto& b : boxes) {
        glScissor(b.x, b.y, b.w, b.h);
        glClearColor(b.r, b.g, b.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glFinish();
}

// RGB of the frame, top row first, as an image file stores it.
std::vector<uint8_t> frameRgbTopFirst()
{
    // The readback lists rows bottom first, as GL numbers them, so the loop starts at row 1079 and
    // drops each alpha byte. The first three bytes come from index (1079 * 1920 + 0) * 4, the
    // top-left pixel, which is red.
    const std::vector<uint8_t> rgba = readPixelsRgba(0, 0, 1920, 1080);
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(1920) * 1080 * 3);
    for (int y = 1079; y >= 0; --y)
        for (int x = 0; x < 1920; ++x)
            for (int c = 0; c < 3; ++c)
                rgb.push_back(rgba[(static_cast<size_t>(y) * 1920 + x) * 4 + c]);
    return rgb;
}

class ScreenshotTest : public ::testing::Test {
protected:
    ScopedDataFolder folder;  // the shots land in this temporary working folder

    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_FALSE(folder.root.empty());
        // The counter and the request flag are globals, so each test starts from the first counter
        // with no pending request, whatever ran before.
        screenshotCounter = SCREENSHOT_FIRST_COUNTER;
        screenshotRequested = 0;
        // Keeps the folder listings to the shots alone; std::filesystem::remove deletes only a
        // file or an empty folder.
        std::filesystem::remove(folder.root / "data");
    }
    void TearDown() override
    {
        screenshotCounter = SCREENSHOT_FIRST_COUNTER;
        screenshotRequested = 0;
    }
};

TEST_F(ScreenshotTest, ShotsAreNamedByTheCounterAndDecodeUprightAsTheFrame)
{
    if (access(CONVERT, X_OK) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // The expected bytes come from the same frame the shot reads, in the top-first RGB order that
    // convert writes.
    drawKnownFrame();
    const std::vector<uint8_t> expected = frameRgbTopFirst();

    screenshotRequested = 1;
    // Serving a pending request takes one shot and clears the flag; the first counter value gives
    // the '@' name.
    serveScreenshotRequest();
    EXPECT_EQ(screenshotRequested, 0);
    EXPECT_STREQ(screenshotName, "screenshot_@.BMP");
    ASSERT_EQ(folderEntries(folder.root), std::vector<std::string>{"screenshot_@.BMP"});

    const std::vector<uint8_t> bmp = fileBytes(folder.root / "screenshot_@.BMP");
    ASSERT_GT(bmp.size(), 30u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Bytes 28 and 29 of a BMP are the little-endian bits-per-pixel field of its info header.
    EXPECT_EQ(bmp[28] | (bmp[29] << 8), 24) << "a surface without alpha is written as 24-bit";

    // The file names are relative because convert runs in the working folder, where the shot was
    // written. Raw rgb output is top row first with no header, the layout of expected.
    const std::string command = std::string(CONVERT) + " 'screenshot_@.BMP' -depth 8 rgb:decoded.rgb 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> decoded = fileBytes(folder.root / "decoded.rgb");
    ASSERT_EQ(decoded.size(), expected.size());
    // Counts the differing bytes instead of failing per byte, so a flipped picture reports one
    // number.
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        differing += decoded[i] != expected[i];
    EXPECT_EQ(differing, 0u);
    std::filesystem::remove(folder.root / "decoded.rgb");

    screenshotRequested = 1;
    serveScreenshotRequest();
    EXPECT_STREQ(screenshotName, "screenshot_A.BMP");
    EXPECT_EQ(folderEntries(folder.root), (std::vector<std::string>{"screenshot_@.BMP", "screenshot_A.BMP"}));
}

TEST_F(ScreenshotTest, SeveralRequestsInOneFrameGiveOneShot)
{
    drawKnownFrame();
    screenshotRequested = 1;
    // A second request before the frame is served only sets the same flag again.
    screenshotRequested = 1;
    serveScreenshotRequest();
    serveScreenshotRequest();  // the next frame, with no new request
    EXPECT_EQ(folderEntries(folder.root), std::vector<std::string>{"screenshot_@.BMP"});
    EXPECT_EQ(screenshotCounter, SCREENSHOT_FIRST_COUNTER + 1);
}

TEST_F(ScreenshotTest, CounterCharactersThatCannotNameAFileAreSkipped)
{
    drawKnownFrame();
    // For 256 the low byte is 0, so the shot is taken with 257, '\x01', and the counter ends at
    // 258.
    const struct {
        int counter;
        char character;  // in the name
        int next;
    } cases[] = {
        {'Z', 'Z', '[' },
        {'[', '[', '\\'},   // a backslash is an ordinary character in a name here
        {'/', '0', '1'},    // the path separator is skipped
        {256, '\x01', 258}, // the low byte 0 would end the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        screenshotCounter = c.counter;
        takeScreenshot();
        // Only the one character at SCREENSHOT_COUNTER_INDEX changes; the name keeps the 16
        // characters of screenshot_@.BMP.
        EXPECT_EQ(screenshotName[SCREENSHOT_COUNTER_INDEX], c.character);
        EXPECT_EQ(std::string(screenshotName).size(), 16u);
        EXPECT_EQ(screenshotCounter, c.next);
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.root / screenshotName));
    }
}

TEST_F(ScreenshotTest, AFileThatCannotBeCreatedChangesNothingElse)
{
    drawKnownFrame();
    // Kept to show that a failed shot leaves the frame as it was.
    const std::vector<uint8_t> before = readPixelsRgba(0, 0, 1920, 1080);
    // A folder, or a FIFO, stands where the shot would go: it is left as it is.
    const struct {
        const char* what;
        bool (*make)(const std::filesystem::path&);
        bool (*still)(const std::filesystem::path&);
        const char* reason;
    } cases[] = {
        {"a folder", [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); },
         [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }, "is a directory"},
        {"a FIFO", [](const std::filesystem::path& p) { return mkfifo(p.c_str(), 0600) == 0; },
         [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the first counter, whose name the blocking entry occupies.
        screenshotCounter = SCREENSHOT_FIRST_COUNTER;
        const std::filesystem::path taken = folder.root / "screenshot_@.BMP";
        ASSERT_TRUE(c.make(taken));
        testing::internal::CaptureStderr();
        takeScreenshot();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, std::string("screenshot screenshot_@.BMP: cannot create the file (") + c.reason + ")\n");
        EXPECT_TRUE(c.still(taken));
        EXPECT_EQ(folderEntries(folder.root), std::vector<std::string>{"screenshot_@.BMP"}) << "no temporary file left";
        EXPECT_EQ(readPixelsRgba(0, 0, 1920, 1080), before);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        takeScreenshot();  // the next shot goes on as usual
        // The failed attempt still used up the '@' counter, since this shot is named 'A'.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.root / "screenshot_A.BMP"));
        // remove_all because the blocking entry may be a folder; both go, so the next case starts
        // with an empty folder.
        std::filesystem::remove_all(taken);
        std::filesystem::remove(folder.root / "screenshot_A.BMP");
    }
}

// A 3 x 2 surface whose rows are padded to 4 pixels, with pixel values 10 * y + x + 1.
struct PaddedSurface {
    // Each row holds 3 pixels and one padding value, so a wrong stride would read or overwrite the
    // padding.
    uint32_t memory[2][4] = {{1, 2, 3, 0xDEAD}, {11, 12, 13, 0xBEEF}};
    // SDL uses memory in place with a pitch of 16 bytes, one padded row; the zero masks give a
    // format without alpha.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(memory, 3, 2, 32, sizeof memory[0], 0, 0, 0, 0);
    // Frees only the surface; the pixels belong to the struct.
    ~PaddedSurface() { SDL_FreeSurface(surface); }
};

TEST(SurfaceFlips, RowsAndColumnsThroughThePitch)
{
    const struct {
        const char* name;
        int flags;
        uint32_t expected[2][3];
    } cases[] = {
        {"neither flag copies nothing", 0, {{0, 0, 0}, {0, 0, 0}}},
        {"rows reversed", FLIP_ROWS, {{11, 12, 13}, {1, 2, 3}}},
        {"columns reversed", FLIP_COLUMNS, {{3, 2, 1}, {13, 12, 11}}},
        {"both", FLIP_ROWS | FLIP_COLUMNS, {{13, 12, 11}, {3, 2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaddedSurface source;
        ASSERT_NE(source.surface, nullptr) << SDL_GetError();
        // flipSurface returns a new surface that the caller frees; with neither flag its pixels
        // stay zero, as the first case expects.
        SDL_Surface* flipped = flipSurface(source.surface, c.flags);
        ASSERT_NE(flipped, nullptr);
        EXPECT_EQ(flipped->w, 3);
        EXPECT_EQ(flipped->h, 2);
        EXPECT_EQ(flipped->format->BitsPerPixel, 32);
        EXPECT_EQ(flipped->format->Amask, 0u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(getSurfacePixel(flipped, x, y), c.expected[y][x]) << x << "," << y;
        SDL_FreeSurface(flipped);
        EXPECT_EQ(source.memory[0][3], 0xDEADu) << "the row padding is not pixels";
        EXPECT_EQ(source.memory[1][3], 0xBEEFu);
    }
}

TEST(SurfaceFlips, OnlyThirtyTwoBitSurfacesAndPositionsInside)
{
    PaddedSurface padded;
    // Pixel (2, 1) is memory[1][2]: the second row starts one pitch, 16 bytes, in.
    putSurfacePixel(padded.surface, 2, 1, 99);
    EXPECT_EQ(padded.memory[1][2], 99u);
    putSurfacePixel(padded.surface, 3, 0, 7);   // past the row end: the padding stays
    putSurfacePixel(padded.surface, 0, 2, 7);   // below the last row
    putSurfacePixel(padded.surface, -1, 0, 7);
    EXPECT_EQ(padded.memory[0][3], 0xDEADu);
    // Reads outside the surface give 0.
    EXPECT_EQ(getSurfacePixel(padded.surface, 3, 0), 0u);

    // A 24-bit surface is refused by all three calls: no flip, a 0 read and an ignored write.
    SDL_Surface* rgb24 = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb24, nullptr);
    // Filled with a marker byte so that a write at (0, 0) would show.
    std::memset(rgb24->pixels, 0x5A, static_cast<size_t>(rgb24->pitch) * rgb24->h);
    EXPECT_EQ(flipSurface(rgb24, FLIP_ROWS), nullptr);
    EXPECT_EQ(getSurfacePixel(rgb24, 0, 0), 0u);
    putSurfacePixel(rgb24, 0, 0, 0);
    EXPECT_EQ(static_cast<uint8_t*>(rgb24->pixels)[0], 0x5A);
    SDL_FreeSurface(rgb24);
}

}  // namespace

// The TGA file library: status codes over hand-made files of every depth and every truncation
// of one, grey conversion, round trips of each depth and numbered saves in a temporary data
// folder, files from
// two independent encoders (ImageMagick, netpbm), and a GL capture ImageMagick shows upright.
#include "gfx/tga_file.h"
#include "tests/gl_test_context.h"
#include "tga_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// These absolute paths are only checked with access before use; the netpbm commands below call
// ppmtopgm and ppmtotga by name through the shell.
const char CONVERT[] = "/usr/bin/convert";
const char PPMTOTGA[] = "/usr/bin/ppmtotga";
const char PPMTOPGM[] = "/usr/bin/ppmtopgm";

// A header of this library's kind: any type, the ID length and colour-map type given.
TgaBytes fileHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bpp, uint8_t idLength = 0,
                    uint8_t colourMapType = 0)
{
    // The first 18 bytes of a file are its header, and bytes 0 and 1 of a TGA header are the ID
    // length and colour-map type. Overwriting them lets cases build files with an ID or a colour
    // map.
    TgaBytes bytes = tgaHeader(type, width, height, bpp);
    bytes[0] = idLength;
    bytes[1] = colourMapType;
    return bytes;
}

// Reads a file's bytes whole. A file that cannot be opened reads as empty.
TgaBytes readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return TgaBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes a loaded record holds are width × height × (bpp / 8), using integer division. So 15
// bits count as one byte a pixel and 4 bits as none, and a 2 × 1 picture at 24 bits gives 6. A
// record without data gives none.
TgaBytes loadedBytes(const TgaFileInfo& info)
{
    if (!info.data)
        return {};
    return TgaBytes(info.data, info.data + static_cast<size_t>(info.width) * info.height * (info.bpp / 8));
}

// tgaSave is given a malloc'd buffer, so each save gets its own copy. An empty picture still asks
// for one byte rather than relying on what malloc(0) returns.
unsigned char* mallocCopy(const TgaBytes& bytes)
{
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

class TgaFileLibrary : public ::testing::Test {
protected:
    // A temporary folder; saves land under its root / data, which is where the checks below read
    // them.
    ScopedDataFolder folder;
    void SetUp() override
    {
        ASSERT_FALSE(folder.root.empty());
        // The numbered-save counter is global, so it returns to 0 before and after each case,
        // making the first numbered file shot0.tga.
        tgaSaveCounter = 0;
    }
    void TearDown() override { tgaSaveCounter = 0; }
};

struct LoadCase {
    const char* name;
    TgaBytes file;
    int32_t status;
    TgaBytes pixels;  // expected data when loaded
};

TEST_F(TgaFileLibrary, LoadStatusesAndPixels)
{
    // File order is blue first, so a load swaps bytes 0 and 2 of each pixel: {1, 2, 3, 4, 5, 6}
    // loads as {3, 2, 1, 6, 5, 4}.
    const TgaBytes bgr = {1, 2, 3, 4, 5, 6};  // two 24-bit pixels in file order
    const TgaBytes bgra = {1, 2, 3, 4, 5, 6, 7, 8};
    // In the image ID case, the load takes the six bytes after the header, {A0, A1, 1, 2, 3, 4},
    // and swaps each pixel's bytes 0 and 2, giving {1, A1, A0, 4, 3, 2}. A width of 0x8001 read as
    // signed 16 bits is -32767. The huge pictures ask for far more bytes than the file holds.
    const LoadCase cases[] = {
        {"24-bit: red and blue swapped", joinBytes({fileHeader(2, 2, 1, 24), bgr}), TGA_STATUS_OK, {3, 2, 1, 6, 5, 4}},
        {"32-bit: alpha stays in byte 3", joinBytes({fileHeader(2, 1, 2, 32), bgra}), TGA_STATUS_OK,
         {3, 2, 1, 4, 7, 6, 5, 8}},
        {"8-bit grey kept as stored", joinBytes({fileHeader(3, 3, 2, 8), {9, 8, 7, 6, 5, 4}}), TGA_STATUS_OK,
         {9, 8, 7, 6, 5, 4}},
        {"trailing bytes are not read", joinBytes({fileHeader(2, 2, 1, 24), bgr, {0xEE, 0xEE}}), TGA_STATUS_OK,
         {3, 2, 1, 6, 5, 4}},
        {"an image ID is not skipped: pixels shift by its length",
         joinBytes({fileHeader(2, 2, 1, 24, 2), {0xA0, 0xA1}, bgr}), TGA_STATUS_OK, {1, 0xA1, 0xA0, 4, 3, 2}},
        {"run-length true colour", joinBytes({fileHeader(10, 1, 1, 24), {0x80, 1, 2, 3}}), TGA_STATUS_BAD_TYPE, {}},
        {"colour-mapped", joinBytes({fileHeader(1, 1, 1, 8, 0, 1), {0}}), TGA_STATUS_INDEXED, {}},
        {"type 0, no picture", joinBytes({fileHeader(0, 1, 1, 24), bgr}), TGA_STATUS_BAD_TYPE, {}},
        // Depths other than 24 and 32: bpp / 8 bytes a pixel, swapped only from 3 bytes up.
        {"16-bit true colour kept as stored", joinBytes({fileHeader(2, 2, 1, 16), {1, 2, 3, 4}}), TGA_STATUS_OK,
         {1, 2, 3, 4}},
        {"8-bit true colour kept as stored", joinBytes({fileHeader(2, 2, 1, 8), {1, 2}}), TGA_STATUS_OK, {1, 2}},
        {"16-bit grey kept as stored", joinBytes({fileHeader(3, 1, 2, 16), {1, 2, 3, 4}}), TGA_STATUS_OK,
         {1, 2, 3, 4}},
        {"24-bit grey swapped as true colour is", joinBytes({fileHeader(3, 1, 1, 24), {1, 2, 3}}), TGA_STATUS_OK,
         {3, 2, 1}},
        {"48-bit: bytes 0 and 2 of each 6-byte pixel", joinBytes({fileHeader(2, 1, 1, 48), bgr}), TGA_STATUS_OK,
         {3, 2, 1, 4, 5, 6}},
        {"15 bits take one byte a pixel", joinBytes({fileHeader(2, 2, 1, 15), {7, 8, 9}}), TGA_STATUS_OK, {7, 8}},
        {"under 8 bits a pixel holds no bytes", joinBytes({fileHeader(3, 4, 4, 4)}), TGA_STATUS_OK, {}},
        {"width 0 is an empty picture", joinBytes({fileHeader(2, 0, 1, 24), bgr}), TGA_STATUS_OK, {}},
        {"height 0 is an empty picture", fileHeader(3, 1, 0, 8), TGA_STATUS_OK, {}},
        {"width past 32767 reads as negative", joinBytes({fileHeader(2, 0x8001, 1, 24), bgr}), TGA_STATUS_BAD_TYPE, {}},
        {"height past 32767 reads as negative", joinBytes({fileHeader(3, 1, 0xFFFF, 8), {1}}), TGA_STATUS_BAD_TYPE, {}},
        {"header only", fileHeader(2, 1, 1, 24), TGA_STATUS_READ_ERROR, {}},
        {"pixels one byte short", joinBytes({fileHeader(2, 2, 1, 24), {1, 2, 3, 4, 5}}), TGA_STATUS_READ_ERROR, {}},
        {"a huge picture in a small file", joinBytes({fileHeader(2, 32767, 32767, 32), bgra}), TGA_STATUS_READ_ERROR,
         {}},
        {"a huge picture of the widest depth in a small file", joinBytes({fileHeader(3, 32767, 32767, 255), bgra}),
         TGA_STATUS_READ_ERROR, {}},
        {"16-bit pixels one byte short", joinBytes({fileHeader(2, 2, 1, 16), {1, 2, 3}}), TGA_STATUS_READ_ERROR, {}},
        {"an empty file", {}, TGA_STATUS_READ_ERROR, {}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses case.tga, overwriting the previous file.
        ASSERT_TRUE(folder.write("case.tga", c.file));
        TgaFileInfo* info = tgaLoad("case.tga");
        // tgaLoad returns a record even on failure, with the reason in status, and each record is
        // passed to tgaRelease.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->status, c.status);
        if (c.status == TGA_STATUS_OK) {
            EXPECT_NE(info->data, nullptr) << "an empty picture has a buffer too";
            EXPECT_EQ(loadedBytes(*info), c.pixels);
        } else {
            // A failed load holds no pixel buffer.
            EXPECT_EQ(info->data, nullptr);
        }
        tgaRelease(info);
    }

    // A missing file is an open error, distinct from the read error of an empty one. tgaRelease
    // must also accept null.
    TgaFileInfo* missing = tgaLoad("missing.tga");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->status, TGA_STATUS_OPEN_ERROR);
    EXPECT_EQ(missing->data, nullptr);
    tgaRelease(missing);
    tgaRelease(nullptr);
}

TEST_F(TgaFileLibrary, EveryTruncationIsAReadError)
{
    // Every prefix, from the empty file through the header alone to one byte short of the last
    // pixel, must fail as a read error; only the whole file loads.
    const TgaBytes whole = joinBytes({fileHeader(2, 3, 2, 32), patternPixels(6, 4)});
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(folder.write("cut.tga", TgaBytes(whole.begin(), whole.begin() + static_cast<long>(length))));
        TgaFileInfo* info = tgaLoad("cut.tga");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->status, TGA_STATUS_READ_ERROR);
        EXPECT_EQ(info->data, nullptr);
        tgaRelease(info);
    }
    ASSERT_TRUE(folder.write("cut.tga", whole));
    TgaFileInfo* info = tgaLoad("cut.tga");
    EXPECT_EQ(info->status, TGA_STATUS_OK);
    tgaRelease(info);
}

TEST_F(TgaFileLibrary, GreyConversion)
{
    const struct {
        const char* name;
        TgaBytes file;
        uint8_t type, bpp;  // after the conversion
        TgaBytes pixels;
    } cases[] = {
        // Loaded as R 100, G 200, B 50: 30 + 118 + 5.5 = 153.5, truncated.
        {"24-bit", joinBytes({fileHeader(2, 2, 1, 24), {50, 200, 100, 0, 0, 255}}), 3, 8, {153, 76}},
        {"32-bit ignores alpha", joinBytes({fileHeader(2, 2, 1, 32), {50, 200, 100, 7, 255, 255, 255, 0}}), 3, 8,
         {153, 255}},
        {"48-bit weighs the first three bytes", joinBytes({fileHeader(2, 1, 1, 48), {50, 200, 100, 9, 9, 9}}), 3, 8,
         {153}},
        {"24-bit grey file", joinBytes({fileHeader(3, 1, 1, 24), {50, 200, 100}}), 3, 8, {153}},
        {"8-bit stays as it is", joinBytes({fileHeader(3, 2, 1, 8), {17, 250}}), 3, 8, {17, 250}},
        // Two bytes a pixel have no blue: the picture is left alone rather than read past.
        {"16-bit stays as it is", joinBytes({fileHeader(2, 2, 1, 16), {1, 2, 3, 4}}), 2, 16, {1, 2, 3, 4}},
        {"an empty picture", fileHeader(2, 0, 5, 24), 3, 8, {}},
    };
    // For the second 24-bit pixel, file bytes {0, 0, 255} load as R 255, G 0, B 0, and 0.3 × 255 =
    // 76.5 truncates to 76. A converted picture becomes type 3 at 8 bits, and even an empty one
    // keeps a buffer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.write("grey.tga", c.file));
        TgaFileInfo* info = tgaLoad("grey.tga");
        ASSERT_EQ(info->status, TGA_STATUS_OK);
        tgaConvertToGrey(*info);
        EXPECT_EQ(info->bpp, c.bpp);
        EXPECT_EQ(info->type, c.type);
        EXPECT_NE(info->data, nullptr);
        EXPECT_EQ(loadedBytes(*info), c.pixels);
        tgaRelease(info);
    }
    // A record that did not load is left alone.
    TgaFileInfo failed = {TGA_STATUS_READ_ERROR, 2, 24, 4, 4, nullptr};
    tgaConvertToGrey(failed);
    EXPECT_EQ(failed.bpp, 24);
    EXPECT_EQ(failed.type, 2);
}

TEST_F(TgaFileLibrary, SavedPicturesLoadBackUnchanged)
{
    const struct {
        int bpp;
        uint8_t type;
        int width, height;
    } cases[] = {{8, 3, 5, 3},  {24, 2, 5, 3}, {32, 2, 3, 7}, {24, 2, 1, 1},
                 {16, 3, 4, 3}, {48, 3, 2, 2}, {24, 2, 0, 3}, {8, 3, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, " << c.width << " x " << c.height);
        // Whole bytes per pixel: 8 bits give 1, 16 give 2 and 48 give 6.
        const size_t bytesPerPixel = static_cast<size_t>(c.bpp / 8);
        const TgaBytes pixels = patternPixels(static_cast<size_t>(c.width) * c.height, bytesPerPixel, c.bpp);
        // Each case saves to data/round.tga, overwriting the last. The cases include 0-wide and
        // 0-high pictures and 16- and 48-bit depths.
        ASSERT_EQ(tgaSave("round.tga", c.width, c.height, c.bpp, mallocCopy(pixels)), TGA_STATUS_OK);

        const TgaBytes file = readWhole(folder.root / "data" / "round.tga");
        // The first 18 bytes must equal the header for the case's type, size and depth.
        EXPECT_EQ(TgaBytes(file.begin(), file.begin() + 18),
                  fileHeader(c.type, static_cast<uint16_t>(c.width), static_cast<uint16_t>(c.height),
                             static_cast<uint8_t>(c.bpp)));
        // Stored with bytes 0 and 2 swapped (blue first) from 3 bytes a pixel up, else as given.
        const TgaBytes stored = bytesPerPixel >= 3 ? swappedPixels(pixels, bytesPerPixel) : pixels;
        EXPECT_EQ(TgaBytes(file.begin() + 18, file.end()), stored);

        TgaFileInfo* info = tgaLoad("round.tga");
        ASSERT_EQ(info->status, TGA_STATUS_OK);
        EXPECT_EQ(info->type, c.type);
        EXPECT_EQ(info->bpp, c.bpp);
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
        // The load swaps the bytes back, so the pixels return exactly as given.
        EXPECT_EQ(loadedBytes(*info), pixels);
        tgaRelease(info);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root / "data"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"round.tga"}) << "no temporary file left";
}

TEST_F(TgaFileLibrary, FailedSavesKeepThePixelsAndLeaveNoFile)
{
    const TgaBytes pixels = patternPixels(4, 3);
    const struct {
        const char* name;
        const char* file;
        int width, height, bpp;
        int result;
    } cases[] = {
        {"a folder stands in the way", "taken.tga", 2, 2, 24, TGA_STATUS_OPEN_ERROR},
        {"a FIFO stands in the way", "pipe.tga", 2, 2, 24, TGA_STATUS_OPEN_ERROR},
        {"no such folder", "absent/x.tga", 2, 2, 24, TGA_STATUS_OPEN_ERROR},
        {"a depth past the header's byte", "x.tga", 2, 2, 256, TGA_STATUS_BAD_TYPE},
        {"a negative depth", "x.tga", 2, 2, -8, TGA_STATUS_BAD_TYPE},
        {"a negative width", "x.tga", -2, 2, 24, TGA_STATUS_BAD_TYPE},
        {"too wide for the header", "x.tga", 40000, 1, 24, TGA_STATUS_BAD_TYPE},
    };
    // A directory and a FIFO take the names two cases save to, so opening those names for a file
    // fails.
    std::filesystem::create_directory(folder.root / "data" / "taken.tga");
    ASSERT_EQ(mkfifo((folder.root / "data" / "pipe.tga").c_str(), 0600), 0);
    // The refused sizes are a depth of 256, one more than the header's depth byte holds; negative
    // values; and a width of 40000, which fits 16 bits but which a load reads as negative.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char* buffer = mallocCopy(pixels);
        const int result = tgaSave(c.file, c.width, c.height, c.bpp, buffer);
        EXPECT_EQ(result, c.result);
        if (result != TGA_STATUS_OK) {  // else the save has released the buffer
            // A failed save leaves the buffer unchanged, and the caller must free it.
            EXPECT_EQ(TgaBytes(buffer, buffer + pixels.size()), pixels);
            std::free(buffer);
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root / "data"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Only the two entries made beforehand remain, and the FIFO is still a FIFO, so no failed save
    // created or replaced a file.
    EXPECT_EQ(left, (std::vector<std::string>{"pipe.tga", "taken.tga"}));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.root / "data" / "pipe.tga"));
}

TEST_F(TgaFileLibrary, NumberedSavesCountOnAfterFailures)
{
    const TgaBytes pixels = patternPixels(1, 4);
    EXPECT_EQ(tgaSaveNumbered("shot", 1, 1, 32, mallocCopy(pixels)), TGA_STATUS_OK);
    EXPECT_EQ(tgaSaveNumbered("shot", 1, 1, 32, mallocCopy(pixels)), TGA_STATUS_OK);
    // A directory named shot2.tga blocks the third save. That save fails with an open error yet
    // still uses number 2, so the fourth writes shot3.tga and the counter ends at 4.
    std::filesystem::create_directory(folder.root / "data" / "shot2.tga");
    unsigned char* kept = mallocCopy(pixels);
    EXPECT_EQ(tgaSaveNumbered("shot", 1, 1, 32, kept), TGA_STATUS_OPEN_ERROR);
    // The failed save left the buffer to the caller.
    std::free(kept);
    EXPECT_EQ(tgaSaveNumbered("shot", 1, 1, 32, mallocCopy(pixels)), TGA_STATUS_OK);
    EXPECT_EQ(tgaSaveCounter, 4);
    for (const char* name : {"shot0.tga", "shot1.tga", "shot3.tga"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.root / "data" / name)) << name;
}

bool run(const std::string& command)
{
    // Succeeds only on a shell exit status of 0. The tool's error output is discarded.
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// Pixels as an independent decoder gives them: top row first, RGB, RGBA or grey bytes.
TgaBytes decodeWithConvert(const std::filesystem::path& picture, const char* layout)
{
    // The raw bytes go beside the picture, named with .raw appended. A failed conversion gives an
    // empty result, which the caller's size checks catch.
    const std::filesystem::path raw = picture.string() + ".raw";
    if (!run(std::string(CONVERT) + " '" + picture.string() + "' -depth 8 " + layout + ":'" + raw.string() + "'"))
        return {};
    return readWhole(raw);
}

TgaBytes rowsReversed(const TgaBytes& bytes, size_t rowBytes)
{
    TgaBytes out;
    // Walks rows from last to first. row-- > 0 tests before decrementing, so row 0 is copied last.
    // A trailing part shorter than a row is dropped, and three rows of 4 bytes come out as rows 2,
    // 1, 0.
    for (size_t row = bytes.size() / rowBytes; row-- > 0;)
        out.insert(out.end(), bytes.begin() + static_cast<long>(row * rowBytes),
                   bytes.begin() + static_cast<long>((row + 1) * rowBytes));
    return out;
}

// What the library holds for a file: the bytes after the header (an ID included), with bytes 0
// and 2 of each pixel swapped for true colour.
TgaBytes expectedLoad(const TgaBytes& filePixelsWithId, size_t size, size_t bytesPerPixel)
{
    // Keeps the first size bytes, ID included, so an ID of n bytes pushes the last n pixel bytes
    // out, as the library's load does. Swapping steps from the start of the ID, not from the
    // pixels.
    TgaBytes out(filePixelsWithId.begin(), filePixelsWithId.begin() + static_cast<long>(size));
    if (bytesPerPixel >= 3)
        for (size_t i = 0; i < out.size(); i += bytesPerPixel)
            std::swap(out[i], out[i + 2]);
    return out;
}

// The other direction of the swap: file-order pixels (B, G, R) from RGB.
TgaBytes toFileOrder(const TgaBytes& rgb, size_t bytesPerPixel)
{
    TgaBytes out = rgb;
    // Swapping bytes 0 and 2 twice gives back the input, so this undoes the swap in expectedLoad
    // for whole pixels.
    if (bytesPerPixel >= 3)
        for (size_t i = 0; i < out.size(); i += bytesPerPixel)
            std::swap(out[i], out[i + 2]);
    return out;
}

TEST_F(TgaFileLibrary, FilesFromIndependentEncoders)
{
    if (access(CONVERT, X_OK) != 0 || access(PPMTOTGA, X_OK) != 0 || access(PPMTOPGM, X_OK) != 0)
        GTEST_SKIP() << "ImageMagick or netpbm is not installed";
    const std::filesystem::path data = folder.root / "data";
    const int width = 7, height = 5;
    // An asymmetric picture: a gradient with a bright block in the top-left corner.
    ASSERT_TRUE(run(std::string(CONVERT) + " -size 7x5 gradient:'#203040-#c0a080' -fill '#ff2010' -draw " +
                    "'rectangle 0,0 2,1' -depth 8 '" + (data / "source.ppm").string() + "'"));
    // The PNG adds a block at columns 5 to 6, rows 3 to 4, and an alpha that rises with the
    // column, so the 32-bit case checks a fourth channel that varies.
    ASSERT_TRUE(run(std::string(CONVERT) + " '" + (data / "source.ppm").string() + "' -fill '#10ff20' -draw " +
                    "'rectangle 5,3 6,4' -alpha set -channel A -fx 'i/7' +channel '" + (data / "source.png").string() +
                    "'"));
    ASSERT_TRUE(run(std::string("ppmtopgm '") + (data / "source.ppm").string() + "' > '" + (data / "source.pgm").string() +
                    "'"));
    const TgaBytes rgb = decodeWithConvert(data / "source.ppm", "rgb");
    const TgaBytes rgba = decodeWithConvert(data / "source.png", "rgba");
    // ImageMagick's grey export rounds differently; a binary PGM ends with its raw grey bytes.
    const TgaBytes pgm = readWhole(data / "source.pgm");
    ASSERT_GE(pgm.size(), 35u);
    // 7 × 5 = 35 grey bytes end the file, one for each pixel.
    const TgaBytes grey(pgm.end() - 35, pgm.end());
    ASSERT_EQ(rgb.size(), 7u * 5 * 3);
    ASSERT_EQ(rgba.size(), 7u * 5 * 4);
    ASSERT_EQ(grey.size(), 7u * 5);

    const struct {
        const char* name;
        std::string command;  // writes data/out.tga
        int32_t status;
        const TgaBytes* top;  // the independent decode of the source, top row first
        int bytesPerPixel;
        bool storedTopFirst;  // the encoder's row order (ImageMagick 6 writes top first always)
    } cases[] = {
        {"ImageMagick 24-bit", std::string(CONVERT) + " source.ppm -type TrueColor -compress None out.tga",
         TGA_STATUS_OK, &rgb, 3, true},
        {"ImageMagick 32-bit", std::string(CONVERT) + " source.png -type TrueColorAlpha -compress None out.tga",
         TGA_STATUS_OK, &rgba, 4, true},
        {"ImageMagick grey", std::string(CONVERT) + " source.pgm -type Grayscale -compress None out.tga",
         TGA_STATUS_OK, &grey, 1, true},
        {"ImageMagick run-length", std::string(CONVERT) + " source.ppm -type TrueColor -compress RLE out.tga",
         TGA_STATUS_BAD_TYPE, nullptr, 0, true},
        {"ImageMagick colour-mapped", std::string(CONVERT) + " source.ppm -type Palette -compress None out.tga",
         TGA_STATUS_INDEXED, nullptr, 0, true},
        // netpbm stores the bottom row first and the file's name as an image ID, which the
        // library does not skip.
        {"netpbm 24-bit", "ppmtotga -rgb -norle source.ppm > out.tga", TGA_STATUS_OK, &rgb, 3, false},
        {"netpbm grey", "ppmtotga -mono -norle source.pgm > out.tga", TGA_STATUS_OK, &grey, 1, false},
        {"netpbm colour-mapped", "ppmtotga -cmap -norle source.ppm > out.tga", TGA_STATUS_INDEXED, nullptr, 0, false},
        {"netpbm run-length", "ppmtotga -rgb source.ppm > out.tga", TGA_STATUS_BAD_TYPE, nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // out.tga is removed first, so a command that writes nothing cannot pass on the last
        // case's file.
        std::filesystem::remove(data / "out.tga");
        // The commands use relative names, so they run from the data folder.
        ASSERT_TRUE(run("cd '" + data.string() + "' && " + c.command));
        const TgaBytes file = readWhole(data / "out.tga");
        ASSERT_GE(file.size(), 18u);
        TgaFileInfo* info = tgaLoad("out.tga");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->status, c.status);
        if (c.status == TGA_STATUS_OK) {
            EXPECT_EQ(info->width, width);
            EXPECT_EQ(info->height, height);
            // The loaded depth is bytes per pixel times 8: 24, 32 or 8.
            EXPECT_EQ(info->bpp, c.bytesPerPixel * 8);
            const size_t rowBytes = static_cast<size_t>(width) * c.bytesPerPixel;
            // Encoders that store the bottom row first hold the decode with its rows reversed.
            const TgaBytes stored = c.storedTopFirst ? *c.top : rowsReversed(*c.top, rowBytes);
            // Byte 0 of the file is the ID length. The ID bytes sit right after the 18-byte
            // header, and the load reads them as pixel bytes.
            const TgaBytes id(file.begin() + 18, file.begin() + 18 + file[0]);
            const TgaBytes withId = joinBytes({id, toFileOrder(stored, c.bytesPerPixel)});
            EXPECT_EQ(loadedBytes(*info), expectedLoad(withId, stored.size(), c.bytesPerPixel));
        } else {
            EXPECT_EQ(info->data, nullptr);
        }
        tgaRelease(info);
    }
}

TEST_F(TgaFileLibrary, CaptureWritesANumberedPictureShownUpright)
{
    REQUIRE_GL_CONTEXT();
    if (access(CONVERT, X_OK) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1920, 1080);
    // Blue fills the window. The red clear covers x 100 to 129 and y 150 to 159, the ten highest
    // rows of the 30 × 60 rectangle at (100, 100). Green then covers x 100 to 104 over all 60
    // rows, so the top-left corner ends green.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(100, 150, 30, 10);  // the top rows of the captured rectangle are red
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(100, 100, 5, 60);  // the left columns green
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // glFinish makes the clears complete before the frame is read back and captured.
    glFinish();
    const int width = 30, height = 60;
    const std::vector<uint8_t> frame = readPixelsRgba(100, 100, width, height);  // bottom row first

    // The capture is the first numbered save, so it writes data/shot0.tga and moves the counter to
    // 1.
    ASSERT_EQ(tgaCaptureScreen("shot", 100, 100, width, height), TGA_STATUS_OK);
    const std::filesystem::path shot = folder.root / "data" / "shot0.tga";
    ASSERT_TRUE(std::filesystem::is_regular_file(shot));
    EXPECT_EQ(tgaSaveCounter, 1);

    const std::filesystem::path raw = folder.root / "shot.rgba";
    ASSERT_TRUE(run(std::string(CONVERT) + " '" + shot.string() + "' -auto-orient -depth 8 rgba:'" + raw.string() + "'"));
    const TgaBytes shown = readWhole(raw);  // top row first, as a viewer shows it
    ASSERT_EQ(shown.size(), frame.size());
    // The display order is the GL readback with its rows reversed, since GL rows run bottom first.
    EXPECT_EQ(shown, rowsReversed(TgaBytes(frame.begin(), frame.end()), static_cast<size_t>(width) * 4));
    // Each pixel is four bytes, R, G, B, A. Top-left starts at byte 0 and top-right at (30 - 1) ×
    // 4 = 116. Bottom-right's blue is byte (59 × 30 + 29) × 4 + 2 = 7198.
    EXPECT_EQ(shown[0], 0) << "top-left is green";
    EXPECT_EQ(shown[1], 255);
    EXPECT_EQ(shown[(static_cast<size_t>(width) - 1) * 4], 255) << "top-right is red";
    EXPECT_EQ(shown[(static_cast<size_t>(height - 1) * width + width - 1) * 4 + 2], 255) << "bottom-right is blue";
}

TEST_F(TgaFileLibrary, CaptureSizes)
{
    REQUIRE_GL_CONTEXT();
    // An empty rectangle is an empty picture: the header alone, and the counter moves on.
    EXPECT_EQ(tgaCaptureScreen("shot", 10, 10, 0, 4), TGA_STATUS_OK);
    // A 0-wide capture writes only the header, type 2 at 32 bits and 0 × 4.
    EXPECT_EQ(readWhole(folder.root / "data" / "shot0.tga"), fileHeader(2, 0, 4, 32));
    // A negative one names no buffer: refused before anything is read or counted.
    EXPECT_EQ(tgaCaptureScreen("shot", 10, 10, -3, 4), TGA_STATUS_BAD_TYPE);
    EXPECT_EQ(tgaSaveCounter, 1);
}

TEST_F(TgaFileLibrary, CaptureThatCannotSaveReportsIt)
{
    REQUIRE_GL_CONTEXT();
    // With the data folder removed there is nowhere to write. The failed capture still uses number
    // 0, so the counter reads 1.
    std::filesystem::remove(folder.root / "data");  // nowhere to write
    EXPECT_EQ(tgaCaptureScreen("shot", 0, 0, 8, 8), TGA_STATUS_OPEN_ERROR);
    EXPECT_EQ(tgaSaveCounter, 1);
}

}  // namespace

#include "png_write.h"

#include "core/file_replace.h"

#include <cstdio>
#include <png.h>
#include <vector>

namespace {

// libpng's complaint, kept for the caller's message instead of printed on its own line.
void keepPngError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

// Encodes into an open file; false when libpng or a write reported an error, with libpng's
// words in `why`.
bool encodePng(FILE* file, int width, int height, const uint8_t* rgba, std::string& why)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, keepPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        why = "out of memory";
        return false;
    }
    // libpng's own writes check fwrite and jump here when one falls short.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngBottomUp(const std::string& path, int width, int height, const uint8_t* rgba, std::string& why)
{
    // A full disk leaves no cut-short picture under the real name, and no temporary.
    return writeWholeFile(
        path, [&](FILE* file, std::string& pngWhy) { return encodePng(file, width, height, rgba, pngWhy); }, why);
}

#include "png_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    // Written under a temporary name and renamed when every write, the flush and the close
    // succeeded: a full disk leaves no cut-short picture under the real name, and no temporary.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    // The system's reason where a write failed (a full disk, a file-size limit), libpng's own
    // where it refused the picture.
    errno = 0;
    std::string pngWhy;
    bool ok = encodePng(file, width, height, rgba, pngWhy);
    int failedErrno = ok ? 0 : errno;
    if (ok && (std::fflush(file) != 0 || std::ferror(file))) {
        ok = false;
        failedErrno = errno;
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        failedErrno = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        failedErrno = errno;
    }
    if (!ok) {
        why = failedErrno ? std::strerror(failedErrno) : pngWhy.empty() ? "write error" : pngWhy;
        std::remove(temporary.c_str());
    }
    return ok;
}

/*
 * Saves the frame as a BMP. takeScreenshot builds a name from the template and the counter's low
 * byte. saveScreenshotBmp reads pixels through glReadPixels into a vector and wraps it in an SDL
 * surface. It then reverses the rows with flipSurface and writes the file in one piece through
 * writeWholeFile. serveScreenshotRequest is the per-frame hook that consumes screenshotRequested.
 */
#include "app/screenshot.h"

#include "core/file_replace.h"
#include "core/screen_frame.h"  // SCREEN_WIDTH, SCREEN_HEIGHT
#include "platform/gl_api.h"  // glReadPixels

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int screenshotCounter = SCREENSHOT_FIRST_COUNTER;
char screenshotName[SCREENSHOT_NAME_LENGTH + 1] = {};

// "screenshot_" takes indices 0 to 10, so index 11 holds the 'A' that the counter overwrites. Only
// 16 bytes are copied, which leaves out the trailing '_'.
static const char NAME_TEMPLATE[] = "screenshot_A.BMP_";
static std::string shotFolder;  // "" for the working directory

void serveScreenshotRequest()
{
    if (!screenshotRequested)
        return;
    takeScreenshot();
    screenshotRequested = 0;
}

// A byte that cannot stand in a file name here: the terminator and the path separator.
static bool unusableInName(unsigned char ch)
{
    return ch == '\0' || ch == '/';
}

void takeScreenshot()
{
    // Only the counter's low byte names the file, so counters whose low byte is 0 or '/' are
    // skipped. Counter 256 moves on to 257.
    while (unusableInName(static_cast<unsigned char>(screenshotCounter & 0xFF)))
        ++screenshotCounter;
    std::memcpy(screenshotName, NAME_TEMPLATE, SCREENSHOT_NAME_LENGTH);
    screenshotName[SCREENSHOT_NAME_LENGTH] = '\0';
    screenshotName[SCREENSHOT_COUNTER_INDEX] = static_cast<char>(screenshotCounter & 0xFF);
    ++screenshotCounter;
    // An empty folder gives a bare name, which is relative to the working directory.
    const std::string path = shotFolder.empty() ? std::string(screenshotName) : shotFolder + "/" + screenshotName;
    saveScreenshotBmp(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, path.c_str());
}

void useScreenshotFolder(const std::string& folder)
{
    shotFolder = folder;
}

static bool isThirtyTwoBit(const SDL_Surface* surface)
{
    return surface && surface->format && surface->format->BytesPerPixel == 4;
}

static uint32_t* pixelAddress(SDL_Surface* surface, int x, int y)
{
    if (!isThirtyTwoBit(surface) || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return nullptr;
    // Rows are stepped by pitch, not width times four, as rows may be padded. The size_t product
    // keeps large offsets from overflowing int.
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    return reinterpret_cast<uint32_t*>(row) + x;
}

uint32_t getSurfacePixel(SDL_Surface* surface, int x, int y)
{
    const uint32_t* p = pixelAddress(surface, x, y);
    return p ? *p : 0;
}

void putSurfacePixel(SDL_Surface* surface, int x, int y, uint32_t pixel)
{
    if (uint32_t* p = pixelAddress(surface, x, y))
        *p = pixel;
}

SDL_Surface* flipSurface(SDL_Surface* surface, int flags)
{
    if (!isThirtyTwoBit(surface))
        return nullptr;
    const SDL_PixelFormat* format = surface->format;
    // The alpha mask is 0, so the copy carries no alpha channel.
    SDL_Surface* flipped = SDL_CreateRGBSurface(0, surface->w, surface->h, format->BitsPerPixel, format->Rmask,
                                                format->Gmask, format->Bmask, 0);
    if (!flipped)
        return nullptr;
    // The surface is unlocked below only when this call locked it.
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const bool rows = (flags & FLIP_ROWS) != 0;
    const bool columns = (flags & FLIP_COLUMNS) != 0;
    if (rows || columns) {
        const int w = surface->w;
        const int h = surface->h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                putSurfacePixel(flipped, columns ? w - 1 - x : x, rows ? h - 1 - y : y, getSurfacePixel(surface, x, y));
    }
    if (locked)
        SDL_UnlockSurface(surface);
    return flipped;
}

bool saveScreenshotBmp(int x, int y, int width, int height, const char* name)
{
    if (width <= 0 || height <= 0)
        return false;
    // Four bytes per pixel, with no row padding. With pack alignment 4, each GL row of width x 4
    // bytes matches the pitch given to SDL below.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // Masks 0: SDL's default 32-bit layout, which is BGRA bytes in memory.
    SDL_Surface* wrapped = SDL_CreateRGBSurfaceFrom(pixels.data(), width, height, 32, width * 4, 0, 0, 0, 0);
    if (!wrapped) {
        std::fprintf(stderr, "screenshot %s: no surface (%s)\n", name, SDL_GetError());
        return false;
    }
    // GL rows run bottom-up; the file's rows top first.
    SDL_Surface* flipped = flipSurface(wrapped, FLIP_ROWS);
    // The wrapped surface only borrows the vector's bytes. It is freed once the flipped copy
    // exists, and the vector lives until return.
    SDL_FreeSurface(wrapped);
    if (!flipped) {
        std::fprintf(stderr, "screenshot %s: no surface (%s)\n", name, SDL_GetError());
        return false;
    }
    // Written whole or not at all: no half-written shot stays, and no temporary.
    FileWriteStep failedAt = FileWriteStep::NAME;
    std::string why;
    const bool saved = writeWholeFile(
        name,
        [&](FILE* file, std::string& sdlWhy) {
            // SDL_FALSE leaves the FILE to writeWholeFile. The freedst argument 1 below frees this
            // RWops after the save.
            SDL_RWops* stream = SDL_RWFromFP(file, SDL_FALSE);  // closes only its own record
            const bool written = stream && SDL_SaveBMP_RW(flipped, stream, 1) == 0;
            if (!written)
                sdlWhy = SDL_GetError();
            return written;
        },
        why, FileWriteMode::REPLACE, &failedAt);
    // failedAt starts at NAME. Only a failure at the WRITE step is worded as "write"; every other
    // step reads as "create".
    if (!saved)
        std::fprintf(stderr, "screenshot %s: cannot %s the file (%s)\n", name,
                     failedAt == FileWriteStep::WRITE ? "write" : "create", why.c_str());
    // The flipped copy is freed whether or not the save worked.
    SDL_FreeSurface(flipped);
    return saved;
}

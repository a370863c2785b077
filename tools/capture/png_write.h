#pragma once

#include <cstdint>
#include <string>

// Writes RGBA8 pixels stored bottom row first (as OpenGL reads them) as a PNG, whole or not at
// all (core/file_replace.h); false (and nothing changed) otherwise, with the reason in `why`.
bool writePngBottomUp(const std::string& path, int width, int height, const uint8_t* rgba, std::string& why);

// font_sky_pictures <run dir>: writes the bitmap font strip and the textures of the sky and
// cloud programs into <run dir>/data/. Everything is drawn from code and the output is the
// same on every run.
#include "tools/common/generator_main.h"
#include "tools/font_sky_pictures/pictures.h"

namespace {

using DrawPicture = bool (*)(Canvas&, std::string&);

struct PictureEntry {
    PictureRecipe recipe;  // drawn in pixels
    DrawPicture draw;
};

// The font is mostly transparent white: run-length encoded, and its empty pixels keep the
// glyph colour so filtering at the edges never darkens them.
const PictureEntry PICTURES[] = {
    {{"demofont.tga", FONT_CELL_COUNT * FONT_CELL_SIDE, FONT_CELL_SIDE, 0, 0, 32, TgaEncoding::RunLength, 0,
        {1, 1, 1}}, drawDemoFont},
    {{"noise.tga", 256, 256, 0, 0, 24, TgaEncoding::Uncompressed, 0, {0, 0, 0}}, drawNoise},
    {{"skycolor.tga", 256, 64, 0, 0, 24, TgaEncoding::Uncompressed, 0x5C01u, {0, 0, 0}}, drawSkyColor},
    {{"skyclouds.tga", 512, 512, 0, 0, 32, TgaEncoding::Uncompressed, 0xC1Du, {0.50f, 0.54f, 0.66f}},
        drawSkyClouds},
};

}  // namespace

int main(int argc, char** argv)
{
    return runGenerator("font_sky_pictures", argc, argv, [](const std::string& dataDir, std::string& error) {
        for (const PictureEntry& entry : PICTURES)
            if (!makePicture(entry.recipe, entry.draw, dataDir, error))
                return false;
        return true;
    });
}

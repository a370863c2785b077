// effects_data <run dir>: writes the pictures and models of the effects beside the timeline
// into <run dir>/data/. Everything is drawn from code and the output is the same on every run.
#include "tools/common/generator_main.h"
#include "tools/effects_data/effects_models.h"
#include "tools/effects_data/effects_pictures.h"

namespace {

using DrawPicture = bool (*)(Canvas&, EffectFonts&, std::string&);

struct PictureEntry {
    PictureRecipe recipe;
    DrawPicture draw;
};

constexpr Rgb NO_COLOR = {0, 0, 0};
constexpr TgaEncoding RAW = TgaEncoding::Uncompressed;

// A frame other than the pixel size (0, 0) keeps round shapes round where the picture is shown
// stretched: pictures stretched over the screen are drawn in screen pixels.
const PictureEntry PICTURES[] = {
    {{"flag.tga", 1024, 512, 2120, 1280, 24, RAW, 0xF1A6u, NO_COLOR}, drawFlag},
    {{"flagmap.tga", 256, 256, 0, 0, 24, RAW, 0, NO_COLOR}, drawFlagMap},
    {{"flagshadow.tga", 512, 64, 0, 0, 24, RAW, 0, NO_COLOR}, drawFlagShadow},
    {{"flagcolor.tga", 256, 16, 0, 0, 24, RAW, 0, NO_COLOR}, drawFlagColor},
    {{"anger2.tga", 2048, 512, 0, 0, 24, RAW, 0xA17Eu, NO_COLOR}, drawAnger},
    {{"cursor.tga", 64, 256, 0, 0, 24, RAW, 0, NO_COLOR}, drawCursor},
    {{"circle.tga", 128, 128, 0, 0, 32, RAW, 0, NO_COLOR}, drawCircleSprite},
    {{"raster21.tga", 256, 512, 0, 0, 24, RAW, 0, NO_COLOR}, drawRasterBars},
    {{"polkabig.tga", 256, 256, 0, 0, 32, RAW, 0, NO_COLOR}, drawPolkaBig},
    {{"polka1.tga", 512, 512, 0, 0, 24, RAW, 0, NO_COLOR}, drawPolka1},
    {{"polka2.tga", 512, 512, 0, 0, 24, RAW, 0, NO_COLOR}, drawPolka2},
    {{"polkablack.tga", 64, 64, 0, 0, 24, RAW, 0, NO_COLOR}, drawPolkaBlack},
    {{"polkascreenmask.tga", 1024, 512, 1920, 1080, 24, RAW, 0, NO_COLOR}, drawPolkaScreenMask},
    {{"tovelas2eagle.tga", 1024, 1024, 0, 0, 32, RAW, 0, NO_COLOR}, drawEagle},
    {{"tovelas2text.tga", 1024, 1024, 0, 0, 32, RAW, 0, NO_COLOR}, drawTextRing},
    {{"star1.tga", 256, 256, 0, 0, 24, RAW, 0, NO_COLOR}, drawStarTexture},
    {{"jellymask1.tga", 256, 256, 0, 0, 24, RAW, 0, NO_COLOR}, drawJellyMask1},
    {{"jellymask2.tga", 256, 512, 960, 1080, 24, RAW, 0, NO_COLOR}, drawJellyMask2},
};

}  // namespace

int main(int argc, char** argv)
{
    return runGenerator("effects_data", argc, argv, [](const std::string& dataDir, std::string& error) {
        auto make = [&](const PictureEntry& entry, EffectFonts& fonts, std::string& e) {
            auto draw = [&](Canvas& canvas, std::string& drawError) { return entry.draw(canvas, fonts, drawError); };
            return makePicture(entry.recipe, draw, dataDir, e);
        };
        return makeEachWithFonts(PICTURES, make, error) && writeParticleModel(dataDir, error) &&
               writeStarCollada(dataDir, error);
    });
}

// game_sprites <run dir>: writes the game's 2D pictures (weapon sprites, explosion ramps, the
// nuke rings and the HUD) into <run dir>/data/. Everything is drawn from code and the output
// is the same on every run. Sizes are powers of two, since the texture loader builds mipmaps
// and would resample anything else; pictures shown at a fixed screen size are drawn in screen
// pixels (their frame) and stretched onto the texture.
#include "tools/common/generator_main.h"
#include "tools/game_sprites/sprites.h"

#include <cstdio>  // printf

namespace {

struct SpriteEntry {
    PictureRecipe recipe;
    DrawSprite draw;
};

// All at 32 bits, run-length encoded; transparent texels keep a neutral grey so filtered edges
// do not darken or tint.
constexpr TgaEncoding RLE = TgaEncoding::RunLength;
constexpr Rgb EDGE_GREY = {0.5f, 0.5f, 0.5f};

const SpriteEntry SPRITES[] = {
    {{"homing.tga", 64, 64, 0, 0, 32, RLE, 0x401u, EDGE_GREY}, drawMissile},
    {{"homingtrail.tga", 128, 32, 0, 0, 32, RLE, 0x402u, EDGE_GREY}, drawMissileTrail},
    {{"wf1.tga", 128, 128, 0, 0, 32, RLE, 0x403u, EDGE_GREY}, drawCyanFlash},
    {{"wf2.tga", 128, 128, 0, 0, 32, RLE, 0x404u, EDGE_GREY}, drawOrangeFlash},
    {{"laser.tga", 256, 32, 0, 0, 32, RLE, 0x405u, EDGE_GREY}, drawLaserStreak},
    {{"particle5x5.tga", 16, 16, 0, 0, 32, RLE, 0, EDGE_GREY}, drawSparkDot},
    {{"explosionparticle.tga", 64, 64, 0, 0, 32, RLE, 0x406u, EDGE_GREY}, drawExplosionPuff},
    {{"explosion_color.tga", 256, 16, 0, 0, 32, RLE, 0, EDGE_GREY}, drawExplosionRamp},
    {{"explosion_color_small.tga", 256, 16, 0, 0, 32, RLE, 0, EDGE_GREY}, drawSparkRamp},
    {{"nukepaint.tga", 512, 64, 0, 0, 32, RLE, 0x407u, EDGE_GREY}, drawNukeRing},
    {{"nukepaintfx.tga", 256, 64, 0, 0, 32, RLE, 0, EDGE_GREY}, drawNukeRingEffect},
    {{"hud1.tga", 2048, 64, 1920, 64, 32, RLE, 0x408u, EDGE_GREY}, drawHudBar},
    {{"hudnumbers.tga", 512, 64, 17.8f * 32.0f, 64, 32, RLE, 0, EDGE_GREY}, drawHudDigitStrip},
    {{"hudweapon1.tga", 512, 32, 256, 16, 32, RLE, 0, EDGE_GREY}, drawHudLaserPanel},
    {{"hudweapon2.tga", 512, 32, 256, 16, 32, RLE, 0, EDGE_GREY}, drawHudMissilePanel},
    {{"hudweapon3.tga", 512, 32, 256, 16, 32, RLE, 0, EDGE_GREY}, drawHudNukePanel},
    {{"hudlaserammo.tga", 512, 32, 256, 16, 32, RLE, 0, EDGE_GREY}, drawHudLaserAmmo},
};

}  // namespace

int main(int argc, char** argv)
{
    return runGenerator("game_sprites", argc, argv, [](const std::string& dataDir, std::string& error) {
        auto make = [&](const SpriteEntry& entry, SpriteFonts& fonts, std::string& e) {
            auto draw = [&](Canvas& canvas, std::string& drawError) { return entry.draw(canvas, fonts, drawError); };
            return makePicture(entry.recipe, draw, dataDir, e);
        };
        const bool ok = makeEachWithFonts(SPRITES, make, error);
        if (ok)
            std::printf("game_sprites: %zu pictures\n", sizeof(SPRITES) / sizeof(SPRITES[0]));
        return ok;
    });
}

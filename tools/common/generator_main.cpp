/*
 * Runs every data generator's start-up and end: runGenerator reads the single RUN_DIR argument,
 * creates RUN_DIR/data and hands that folder to the generator's write callback, turning either
 * failure into GENERATOR_FAILED with a message on stderr. makePicture takes a recipe from a drawn
 * canvas to RGBA8 bytes to a TGA file, and the font helpers open the three faces as one group and
 * close them in reverse order.
 */
#include "tools/common/generator_main.h"

#include "app/tool_cli.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

int runGenerator(const char* tool, int argc, char** argv, const GeneratorWrite& write)
{
    CLI::App app{std::string("Writes this generator's part of the data the demo reads into RUN_DIR/data\n"
                             "(the build runs it into build/run)."),
                 tool};
    useToolRules(app);
    std::string runDir;
    app.add_option("RUN_DIR", runDir, "the run directory")->type_name("")->required();
    // A parse status of 0 or more ends the run with that status; only a negative one goes on.
    if (int status = parseToolCommandLine(app, argc, argv); status >= 0)
        return status;
    const std::string dataDir = runDir + "/data";
    std::error_code dirError;
    // create_directories also succeeds when the folder already exists, so a rerun into the same
    // run directory works; the error_code form reports failure instead of throwing.
    std::filesystem::create_directories(dataDir, dirError);
    if (dirError) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", tool, dataDir.c_str(), dirError.message().c_str());
        return GENERATOR_FAILED;
    }
    std::string error;
    if (!write(dataDir, error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return GENERATOR_FAILED;
    }
    return GENERATOR_OK;
}

bool makePicture(const PictureRecipe& recipe, const DrawCanvas& draw, const std::string& dataDir, std::string& error)
{
    // A frame size of 0 falls back to the pixel size, so an 8 x 8 picture with frame 0 is drawn in
    // 8 x 8 pixel units.
    const float frameWidth = recipe.frameWidth > 0 ? recipe.frameWidth : static_cast<float>(recipe.width);
    const float frameHeight = recipe.frameHeight > 0 ? recipe.frameHeight : static_cast<float>(recipe.height);
    Canvas canvas = makeCanvas(recipe.width, recipe.height, frameWidth, frameHeight);
    if (!draw(canvas, error)) {
        error = std::string(recipe.fileName) + ": " + error;
        return false;
    }
    const std::vector<uint8_t> rgba = canvasToRgba8(canvas, recipe.ditherSeed, recipe.transparentColor);
    TgaSource source;
    source.width = recipe.width;
    source.height = recipe.height;
    source.rgba = rgba.data();
    return writeTgaFile(dataDir + "/" + recipe.fileName, source, recipe.bitsPerPixel, recipe.encoding, error);
}

bool openGeneratorFonts(GeneratorFonts& fonts, std::string& error)
{
    // The && chain stops at the first face that fails, leaving that openFont's error in `error`.
    if (openFont(fonts.sans, FONT_SANS_PATH, error) && openFont(fonts.sansBold, FONT_SANS_BOLD_PATH, error) &&
        openFont(fonts.serif, FONT_SERIF_PATH, error))
        return true;
    closeGeneratorFonts(fonts);
    return false;
}

void closeGeneratorFonts(GeneratorFonts& fonts)
{
    // Closing a face that never opened does nothing.
    closeFont(fonts.serif);
    closeFont(fonts.sansBold);
    closeFont(fonts.sans);
}

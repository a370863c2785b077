// game-data <run dir>: writes the game's models, pictures and the flyby map into
// <run dir>/data/. The output is the same on every run.
#include "core/file_replace.h"
#include "tools/common/generator_main.h"
#include "tools/game_data/game_data.h"

#include <cstdio>

namespace {

// Wraps writeWholeFile so a failure leaves "cannot write <path>: <reason>" in error; on success
// error is left untouched.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error)
{
    std::string why;
    const bool ok = writeWholeFile(path, bytes.data(), bytes.size(), why);
    if (!ok)
        error = "cannot write " + path + ": " + why;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return runGenerator("game-data", argc, argv, [](const std::string& dataDir, std::string& error) {
        ProfileColumns floorProfile, ceilingProfile;
        // Both profile pictures must already exist in the data directory; the && stops at the
        // first failed read, so error holds that read's message.
        bool ok = readProfileColumns(dataDir + "/hfslope1.tga", floorProfile, error) &&
                  readProfileColumns(dataDir + "/heightmap2.tga", ceilingProfile, error);
        std::vector<GeneratedModel> models;
        if (ok) {
            for (auto&& group : {buildHeroModels(), buildEnemyModels(), buildOrbModels(),
                                 buildTileModels(floorProfile, ceilingProfile)})
                models.insert(models.end(), group.begin(), group.end());
            models.push_back(buildFlyerModel());
        }
        for (const GeneratedModel& m : models)
            ok = ok && writeModelFile(dataDir, m.file, m.mesh, error, m.skinned ? &m.skeleton : nullptr);
        // Pictures and the flyby map are written only after every model succeeded.
        ok = ok && writeGamePictures(dataDir, error) && writeBytes(dataDir + "/level.level", buildFlybyMap(), error);
        if (ok)
            std::printf("game-data: %zu models, the game's pictures and level.level\n", models.size());
        return ok;
    });
}

#include "builder.h"

#include <filesystem>

#include "art/art.h"
#include "core/record_file.h"
#include "models/models.h"
#include "textcheck/model_pattern.h"
#include "worldgen/build_world.h"

namespace ab {

void BuildAll(const std::string& systemDir) {
    BuildPictures(systemDir);
    // Drawn from the pictures and fonts just written, so it matches what the game shows.
    BuildModelPattern(systemDir);
    // A fresh folder gets the rest of the tree the game expects before the models go into it.
    kv::MakeDir(systemDir + "/Data/3dobjects");
    kv::MakeDir(systemDir + "/Saved Games");
    BuildModels(systemDir);
    BuildWorldFile(systemDir);
}

std::vector<std::string> BuildOutputs(const std::string& systemDir) {
    std::vector<std::string> files = {systemDir + "/GFX/SystemGFX.dat", systemDir + "/Data/modelpattern.dat",
                                      systemDir + "/Data/world.dat"};
    for (int font = 0; font < 10; ++font)
        files.push_back(systemDir + "/Data/systemfont" + std::to_string(font) + ".dat");
    for (const std::string& stem : ModelStems())
        files.push_back(systemDir + "/Data/3dobjects/" + stem + ".x");
    return files;
}

bool BuildMissing(const std::string& systemDir) {
    for (const std::string& file : BuildOutputs(systemDir))
        if (!std::filesystem::exists(file)) {
            BuildAll(systemDir);
            return true;
        }
    return false;
}

} // namespace ab

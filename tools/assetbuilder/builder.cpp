#include "builder.h"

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

} // namespace ab

#include "builder.h"

#include "art/art.h"
#include "core/record_file.h"
#include "models/models.h"
#include "worldgen/build_world.h"

namespace ab {

void BuildAll(const std::string& systemDir) {
    BuildPictures(systemDir);
    // A fresh folder gets the rest of the tree the game expects before the models go into it.
    kv::MakeDir(systemDir + "/Data/3dobjects");
    kv::MakeDir(systemDir + "/Saved Games");
    BuildModels(systemDir);
    BuildWorldFile(systemDir);
}

} // namespace ab

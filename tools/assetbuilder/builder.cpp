#include "builder.h"

#include "art/art.h"
#include "models/models.h"
#include "worldgen/build_world.h"

namespace ab {

void BuildAll(const std::string& systemDir) {
    BuildPictures(systemDir);
    BuildModels(systemDir);
    BuildWorldFile(systemDir);
}

} // namespace ab

#include "builder.h"

#include "art/art.h"
#include "models/models.h"
#include "world/world_file.h"

namespace ab {

void BuildAll(const std::string& systemDir) {
    BuildPictures(systemDir);
    BuildModels(systemDir);
    BuildWorldFile(systemDir);
}

} // namespace ab

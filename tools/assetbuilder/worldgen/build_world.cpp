/*
 * Adds a trailing slash where needed, then hands the Data folder to the world builder.
 */
#include "worldgen/build_world.h"

#include "world/world_file.h"

namespace ab {

void BuildWorldFile(const std::string& systemDir) {
    std::string dir = systemDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    kv::BuildWorld(dir + "Data/");
}

} // namespace ab

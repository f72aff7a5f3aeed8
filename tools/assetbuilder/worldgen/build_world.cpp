#include "worldgen/build_world.h"

namespace ab {

void BuildWorldFile(const std::string& systemDir) { (void)systemDir; }

} // namespace ab

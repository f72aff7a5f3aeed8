/*
 * Defines a build step that ignores its argument and writes nothing.
 */
#include "world/world_file.h"

namespace ab {

void BuildWorldFile(const std::string& systemDir) { (void)systemDir; }

} // namespace ab

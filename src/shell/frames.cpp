#include "shell/frames.h"

namespace kv {

void SpaceMapFrame() {}

} // namespace kv

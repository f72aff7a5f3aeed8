#include "render/shadows.h"

namespace kv {

void CreateShadowTextures() {}

} // namespace kv

#pragma once

namespace kv {

// Frees the ground-shadow pool and builds it again for the current ship list and texture level.
void CreateShadowTextures();

} // namespace kv

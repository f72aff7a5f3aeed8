#pragma once

namespace kv {

// Moves and draws the particles, once per drawn tick. Filled by the particle issue.
void UpdateParticles();

} // namespace kv

#include "simulation/particles.h"

namespace kv {

void UpdateParticles() {}

} // namespace kv

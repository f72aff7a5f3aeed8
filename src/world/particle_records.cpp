#include "world/particle_records.h"

namespace kv {

std::vector<TParticle> Particles;

} // namespace kv

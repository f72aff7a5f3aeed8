#pragma once
#include <vector>

#include "core/checked.h"

namespace kv {

// One particle (shot, spark, debris, splash or puff). The full field layout comes with the
// particles; the record already has its final size.
struct TParticle {
    u8 Bytes[112];
};
static_assert(sizeof(TParticle) == 112);

extern std::vector<TParticle> Particles;

} // namespace kv

#pragma once
#include "core/checked.h"

namespace kv {

// The particle pass, once per drawn tick: draws the particles of the shown planet, moves and ages
// them (frozen while a window is open or after the victory), lands them, lets puffs contaminate,
// splashes water, lets player shots set fire, removes the dead and hands live shots to the hit
// tests. After a defeat it does nothing.
void UpdateParticles();
// Turns the particle toward the current camera eye.
void FaceParticleToCamera(i32 index);

} // namespace kv

#pragma once
#include <cstddef>

#include "core/checked.h"

namespace kv {

// Wanted and current eye and target. Saved games hold it byte for byte (twelve little-endian f64).
struct TCamera {
    f64 WantedEyeX, WantedEyeY, WantedEyeZ;
    f64 WantedTargetX, WantedTargetY, WantedTargetZ;
    f64 EyeX, EyeY, EyeZ;
    f64 TargetX, TargetY, TargetZ;
};
static_assert(sizeof(TCamera) == 96);
static_assert(offsetof(TCamera, WantedTargetX) == 24);
static_assert(offsetof(TCamera, EyeX) == 48);
static_assert(offsetof(TCamera, TargetZ) == 88);

extern TCamera Camera;
extern TCamera SpaceMapCamera;

} // namespace kv

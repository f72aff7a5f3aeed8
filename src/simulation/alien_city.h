#pragma once
#include "core/checked.h"

namespace kv {

// The city's animation frame 0..11, advanced while the city stands.
extern i32 AlienCityFrame;

} // namespace kv

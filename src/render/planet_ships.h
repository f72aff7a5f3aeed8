#pragma once
#include "core/checked.h"

namespace kv {

// Ships, exhaust and trails in the planet view (filled by a later issue).

// One exhaust particle for the ship, on each tick of thrust.
void EmitShipExhaust(i32 ship);

} // namespace kv

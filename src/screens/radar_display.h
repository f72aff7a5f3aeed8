#pragma once
#include "core/checked.h"

namespace kv {

// The square radar of a planet with its top left corner at (X, Y), Size pixels a side: the
// planet map, the aliens (or the training objective), the player's craft, the radar stations and
// the defence missiles in flight.
void DrawRadarDisplay(i32 planet, i32 x, i32 y, i32 size);

} // namespace kv

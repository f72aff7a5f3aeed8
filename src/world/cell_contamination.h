#pragma once
#include "core/checked.h"

namespace kv {

// Raises (or lowers) a cell's contamination, 0..5. Reaching 5 destroys and burns what stands on
// the cell (with spark bursts unless noEffects), warns about and downs the crafts on a base
// structure, and re-colours the cell on the planet map. Outside the planet, on water and at 5
// already, nothing happens.
void ContaminateCell(i32 planet, i32 cellX, i32 cellZ, i32 amount, bool noEffects);

} // namespace kv

#pragma once
#include "core/checked.h"

namespace kv {

// Downing and destroying ships (filled by a later issue).

// Downs every landed hover craft in a base cell that contamination destroyed.
void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ);

} // namespace kv

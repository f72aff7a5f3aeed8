#pragma once
#include "world/planet.h"

namespace kv {

// Ground under the world point (X, Z) of a planet; callers pass truncated coordinates.
f64 GetGroundHeight(i32 planet, i32 x, i32 z);
// Ground inside cell (cellX, cellZ) at sub-position (subX, subZ), each clamped to 0..255: the
// two-triangle surface over the four corners, truncated, plus 1.15 on base structure cells.
// 0.0 for a cell outside the planet.
f64 GetCellGroundHeight(i32 planet, i32 cellX, i32 cellZ, i32 subX, i32 subZ);
f64 GetCellGroundHeight(const TPlanet& p, i32 cellX, i32 cellZ, i32 subX, i32 subZ);

// The height of one corner of a cell: the highest centre height among the cells sharing it
// (within the 250 x 250 grid; cells outside the planet are unset and never win).
f64 GetCornerHeightA(i32 planet, i32 cellX, i32 cellZ);
f64 GetCornerHeightB(i32 planet, i32 cellX, i32 cellZ);
f64 GetCornerHeightC(i32 planet, i32 cellX, i32 cellZ);
f64 GetCornerHeightD(i32 planet, i32 cellX, i32 cellZ);

} // namespace kv

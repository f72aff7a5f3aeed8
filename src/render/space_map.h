#pragma once
#include "core/checked.h"

namespace kv {

// The space-map scene (filled by a later issue).

// Degrees the two stars have turned about their Y axis.
extern f64 StarAngle;
// One frame of orbit and globe turn for every planet; orbits stand still while a window is open.
void UpdatePlanetOrbits();
// The planet's star plus its orbit offset; (0, 0) for a planet below 0 (no target).
void GetPlanetSpacePosition(i32 planet, f64& x, f64& z);
void ResetSpaceMap();

} // namespace kv

#pragma once
#include "core/checked.h"

namespace kv {

// The space-map scene (filled by a later issue).

// Degrees the two stars have turned about their Y axis.
extern f64 StarAngle;
// Places every planet on its orbit from its orbit angle.
void UpdatePlanetOrbits();
void ResetSpaceMap();

} // namespace kv

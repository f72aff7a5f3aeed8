#pragma once
#include "core/checked.h"

namespace kv {

struct TPoint3 {
    f64 X, Y, Z;
};

// Advances a ship on its planet by a tenth of its velocity, keeps it on the planet's square and
// its cell list current.
void MoveShipOnPlanet(i32 ship);
// One tick of the player's engine: push below height 500, flatten a tree flown over low, exhaust.
void ApplyThrust(i32 ship);
// Pitch and yaw from one point to another: yaw 0 toward +Z, pi/2 toward +X; pitch 3pi/2 straight
// up, 2pi level, 5pi/2 straight down. All three 0 when the points lie on one vertical. Roll is 0.
void ComputeAnglesTo(const TPoint3& from, const TPoint3& to, f64& pitch, f64& yaw, f64& roll);

} // namespace kv

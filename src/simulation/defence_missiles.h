#pragma once
#include "core/checked.h"

namespace kv {

// Gives the target to the first armed, free slot of a home planet (after the training gates).
// Planets outside 0..3 and targets outside Ships are refused.
void LaunchDefenceMissile(i32 planet, i32 targetShip);
// Climbs, steers, moves and hits with every flying missile, once per simulated tick.
void UpdateDefenceMissiles();
// The velocity from the current angles: 3 units per tick.
void SetMissileVelocity(i32 planet, i32 slot);

} // namespace kv

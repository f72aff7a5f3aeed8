#pragma once
#include "core/checked.h"

namespace kv {

// Ships, exhaust and trails in the planet view.

// The ships of CurrentPlanet near the camera, with the lock marker and the beams.
void DrawShipsOnPlanet();
// One exhaust particle for the ship, on each tick of thrust; none after the victory.
void EmitShipExhaust(i32 ship);
// One smoke particle for the defence missile in that slot, on each tick of its flight.
void EmitMissileTrail(i32 planet, i32 slot);
// A falling particle of kind 1 that lives 20 ticks.
void SpawnTrailParticle(i32 planet, f64 x, f64 y, f64 z, f64 vx, f64 vy, f64 vz);

} // namespace kv

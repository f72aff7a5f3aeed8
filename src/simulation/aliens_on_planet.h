#pragma once
#include "core/checked.h"

namespace kv {

// One tick of an alien on a planet by its kind: the drone lands, pulls and puffs; the destroyer
// and the infiltrator cruise to their target cell and fire; the destroyer hovers and contaminates.
void UpdateAlienOnPlanet(i32 ship, bool windowOpen);
// One contamination puff: up at 10, out at up to Radius in a random direction.
void SpawnContaminationPuff(i32 planet, f64 x, f64 y, f64 z, f64 radius);
// Eases the ship's cruise speed toward the speed wanted at its target distance; the new value.
f64 UpdateCruiseSpeed(i32 ship);

} // namespace kv

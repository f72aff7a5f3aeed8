#pragma once
#include "core/checked.h"

namespace kv {

// Entering and leaving a planet: the only ways between the planet view and the space map.

// The planet view of the planet (0..4), or the space map when it has no usable craft.
void EnterPlanet(i32 planet);
// Switches to the space map with its own camera, and repaints every planet map.
void LeaveToSpaceMap();
// PlayerShip := the first usable hover craft on the planet, or -1; true when one was found.
bool SelectPlayerCraft(i32 planet);

} // namespace kv

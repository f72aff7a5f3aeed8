#pragma once
#include "core/checked.h"

namespace kv {

// Per home planet: no hover craft fit to fly was seen in the last pass.
extern u8 NoCraftOnPlanet[4];

// One pass over every ship per simulated tick: damage, downing and the downed countdown, the
// fall, the missile lock, the launch timer, the aliens' flight and behaviour, the angle easing.
// Nothing moves once the game is won.
void UpdateShips();
void ResetShipUpdate();

} // namespace kv

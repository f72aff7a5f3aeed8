#pragma once
#include "core/checked.h"

namespace kv {

// Per home planet: no hover craft fit to fly was seen in the last pass.
extern u8 NoCraftOnPlanet[4];

// One pass over every ship per simulated tick. Filled by the ship-update issue.
void UpdateShips();
void ResetShipUpdate();

} // namespace kv

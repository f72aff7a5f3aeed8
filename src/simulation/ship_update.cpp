#include "simulation/ship_update.h"

namespace kv {

u8 NoCraftOnPlanet[4] = {};

void UpdateShips() {}

void ResetShipUpdate() {
    for (u8& none : NoCraftOnPlanet)
        none = 0;
}

} // namespace kv

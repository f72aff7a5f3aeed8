/*
 * Holds the planets' storage and zeroes it as raw bytes.
 */
#include "world/planet.h"

#include <cstring>

namespace kv {

TPlanet Planets[kPlanetCount];

void ResetPlanets() {
    std::memset(static_cast<void*>(Planets), 0, sizeof(Planets));
}

} // namespace kv

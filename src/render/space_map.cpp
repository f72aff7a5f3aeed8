#include "render/space_map.h"

namespace kv {

f64 StarAngle = 0.0;

void UpdatePlanetOrbits() {}

void ResetSpaceMap() {
    StarAngle = 0.0;
}

} // namespace kv

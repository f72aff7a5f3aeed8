#pragma once
#include <cstdint>

namespace kv {

// Climbs and homes the launched defence missiles, once per simulated tick. Filled by the
// defence-missile issue.
void UpdateDefenceMissiles();
// Sends the first armed and free missile of the planet after the target, or refuses.
void LaunchDefenceMissile(int32_t planet, int32_t targetShip);

} // namespace kv

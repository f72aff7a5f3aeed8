#include "simulation/defence_missiles.h"

namespace kv {

void UpdateDefenceMissiles() {}
void LaunchDefenceMissile(int32_t, int32_t) {}

} // namespace kv

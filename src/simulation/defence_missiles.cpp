#include "simulation/defence_missiles.h"

namespace kv {

void UpdateDefenceMissiles() {}

} // namespace kv

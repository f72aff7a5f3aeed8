#include "simulation/ship_update.h"

namespace kv {

void UpdateShips() {}

} // namespace kv

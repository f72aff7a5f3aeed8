#include "render/planet_ships.h"

namespace kv {

void EmitShipExhaust(i32) {}

} // namespace kv

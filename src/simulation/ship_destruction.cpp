#include "simulation/ship_destruction.h"

namespace kv {

void DestroyCraftsInCell(i32, i32, i32) {}

} // namespace kv

#include "world/ship_records.h"

namespace kv {

std::vector<TShip> Ships;

} // namespace kv

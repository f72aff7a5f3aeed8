/*
 * Owns the ship list, the player's index and the alien counts.
 */
#include "world/ship_records.h"

namespace kv {

std::vector<TShip> Ships;
i32 PlayerShip = -1;
TAlienCounts AlienCounts = {};

} // namespace kv

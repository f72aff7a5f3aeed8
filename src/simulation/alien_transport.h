#pragma once
#include <string>

#include "core/checked.h"

namespace kv {

// A downed, landed alien that is not destroyed in the cell's list; with take it is destroyed
// (carried off). False outside the planet.
bool FindTransportableAlienInCell(i32 planet, i32 cellX, i32 cellZ, bool take);
// The same over the 3 x 3 cells around, Z offset outer, X offset inner; the first found ends it.
bool FindTransportableAlien(i32 planet, i32 cellX, i32 cellZ, bool take);
// Completes a transport: the alien next to the player's craft comes on board.
bool TransportAlienToShip();
// Research report text 0..7; empty for any other index.
void GetResearchText(i32 index, std::string& text);

} // namespace kv

#pragma once
#include <string>

#include "core/checked.h"

namespace kv {

// Destroys a ship (out of its cell list and out of play for good), or with downOnly only brings
// it down; the caller then sets Downed. Either way the target reservation goes, an alien leaves
// AliensAway (never below 0), and 50 debris particles fly on the shown planet.
void DestroyShip(i32 ship, bool downOnly);
// Downs every landed hover craft in a base cell that contamination destroyed, with a message
// unless the planet is lost already.
void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ);
// "ALIEN DRONE", "ALIEN DESTROYER", "ALIEN INFILTRATOR", or empty for any other kind.
std::string GetAlienTypeName(i32 ship);

} // namespace kv

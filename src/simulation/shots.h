#pragma once
#include <string>
#include <vector>

#include "core/checked.h"

namespace kv {

// Hit tests of shots (particles) against ships, the alien city, its power units and the mother
// alien's eyes. A hit removes the shot: address particles by index only up to the call.

// Player shot against the aliens listed in one cell; true when one was hit.
bool HitAlienInCell(i32 planet, i32 cellX, i32 cellZ, i32 shot);
// Alien shot against the hover crafts listed in one cell; true when one was hit.
bool HitCraftInCell(i32 planet, i32 cellX, i32 cellZ, i32 shot);
// The 3 x 3 cells around the shot's cell, Z offset outer and X offset inner, first hit ends.
bool CheckAlienShotHits(i32 shot, i32 cellX, i32 cellZ);
// The alien world's end-game targets first, then the 3 x 3 cells.
void CheckPlayerShotHits(i32 shot, i32 cellX, i32 cellZ);

// The mission-info paragraphs of the end game, as added.
std::vector<std::string> ShieldDownParagraphs();
std::string MotherAlienParagraph();

} // namespace kv

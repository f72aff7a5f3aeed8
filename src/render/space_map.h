#pragma once
#include <string>
#include <vector>

#include "core/checked.h"
#include "world/main_state.h"

namespace kv {

// The space map of the two star systems seen from above: the orbits and spins of the planets,
// what lies at a map point, and the drawn scene with its corner buttons and info text.

// Where the two stars stand on the map.
constexpr f64 kHomeStarX = 1200, kHomeStarZ = 1200;
constexpr f64 kAlienStarX = 4000, kAlienStarZ = 2200;

// Degrees the two stars have turned about their Y axis; not saved.
extern f64 StarAngle;

// One frame of orbit and globe turn for every planet; orbits stand still while a window is open.
void UpdatePlanetOrbits();
// The planet's star plus its orbit offset; (0, 0) for a planet below 0 (no target).
void GetPlanetSpacePosition(i32 planet, f64& x, f64& z);
// What lies at a map point: the lowest planet alone, else the last ship and the last missile.
TSpaceMapSelection PickOnSpaceMap(f64 x, f64 z);
void DrawSpaceMap();
void DrawShipsInSpace();

// The globe (and, one higher, the atmosphere) model for a planet of that many cells.
i32 GlobeModel(i32 size);
// The info lines shown for what lies under the map pointer when nothing is selected, in order.
std::vector<std::string> UnderPointerTexts(const TSpaceMapSelection& pick);

// Which corner buttons the scene offers for the current selection, shared by the drawing and
// the space-map frame so that what is shown and what is armed read the same rules.
bool CanFlyToSelectedPlanet();
bool CanConfigureShips();
bool CanLaunchAtSelectedShip();

void ResetSpaceMap();

} // namespace kv

#pragma once
#include "world/ship_records.h"

namespace kv {

// Appends a ship with its starting values; on the alien world it gets a random position and a
// first target. Returns the new index (the list's last).
i32 SpawnShip(i32 kind, i32 planet, bool isCraft);
// Cell, sub-cell, altitude and distances of a ship on a planet.
void UpdateShipDerivedValues(i32 ship);
// AliensAway and AliensAtHome from the list.
void CountAliens();
// The population of a new game: the crafts of the home planets in play, one craft on the alien
// world, then the aliens there.
void SpawnStartingShips(bool showProgress);
// A random cell near an edge of the alien world.
void PickAlienWorldEdgeCell(i32& cellX, i32& cellZ);

// Empties Ships, PlayerShip -1, counters 0.
void ResetShips();

} // namespace kv

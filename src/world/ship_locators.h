#pragma once
#include <vector>

#include "world/planet.h"

namespace kv {

// The ships over one cell, in order of insertion, and whether some alien has the cell as its
// target.
struct TShipLocation {
    std::vector<i32> Ships;
    u8 Reserved = 0;
};
using T3dShipLocator = TShipLocation[kGridSize][kGridSize]; // [x][z]

// One grid per planet, in memory only. A ship on a planet that is not destroyed is listed once,
// in the list of its own cell, once it has moved or been registered.
extern T3dShipLocator ShipLocators[kPlanetCount];

inline TShipLocation& LocationAt(i32 planet, i32 cellX, i32 cellZ) {
    return At(At(At(ShipLocators, planet), cellX), cellZ);
}

// Empties every list and clears every reservation.
void ClearShipLocators();
// Empties every list (keeping the reservations), refreshes the derived values of every ship on a
// planet and lists each one that is not destroyed, in index order.
void RegisterShipsInLocators();
// Appends the ship to the cell's list; nothing outside the grid.
void AddShipToLocator(i32 ship, i32 planet, i32 cellX, i32 cellZ);
// Removes the ship's last entry from the cell's list; nothing outside the grid or when absent.
void RemoveShipFromLocator(i32 ship, i32 planet, i32 cellX, i32 cellZ);

} // namespace kv

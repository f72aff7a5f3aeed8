#include "world/ship_locators.h"

#include "world/ship_records.h"
#include "world/ship_spawning.h"

namespace kv {

T3dShipLocator ShipLocators[kPlanetCount];

namespace {

bool InGrid(i32 cellX, i32 cellZ) {
    return cellX >= 0 && cellX < kGridSize && cellZ >= 0 && cellZ < kGridSize;
}

} // namespace

void ClearShipLocators() {
    for (T3dShipLocator& grid : ShipLocators)
        for (auto& column : grid)
            for (TShipLocation& loc : column) {
                loc.Ships.clear();
                loc.Reserved = 0;
            }
}

void RegisterShipsInLocators() {
    // Emptied first, so a ship already listed by an earlier move is not listed twice and no index
    // of an earlier list survives.
    for (T3dShipLocator& grid : ShipLocators)
        for (auto& column : grid)
            for (TShipLocation& loc : column)
                loc.Ships.clear();
    const i32 count = static_cast<i32>(Ships.size());
    for (i32 i = 0; i < count; ++i) {
        if (Ships[i].Planet == -1) continue;
        UpdateShipDerivedValues(i);
        const TShip& s = Ships[i];
        if (s.Destroyed == 0) AddShipToLocator(i, s.Planet, s.CellX, s.CellZ);
    }
}

void AddShipToLocator(i32 ship, i32 planet, i32 cellX, i32 cellZ) {
    if (!InGrid(cellX, cellZ)) return;
    LocationAt(planet, cellX, cellZ).Ships.push_back(ship);
}

void RemoveShipFromLocator(i32 ship, i32 planet, i32 cellX, i32 cellZ) {
    // A ship in space has no cell list.
    if (planet < 0 || planet >= kPlanetCount || !InGrid(cellX, cellZ)) return;
    std::vector<i32>& list = LocationAt(planet, cellX, cellZ).Ships;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == ship) {
            list.erase(std::next(it).base());
            return;
        }
    }
}

} // namespace kv

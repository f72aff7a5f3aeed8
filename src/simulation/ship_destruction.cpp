/*
 * DestroyShip does the bookkeeping shared by downing and destroying a ship, and only the full
 * destruction also marks it and takes it out of its cell list. DestroyCraftsInCell uses the
 * lighter form on the crafts standing in one cell and sets Downed itself.
 */
#include "simulation/ship_destruction.h"

#include "core/random.h"
#include "screens/message_ticker.h"
#include "simulation/contamination.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

namespace kv {

void DestroyShip(i32 ship, bool downOnly) {
    TShip& s = ShipAt(ship);
    if (!downOnly) {
        s.Destroyed = 1;
        // Planet is -1 in space, where a ship has neither a cell list entry nor a reserved target
        // cell.
        if (s.Planet != -1) RemoveShipFromLocator(ship, s.Planet, s.CellX, s.CellZ);
        // The cargo goes down with the craft.
        if (ship == PlayerShip) AliensOnBoard = 0;
    }
    if (s.Planet != -1) LocationAt(s.Planet, s.TargetCellX, s.TargetCellZ).Reserved = 0;
    if (s.IsCraft == 0 && AlienCounts.AliensAway > 0) --AlienCounts.AliensAway;
    const i32 planet = s.Planet;
    // A drone's Y is at its underside (its hit box runs from 0 to 22 above it), so its debris
    // starts 18 higher, inside the body.
    const f64 x = s.X, y = s.Kind == kKindDrone ? s.Y + 18 : s.Y, z = s.Z;
    for (int i = 0; i < 50; ++i) {
        // Drawn in the order X, Y, Z, whether or not the particle is then kept.
        const i32 rx = Random(200);
        const i32 ry = Random(200);
        const i32 rz = Random(200);
        SpawnParticle(planet, kParticleSpark, false, x, y, z, (rx - 100) / 20.0, (ry - 100) / 20.0,
                      (rz - 100) / 20.0, 40);
    }
}

void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ) {
    // The count taken here stays right because downing leaves the cell list alone. A full
    // destruction inside the loop would shorten the list and make k skip entries or run past the
    // end.
    const size_t count = LocationAt(planet, cellX, cellZ).Ships.size();
    for (size_t k = 0; k < count; ++k) {
        const i32 ship = At(LocationAt(planet, cellX, cellZ).Ships, k);
        TShip& s = ShipAt(ship);
        // Wrecks and entries of another planet are not destroyed again.
        if (s.IsCraft == 0 || s.Landed == 0 || s.Destroyed != 0 || s.Planet != planet) continue;
        const TPlanet& p = PlanetAt(planet);
        if (p.Lost == 0) AddMessage("HOVER CRAFT DESTROYED AT " + p.Name.Str(), true);
        s.Downed = 1;
        DestroyShip(ship, true);
        // The panel is refreshed only when it shows this planet, either flown over or selected on
        // the space map.
        if ((GameState == 2 && planet == CurrentPlanet) ||
            (GameState == 3 && SpaceMapSelectionActive != 0 && SpaceMapSelection.Planet == planet))
            UpdatePanelPlanetStats(planet);
    }
}

std::string GetAlienTypeName(i32 ship) {
    switch (ShipAt(ship).Kind) {
    case kKindDrone:
        return "ALIEN DRONE";
    case kKindDestroyer:
        return "ALIEN DESTROYER";
    case kKindInfiltrator:
        return "ALIEN INFILTRATOR";
    default:
        return "";
    }
}

} // namespace kv

/*
 * Moves a ship's target to a new cell and keeps the planet's Reserved marks in step with it.
 * ChooseTargetCell picks by kind and planet, then swaps the marks through Release and Take, in
 * that order, since Release finds the old cell through the target fields that Take overwrites. A
 * destroyer searches a home planet before releasing, so its old target still counts as reserved
 * and is passed over.
 */
#include "world/target_cells.h"
#include "world/game_setup.h"

#include <cmath>

#include "core/random.h"
#include "world/game_records.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

namespace kv {

namespace {

void Release(const TShip& s) {
    LocationAt(s.Planet, s.TargetCellX, s.TargetCellZ).Reserved = 0;
}

void Take(TShip& s, i32 x, i32 z) {
    s.TargetCellX = x;
    s.TargetCellZ = z;
    s.TargetX = 20.0 * x;
    s.TargetZ = 20.0 * z;
    LocationAt(s.Planet, x, z).Reserved = 1;
}

void TakeRandomCell(TShip& s) {
    Release(s);
    const i32 size = PlanetAt(s.Planet).Size;
    // Drawn in separate statements so that X takes the first number; the order in which call
    // arguments are evaluated is unspecified.
    const i32 x = Random(CheckedSub(size, 1));
    const i32 z = Random(CheckedSub(size, 1));
    Take(s, x, z);
}

struct Candidate {
    i32 x = -1, z = -1;
    f64 distance = 9999999.0;
    bool Found() const { return x != -1; }
};

} // namespace

void ChooseTargetCell(i32 ship) {
    TShip& s = ShipAt(ship);
    const bool cruiser = s.Kind == kKindInfiltrator || s.Kind == kKindDestroyer;
    if (s.Planet == kAlienWorld && CurrentPlanet == kAlienWorld && cruiser && AlienCity.ShieldUp == 0) {
        Release(s);
        const i32 dx = Random(20);
        const i32 x = CheckedAdd(CheckedSub(Trunc(AlienCity.X / 20.0), 10), dx);
        const i32 dz = Random(20);
        const i32 z = CheckedAdd(CheckedSub(Trunc(AlienCity.Z / 20.0), 10), dz);
        Take(s, x, z);
        return;
    }
    if (s.Kind == kKindInfiltrator) {
        TakeRandomCell(s);
        return;
    }
    if (s.Kind != kKindDestroyer) return;
    Candidate building, tree, radar;
    if (s.Planet != kAlienWorld) {
        const TPlanet& p = PlanetAt(s.Planet);
        for (i32 z = 0; z < p.Size; ++z) {
            for (i32 x = 0; x < p.Size; ++x) {
                const TPlanetCell& c = CellAt(p, x, z);
                if (c.Burning != 0 || LocationAt(s.Planet, x, z).Reserved != 0) continue;
                const f64 dx = x - s.CellX, dz = z - s.CellZ;
                const f64 r = std::sqrt(dx * dx + dz * dz);
                if ((c.Palm != 0 || c.Spruce != 0) && r < tree.distance) tree = {x, z, r};
                if (c.RadarIndex != -1 && r < radar.distance) radar = {x, z, r};
                if (c.Building != 0 && r < building.distance) building = {x, z, r};
            }
        }
    }
    // The draw is made only with the setting on and a free station found, and only a result below
    // 2 sends the ship there.
    if (GameSetup.TargetStructures != 0 && radar.Found()) {
        const i32 draw = Random(500);
        if (draw < 2) {
            Release(s);
            Take(s, radar.x, radar.z);
            return;
        }
    }
    // A building wins over a tree even when the tree is nearer. On the alien world neither is
    // searched for, which leaves the random cell.
    if (building.Found()) {
        Release(s);
        Take(s, building.x, building.z);
    } else if (tree.Found()) {
        Release(s);
        Take(s, tree.x, tree.z);
    } else {
        TakeRandomCell(s);
    }
}

} // namespace kv

/*
 * Applies contamination to one planet cell and carries out what follows when the level reaches its
 * maximum. ContaminateCell changes the cell in place, passes hits on base structures to the
 * message and ship-destruction code, and ends by queueing the cell for the planet map; SparkBurst
 * adds just the visual sparks.
 */
#include "world/cell_contamination.h"
#include "world/game_setup.h"

#include <algorithm>

#include "core/random.h"
#include "render/planet_maps.h"
#include "screens/message_ticker.h"
#include "simulation/ship_destruction.h"
#include "world/particle_records.h"
#include "world/planet.h"

namespace kv {

namespace {

void SparkBurst(i32 planet, i32 cellX, i32 cellZ) {
    for (int i = 0; i < 50; ++i) {
        // Drawn in the order X, Y, Z, whether or not the particle is then kept.
        const i32 rx = Random(200);
        const i32 ry = Random(200);
        const i32 rz = Random(200);
        const f64 y = CheckedAdd(CellAt(planet, cellX, cellZ).ObjectHeight, 5);
        SpawnParticle(planet, kParticleSpark, false, 20.0 * cellX, y, 20.0 * cellZ, (rx - 100) / 20.0,
                      (ry - 100) / 20.0, (rz - 100) / 20.0, 40);
    }
}

} // namespace

void ContaminateCell(i32 planet, i32 cellX, i32 cellZ, i32 amount, bool noEffects) {
    TPlanet& p = PlanetAt(planet);
    if (cellX < 0 || cellX >= p.Size || cellZ < 0 || cellZ >= p.Size) return;
    TPlanetCell& c = CellAt(p, cellX, cellZ);
    // Level 5 is final: a negative amount can't bring such a cell back down.
    if (c.Water != 0 || c.Contamination == 5) return;
    // The sum is clamped, so 4 + 3 gives 5 and 1 - 2 gives 0.
    c.Contamination = std::clamp(CheckedAdd(c.Contamination, amount), 0, 5);
    const bool tree = c.Palm != 0 || c.Spruce != 0;
    const bool station = c.RadarIndex != -1;
    const bool building = c.Building != 0;
    const bool structure = c.BaseStructure != 0;
    // Testing Destroyed keeps the destruction from running twice for one cell.
    if (c.Contamination == 5 && c.Destroyed == 0 && (tree || station || building || structure)) {
        c.Destroyed = 1;
        // In training the structure is still marked destroyed, but without the warning or the loss
        // of crafts. A lost planet silences just the warning.
        if (structure && GameSetup.Training == 0) {
            if (p.Lost == 0) AddMessage("WARNING, BASE UNDER ATTACK AT " + p.Name.Str(), true);
            DestroyCraftsInCell(planet, cellX, cellZ);
        }
        // Each kind present gives its own burst, so a tree and a building together throw 100
        // sparks. A structure alone is destroyed without burning.
        for (bool burns : {tree, station, building}) {
            if (!burns) continue;
            CellAt(p, cellX, cellZ).Burning = 1;
            if (!noEffects) SparkBurst(planet, cellX, cellZ);
        }
    }
    QueuePlanetMapCell(planet, cellX, cellZ);
}

} // namespace kv

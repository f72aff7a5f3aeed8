/*
 * Turns lost home planets into fully contaminated ones and counts the state of a planet.
 * StartFullContamination sets Lost, and from then on UpdateContamination moves SweepRow across the
 * planet until it reaches Size. ComputePlanetStats only reads the world and fills the caller's
 * record or the shared PanelPlanetStats.
 */
#include "simulation/contamination.h"

#include <cmath>

#include "core/random.h"
#include "screens/message_ticker.h"
#include "simulation/ship_update.h"
#include "world/cell_contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

TPlanetStats PanelPlanetStats;

void StartFullContamination(int32_t planet) {
    TPlanet& p = PlanetAt(planet);
    p.Lost = 1;
    // With the timer at 0 the first row goes at once, in the same tick when UpdateContamination
    // made the call. Callers test Lost first, so the message appears once.
    p.SweepTimer = 0;
    // Clearing Active also stops missiles already in flight.
    for (TDefenceMissile& m : At(DefenceMissiles, planet))
        m.Active = 0;
    AddMessage("Full contamination at " + p.Name.Str() + " commenced.", true);
}

void UpdateContamination() {
    if (GameSetup.Training != 0) return;
    // While the player is in the planet view of the alien world, no home planet is lost here and
    // no sweep advances.
    if (GameState == 2 && CurrentPlanet == kAlienWorld) return;
    for (i32 planet = 0; planet < 4; ++planet) {
        TPlanet& p = Planets[planet];
        if (p.NotInGame == 0 && NoCraftOnPlanet[planet] != 0 && p.Lost == 0) StartFullContamination(planet);
        if (p.Lost == 0 || p.SweepRow >= p.Size) continue;
        if (p.SweepTimer > 0) {
            --p.SweepTimer;
            continue;
        }
        // Five ticks of waiting follow each row: a planet of 60 rows is covered in 59 * 6 + 1 =
        // 355 ticks.
        p.SweepTimer = 5;
        const i32 row = p.SweepRow;
        for (i32 z = 0; z < p.Size; ++z)
            if (CellAt(p, row, z).Contamination < 5) ContaminateCell(planet, row, z, 5, true);
        p.SweepRow = CheckedAdd(p.SweepRow, 1);
    }
}

void SeedContamination(int32_t planet, int32_t level) {
    // Percent for each cell without trees, building or base area: at level 2 about 16 of 100 such
    // cells start contaminated.
    const i32 chance = level == 2 ? 16 : level == 1 ? 8 : 0;
    TPlanet& p = PlanetAt(planet);
    for (i32 z = 0; z < p.Size; ++z)
        for (i32 x = 0; x < p.Size; ++x) {
            TPlanetCell& c = CellAt(p, x, z);
            if (c.Spruce != 0 || c.Palm != 0 || c.Building != 0 || c.BaseArea != 0) continue;
            if (Random(100) < chance) {
                c.Contamination = 5;
                c.Burning = 1;
            }
        }
}

void ComputePlanetStats(int32_t planet, TPlanetStats& stats) {
    stats = TPlanetStats();
    stats.Planet = planet;
    if (planet == -1) return;
    const TPlanet& p = PlanetAt(planet);
    for (i32 x = 0; x < p.Size; ++x)
        for (i32 z = 0; z < p.Size; ++z) {
            const TPlanetCell& c = CellAt(p, x, z);
            // A burning cell already counts as destroyed, so intact means neither burning nor
            // destroyed.
            const bool ruined = c.Burning != 0 || c.Destroyed != 0;
            if (c.Water == 0) {
                ++stats.LandCells;
                if (c.Contamination > 0) ++stats.ContaminatedCells;
            }
            if (c.Palm != 0 || c.Spruce != 0) {
                ++stats.Trees;
                if (ruined) ++stats.TreesDestroyed;
            }
            if (c.Building != 0) {
                ++stats.Buildings;
                if (ruined) ++stats.BuildingsDestroyed;
            }
        }
    stats.TreesIntact = stats.Trees - stats.TreesDestroyed;
    stats.BuildingsIntact = stats.Buildings - stats.BuildingsDestroyed;
    stats.Lost = p.Lost;
    // Guards the division on a planet without land. The percentage is cut, not rounded: 2 of 3
    // cells give 66.
    if (stats.LandCells > 0)
        stats.ContaminationPercent =
            Trunc(static_cast<f64>(stats.ContaminatedCells) / stats.LandCells * 100.0);
    // Destroyed and downed ships count nowhere. An alien in space has Planet -1 and counts for the
    // planet it heads to.
    for (const TShip& s : Ships) {
        if (s.Destroyed != 0 || s.Downed != 0) continue;
        if (s.IsCraft == 0 && s.Planet == -1 && s.TargetPlanet == planet) ++stats.AliensHeading;
        if (s.IsCraft == 0 && s.Planet == planet) ++stats.AliensOnPlanet;
        if (s.IsCraft != 0 && s.Planet == planet) ++stats.Crafts;
    }
    // Only planets 0 to 3 have missile slots. A missile with a target is already launched and no
    // longer counts.
    if (planet < 4)
        for (const TDefenceMissile& m : At(DefenceMissiles, planet))
            if (m.Active != 0 && m.Target == -1) ++stats.ArmedMissiles;
}

void UpdatePanelPlanetStats(int32_t planet) {
    ComputePlanetStats(planet, PanelPlanetStats);
}

} // namespace kv

/*
 * Defines the shared queues and counters of the world code, along with routines that only write
 * their arguments to pending::Log. Cell and ship calls go to typed lists, the others to Calls as
 * text. LeaveToSpaceMap also changes the game state.
 */
#include "world/pending_seams.h"

#include "shell/game_window.h"

namespace kv {

TRadarUpdateList RadarUpdates[5];
i32 RadarUpdatePlanet = 0;
f64 StarAngle = 0.0;
u8 NoCraftOnPlanet[4] = {};

namespace pending {
TSeamLog Log;
} // namespace pending

namespace {
void Note(const char* name) {
    pending::Log.Calls.emplace_back(name);
}
} // namespace

void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ) {
    pending::Log.MapCells.push_back({planet, cellX, cellZ});
}
void EmitShipExhaust(i32 ship) {
    pending::Log.Exhausts.push_back(ship);
}
void UpdatePlanetOrbits() {
    Note("UpdatePlanetOrbits");
}
void LeaveToSpaceMap() {
    Note("LeaveToSpaceMap");
    GameWindow.GameState = 3;
}

void SeedContamination(i32 planet, i32 level) {
    // Planet 2 at level 5 is logged as "SeedContamination 2 5".
    pending::Log.Calls.push_back("SeedContamination " + std::to_string(planet) + " " +
                                 std::to_string(level));
}

void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ) {
    pending::Log.CraftsDowned.push_back({planet, cellX, cellZ});
}
void RepelFromAlienCity(i32 ship) {
    pending::Log.Repels.push_back(ship);
}

} // namespace kv

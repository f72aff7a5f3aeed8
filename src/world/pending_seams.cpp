#include "world/pending_seams.h"

#include "shell/game_window.h"

namespace kv {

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
void SetStarAngle(f64) {
    Note("SetStarAngle");
}
void SetRadarUpdatePlanet(i32) {
    Note("SetRadarUpdatePlanet");
}
void ClearRadarUpdates() {
    Note("ClearRadarUpdates");
}
void UpdatePlanetOrbits() {
    Note("UpdatePlanetOrbits");
}
void LeaveToSpaceMap() {
    Note("LeaveToSpaceMap");
    GameWindow.GameState = 3;
}

void SeedContamination(i32 planet, i32 amount) {
    pending::Log.Calls.push_back("SeedContamination " + std::to_string(planet) + " " +
                                 std::to_string(amount));
}
void ClearNoCraftOnPlanet() {
    Note("ClearNoCraftOnPlanet");
}

void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ) {
    pending::Log.CraftsDowned.push_back({planet, cellX, cellZ});
}
void RepelFromAlienCity(i32 ship) {
    pending::Log.Repels.push_back(ship);
}

} // namespace kv

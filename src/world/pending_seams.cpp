#include "world/pending_seams.h"

namespace kv {

namespace pending {
TSeamLog Log;
std::string DataFolder = "System/Data/";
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
void ShowProgressStep(i32 position) {
    Note("ShowProgressStep");
    pending::Log.ProgressSteps.push_back(position);
}

void ClearMissionInfo() {
    Note("ClearMissionInfo");
}
void AddMissionBriefing() {
    Note("AddMissionBriefing");
}

void CreateLoadingWindow(i32) {
    Note("CreateLoadingWindow");
}

const std::string& GetDataFolder() {
    return pending::DataFolder;
}
void FillBackBufferBlack() {
    Note("FillBackBufferBlack");
}
void ResetMainWindowForNewGame() {
    Note("ResetMainWindowForNewGame");
}

void SetStarAngle(f64) {
    Note("SetStarAngle");
}
void SetSpaceMapCameraWanted(f64, f64, f64, f64, f64, f64) {
    Note("SetSpaceMapCameraWanted");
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

#pragma once
// Routines and records of modules that other developers are building right now, as the world
// code calls them. Each block names the module that will own it. The bodies are stand-ins that
// only record their calls; when the owner lands, its header replaces the block here, the
// stand-in bodies go, and callers stay as they are.
#include <string>
#include <vector>

#include "core/checked.h"

namespace kv {

// ---- screens/ (the game rules record, GameSetup) ----
// ---- render/ (shadows, planet maps, exhaust) ----
void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ);
void EmitShipExhaust(i32 ship);

// ---- shell/ (progress frames of blocking routines) ----
// Sets the "PROGE" bar, fills the back buffer black, draws the GUI and shows the frame.
void ShowProgressStep(i32 position);

// ---- screens/ (message ticker, mission info) ----
void ClearMissionInfo();
void AddMissionBriefing();

// ---- screens/ (the progress window of the new-game set-up) ----
// The modal "LOADING" window ("STARTING A NEW GAME", 600 x 80, centred, corner button off) with
// the "PROGE" bar (20, 40, 560 x 90, percentage shown, 0..maxPosition, at 0).
void CreateLoadingWindow(i32 maxPosition);

// ---- shell/ (main window) ----
// The data folder beside the program, ending in '/'.
const std::string& GetDataFolder();
void FillBackBufferBlack();
// SpaceMapPointer (0, 0), PlanetCheck (0, 300), the seven button flags off, no space-map
// selection ((-1, -1, -1, -1), inactive).
void ResetMainWindowForNewGame();

// ---- render/ (space map, planet maps, terrain, 3D graphics) ----
void SetStarAngle(f64 angle);
void SetSpaceMapCameraWanted(f64 eyeX, f64 eyeY, f64 eyeZ, f64 targetX, f64 targetY, f64 targetZ);
void SetRadarUpdatePlanet(i32 planet);
void ClearRadarUpdates();
void UpdatePlanetOrbits();
// GameState 3 and the space map's camera.
void LeaveToSpaceMap();

// ---- simulation/ (contamination, ship pass) ----
void SeedContamination(i32 planet, i32 amount);
void ClearNoCraftOnPlanet();

// ---- simulation/ (downing crafts, the alien city) ----
void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ);
void RepelFromAlienCity(i32 ship);

// What the stand-ins were called with, for tests until the owners land.
namespace pending {
struct TCellCall {
    i32 Planet, CellX, CellZ;
};
struct TSeamLog {
    std::vector<TCellCall> MapCells;
    std::vector<TCellCall> CraftsDowned;
    std::vector<i32> Exhausts;
    std::vector<i32> Repels;
    std::vector<i32> ProgressSteps;
    // Every stand-in call by name, in order.
    std::vector<std::string> Calls;
};
extern TSeamLog Log;
extern std::string DataFolder;
} // namespace pending

} // namespace kv

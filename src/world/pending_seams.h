#pragma once
// Routines and records of modules that other developers are building right now, as the world
// code calls them. Each block names the module that will own it. The bodies are stand-ins that
// only record their calls; when the owner lands, its header replaces the block here, the
// stand-in bodies go, and callers stay as they are.
#include <string>
#include <vector>

#include "core/checked.h"

namespace kv {

// ---- render/ (shadows, planet maps, exhaust) ----
void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ);
void EmitShipExhaust(i32 ship);

// ---- render/ (space map, planet maps, terrain, 3D graphics) ----
void SetStarAngle(f64 angle);
void SetRadarUpdatePlanet(i32 planet);
void ClearRadarUpdates();
void UpdatePlanetOrbits();
// GameState 3 and the space map's camera. The stand-in sets the state only.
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
    // Every stand-in call by name, in order.
    std::vector<std::string> Calls;
};
extern TSeamLog Log;
} // namespace pending

} // namespace kv

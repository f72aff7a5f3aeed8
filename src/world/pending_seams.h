#pragma once
// Routines and records of modules that other developers are building right now, as the world
// code calls them. Each block names the module that will own it. The bodies are stand-ins that
// only record their calls; when the owner lands, its header replaces the block here, the
// stand-in bodies and definitions go, and callers stay as they are.
#include <string>
#include <vector>

#include "core/checked.h"

namespace kv {

// ---- render/planet_maps (the planet maps and their update queues) ----
// One pending pixel change of a planet map; Y counts from the bottom of the map.
struct TRadarUpdate {
    i32 X, Y;
    i32 PictureColour; // R + 256 G + 65536 B
    i32 SurfaceColour; // B + 256 G + 65536 R
};
using TRadarUpdateList = std::vector<TRadarUpdate>;
// One queue per planet, in the order queued.
extern TRadarUpdateList RadarUpdates[5];
// The home planet whose queue the round robin serves next, 0..3.
extern i32 RadarUpdatePlanet;
void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ);

// ---- render/ (ships, exhaust and trails in the planet view) ----
void EmitShipExhaust(i32 ship);

// ---- render/ (space-map scene) ----
// Degrees the two stars have turned about their Y axis.
extern f64 StarAngle;
void UpdatePlanetOrbits();

// ---- render/ (entering and leaving a planet) ----
// GameState 3 and the space map's camera. The stand-in sets the state only.
void LeaveToSpaceMap();

// ---- simulation/contamination (sweep and planet statistics) ----
void SeedContamination(i32 planet, i32 level);

// ---- simulation/ship_update (the ship pass) ----
// Per home planet: no hover craft fit to fly was seen in the last pass.
extern u8 NoCraftOnPlanet[4];

// ---- simulation/ (downing and destroying ships) ----
void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ);

// ---- simulation/alien_city ----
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

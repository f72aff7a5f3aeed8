#pragma once
#include <vector>

#include "core/checked.h"

namespace kv {

// The five planet-map pictures and their update queues (filled by a later issue).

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

// Makes PlanetMapSurfaces[index] anew as an off-screen surface of width x height.
void CreatePlanetMapSurface(i32 index, i32 width, i32 height);
// Repaints the map of a planet whole (x, y of -1) or one cell.
void DrawPlanetMap(i32 planet, i32 x, i32 y);
// Queues the re-colouring of the map pixels of one cell.
void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ);
void CopyPlanetMapToRadar(i32 planet);
void ProcessRadarUpdates();
// Empty queues, round robin at planet 0.
void ResetPlanetMaps();

} // namespace kv

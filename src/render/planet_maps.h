#pragma once
#include "core/checked.h"

namespace kv {

// The five planet-map pictures and their update queues (filled by a later issue).

// Makes PlanetMapSurfaces[index] anew as an off-screen surface of width x height.
void CreatePlanetMapSurface(i32 index, i32 width, i32 height);
// Repaints the map of a planet whole (x, y of -1) or one cell.
void DrawPlanetMap(i32 planet, i32 x, i32 y);
void CopyPlanetMapToRadar(i32 planet);
void ProcessRadarUpdates();

} // namespace kv

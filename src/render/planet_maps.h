#pragma once
#include <vector>

#include "core/checked.h"
#include "gui/pixel_core.h"

namespace kv {

// The planet maps: 256 x 256 pixels of each planet's terrain, kept in a surface (read by the radar
// through picture 100) and in the picture behind the planet's globe texture. Contamination changes
// wait in a queue per planet and are applied in batches once per simulated tick.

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
// The planets' map surfaces (their top-left 256 x 256 pixels hold the map).
extern TPixelSurface PlanetMapSurfaces[5];

struct TMapColour {
    i32 R, G, B;
    friend bool operator==(const TMapColour&, const TMapColour&) = default;
};
// The map colour of a cell.
TMapColour PlanetMapColour(i32 planet, i32 cellX, i32 cellZ);

// Makes PlanetMapSurfaces[index] anew as an off-screen surface of width x height.
void CreatePlanetMapSurface(i32 index, i32 width, i32 height);
// Repaints the map of a planet whole (every caller passes -1, -1) and empties its queue.
void DrawPlanetMap(i32 planet, i32 x, i32 y);
// Queues the re-colouring of the map pixels of one cell.
void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ);
// Queues one pixel change, replacing a pending change of the same pixel.
void QueueRadarUpdate(i32 planet, i32 x, i32 y, i32 pictureColour, i32 surfaceColour);
// Applies and removes the first count changes; nothing when fewer than 5 would be applied.
void ApplyRadarUpdates(i32 planet, i32 count);
// The batches of the queues that are due, once per simulated tick.
void ProcessRadarUpdates();
// The map surface's top-left 255 x 255 pixels into picture 100, the radar's map.
void CopyPlanetMapToRadar(i32 planet);
// Empty queues, round robin at planet 0.
void ResetPlanetMaps();

} // namespace kv

#pragma once
#include "world/planet.h"

namespace kv {

// A rectangle of cells, all four bounds inclusive (Left/Right X indexes, Top/Bottom Z indexes).
struct TCellRect {
    i32 Left, Top, Right, Bottom;
};
inline TCellRect MakeRect(i32 left, i32 top, i32 right, i32 bottom) {
    return {left, top, right, bottom};
}

// Random range of a midpoint displacement (280 for every planet).
extern i32 TerrainRoughness;
// Water level of the planet being generated; the finishing renormalises it.
extern i32 WaterLevel;

// Generates one planet in place from its seed; the name and NotInGame are left to the caller.
void GeneratePlanet(i32 planet, i32 seed, i32 size, i32 waterLevel, i32 skyR, i32 skyG, i32 skyB);
void GenerateTerrain(i32 planet, i32 size, i32 blockSize);
void ClearPlanetCells(i32 planet);
void SeedBlockCorners(i32 planet, i32 x1, i32 z1, i32 x2, i32 z2);
void SubdivideTerrain(i32 planet, const TCellRect& rect);
void NormalizeHeights(i32 planet);

// 25 stations at the centres of a 5 x 5 sector grid over rect (inclusive).
void PlaceRadarStations(i32 planet, const TCellRect& rect);
// The 8 x 9-cell home base with its raised structure, pad and part positions.
void PlaceBase(i32 planet);

// Flooding, scaling to world units, corners, terrain types, trees, buildings, object heights.
void FinishTerrain(i32 planet, const TCellRect& rect);

} // namespace kv

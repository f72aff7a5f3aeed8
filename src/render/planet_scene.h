#pragma once
#include "core/checked.h"

namespace kv {

// The planet-view scene: terrain walk with its objects, sky ring, fog, corner buttons.

// The brightness of the last SetPlanetFog.
extern f64 FogFactor;
// The mouse was released because the player's craft is down (landed or destroyed); saved with a game.
extern u8 PlanetViewMouseReleased;

void SetPlanetFog(i32 planet, f64 factor);
// Rebuilds the terrain tiles of the planet, sets its fog at full brightness and repaints its map.
void PreparePlanetTerrain(i32 planet);
// The scene of CurrentPlanet around the camera, once per planet-view frame.
void DrawPlanetView();
// Four degrees more on every radar dish of the planet (not wrapped).
void TurnRadarDishes(i32 planet);
// Whether whole degree a lies within 50 degrees of b, across the 0/360 seam.
bool IsAngleWithin50(i32 a, i32 b);
// A terrain type as the TERRAINLEVEL detail setting draws it.
i32 DowngradeTerrainType(i32 type);
// The terrain type of a cell of CurrentPlanet after the detail downgrades.
i32 GetCellTypeForDetail(i32 cellX, i32 cellZ);

void ResetPlanetScene();

} // namespace kv

#pragma once
#include "core/checked.h"

namespace kv {

// The planet-view scene (terrain, fog, sky; filled by a later issue).

// The brightness of the last SetPlanetFog.
extern f64 FogFactor;
void SetPlanetFog(i32 planet, f64 factor);
void PreparePlanetTerrain(i32 planet);

} // namespace kv

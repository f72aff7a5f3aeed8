#include "render/planet_scene.h"

namespace kv {

f64 FogFactor = 0.0;

void SetPlanetFog(i32, f64 factor) {
    FogFactor = factor;
}
void PreparePlanetTerrain(i32) {}

} // namespace kv

#include "render/planet_maps.h"

namespace kv {

void CreatePlanetMapSurface(i32, i32, i32) {}
void DrawPlanetMap(i32, i32, i32) {}
void CopyPlanetMapToRadar(i32) {}
void ProcessRadarUpdates() {}

} // namespace kv

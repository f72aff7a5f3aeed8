#include "render/planet_maps.h"

namespace kv {

TRadarUpdateList RadarUpdates[5];
i32 RadarUpdatePlanet = 0;

void CreatePlanetMapSurface(i32, i32, i32) {}
void DrawPlanetMap(i32, i32, i32) {}
void QueuePlanetMapCell(i32, i32, i32) {}
void CopyPlanetMapToRadar(i32) {}
void ProcessRadarUpdates() {}

void ResetPlanetMaps() {
    for (TRadarUpdateList& queue : RadarUpdates)
        queue.clear();
    RadarUpdatePlanet = 0;
}

} // namespace kv

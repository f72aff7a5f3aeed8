#include "simulation/contamination.h"

namespace kv {

void UpdateContamination() {}
void SeedContamination(int32_t, int32_t) {}
void ComputePlanetStats(int32_t planet, TPlanetStats& stats) {
    stats = TPlanetStats();
    stats.Planet = planet;
}

} // namespace kv

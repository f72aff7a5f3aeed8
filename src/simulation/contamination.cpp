#include "simulation/contamination.h"

namespace kv {

void UpdateContamination() {}
void ComputePlanetStats(int32_t planet, TPlanetStats& stats) {
    stats = TPlanetStats();
    stats.Planet = planet;
}

} // namespace kv

#pragma once
#include <vector>

#include "platform/device3d.h"

namespace kv {

// One drawable quad of a terrain cell, four vertices in strip order.
struct TTerrainTile {
    plat::Vertex V[4];
};
static_assert(sizeof(TTerrainTile) == 128);

// The tiles of the shown planet; emptied by every graphics reload.
extern std::vector<TTerrainTile> TerrainTiles;

} // namespace kv

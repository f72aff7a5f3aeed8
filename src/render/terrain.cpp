#include "render/terrain.h"

namespace kv {

std::vector<TTerrainTile> TerrainTiles;

} // namespace kv

#pragma once
#include <vector>

#include "core/checked.h"
#include "platform/device3d.h"

namespace kv {

// One drawable quad of a terrain cell, four vertices in strip order.
struct TTerrainTile {
    plat::Vertex V[4];
};
static_assert(sizeof(TTerrainTile) == 128);

// The tiles of the shown planet; emptied by every graphics reload.
extern std::vector<TTerrainTile> TerrainTiles;

// Appends the tile of one cell from its four corner heights and stores its index in the cell.
// Cells outside the 250 x 250 grid are ignored.
void AddTerrainTile(i32 planet, i32 cellX, i32 cellZ, i32 tileValue, i32 h1, i32 h2, i32 h3, i32 h4);
plat::Vertex MakeVertex(float x, float y, float z, float tu, float tv);
// Draws one tile as a strip; -1 or an index past the list draws nothing.
void DrawTerrainTile(i32 tile);

} // namespace kv

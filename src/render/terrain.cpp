/*
 * Builds the quads of a planet's ground cell by cell and draws them by index. Each cell stores the
 * position of its quad in one shared list, so removing or reordering single tiles would leave
 * other cells pointing at the wrong quad.
 */
#include "render/terrain.h"

#include "world/planet.h"

namespace kv {

std::vector<TTerrainTile> TerrainTiles;

plat::Vertex MakeVertex(float x, float y, float z, float tu, float tv) {
    return plat::Vertex{x, y, z, 0, 0, 0, tu, tv};
}

void AddTerrainTile(i32 planet, i32 cellX, i32 cellZ, i32 tileValue, i32 h1, i32 h2, i32 h3, i32 h4) {
    if (cellX < 0 || cellX >= kGridSize || cellZ < 0 || cellZ >= kGridSize) return;
    // A cell is 20 units wide and centred on its coordinate: cell 3 lies at 60 and spans 50 to 70.
    const float x = 20.0f * static_cast<float>(cellX), z = 20.0f * static_cast<float>(cellZ);
    TTerrainTile t;
    t.V[0] = MakeVertex(x - 10, float(h1), z + 10, 0, 0);
    t.V[1] = MakeVertex(x + 10, float(h2), z + 10, 1, 0);
    t.V[2] = MakeVertex(x - 10, float(h3), z - 10, 0, 1);
    t.V[3] = MakeVertex(x + 10, float(h4), z - 10, 1, 1);
    TPlanetCell& c = CellAt(planet, cellX, cellZ);
    c.Tile = static_cast<i32>(TerrainTiles.size());
    c.TileValue = tileValue;
    TerrainTiles.push_back(t);
}

void DrawTerrainTile(i32 tile) {
    if (tile < 0 || tile >= static_cast<i32>(TerrainTiles.size())) return;
    plat::Device().DrawTriangleStrip(TerrainTiles[static_cast<size_t>(tile)].V, 4);
}

} // namespace kv

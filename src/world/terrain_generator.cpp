/*
 * Builds a planet's height map from a seed by midpoint displacement. GeneratePlanet seeds the
 * random sequence and sets the planet's fields, then GenerateTerrain clears the grid, fills it
 * block by block through SeedBlockCorners and SubdivideTerrain, shifts the result to start at 0,
 * and hands it on for stations, base and finishing. The steps share one random sequence, so
 * adding, dropping or reordering a draw changes the terrain that follows.
 */
#include "world/terrain_generator.h"

#include <cstring>

#include "core/random.h"

namespace kv {

i32 TerrainRoughness = 280;
i32 WaterLevel = 0;

void GeneratePlanet(i32 planet, i32 seed, i32 size, i32 waterLevel, i32 skyR, i32 skyG, i32 skyB) {
    SetRandSeed(static_cast<uint32_t>(seed));
    TerrainRoughness = 280;
    WaterLevel = waterLevel;
    TPlanet& p = PlanetAt(planet);
    p.Size = size;
    p.SkyR = skyR;
    p.SkyG = skyG;
    p.SkyB = skyB;
    p.OrbitX = -1.0;
    p.OrbitZ = -1.0;
    p.OrbitAngle = 0.0;
    p.OrbitForward = 1;
    p.Lost = 0;
    p.SweepRow = 0;
    p.SweepTimer = 0;
    for (int i = 0; i < 3; ++i) {
        p.SpinWanted[i] = 0.0;
        p.Spin[i] = 0.0;
    }
    GenerateTerrain(planet, size, 23);
}

void GenerateTerrain(i32 planet, i32 size, i32 blockSize) {
    ClearPlanetCells(planet);
    // Blocks share their border cells, and the last one in each direction takes the remainder.
    // Size 150 with blocks of 23 gives n = 6 and r = 11, so the last block runs from 115 to 149.
    // The size must be at least blockSize + 1 for one block to exist.
    const i32 n = CheckedDiv(CheckedSub(size, 1), blockSize);
    const i32 r = (size - 1) - n * blockSize;
    for (i32 i = 0; i < n; ++i) {
        for (i32 j = 0; j < n; ++j) {
            const i32 x1 = j * blockSize;
            const i32 z1 = i * blockSize;
            const i32 x2 = x1 + blockSize + (j == n - 1 ? r : 0);
            const i32 z2 = z1 + blockSize + (i == n - 1 ? r : 0);
            SeedBlockCorners(planet, x1, z1, x2, z2);
            SubdivideTerrain(planet, MakeRect(x1, z1, x2, z2));
        }
    }
    NormalizeHeights(planet);
    PlaceRadarStations(planet, MakeRect(0, 0, size - 1, size - 1));
    if (planet != kAlienWorld) PlaceBase(planet);
    FinishTerrain(planet, MakeRect(0, 0, size - 1, size - 1));
}

void ClearPlanetCells(i32 planet) {
    TPlanet& p = PlanetAt(planet);
    // Covers the full grid, beyond the planet's size too, so that cells outside it keep
    // kUnsetHeight and NormalizeHeights passes over them.
    for (i32 x = 0; x < kGridSize; ++x) {
        for (i32 z = 0; z < kGridSize; ++z) {
            TPlanetCell& c = p.Cells[x][z];
            c.Tile = -1;
            c.Height = kUnsetHeight;
            c.Relief = 0;
            std::memset(c.Reserved12, 0, sizeof c.Reserved12);
            c.CornerA = c.CornerB = c.CornerC = c.CornerD = kUnsetHeight;
            c.PuffCount = 0;
            c.Contamination = 0;
            c.Palm = c.Spruce = c.Building = c.Burning = c.Destroyed = 0;
            c.BaseArea = c.BasePad = c.BaseStructure = 0;
            c.RadarIndex = -1;
            c.TileValue = -1;
            c.MaterialMode = 0;
            c.TerrainType = 0;
        }
    }
    for (TBasePart& part : p.BaseParts)
        part = {0, 0};
}

void SeedBlockCorners(i32 planet, i32 x1, i32 z1, i32 x2, i32 z2) {
    const i32 corners[4][2] = {{x1, z1}, {x2, z1}, {x1, z2}, {x2, z2}};
    for (const auto& xz : corners) {
        TPlanetCell& c = CellAt(planet, xz[0], xz[1]);
        // A corner shared with an earlier block keeps its height; a new draw would tear the seam
        // between them.
        if (c.Height == kUnsetHeight) {
            const i32 draw = Random(1400);
            c.Height = draw - 700;
        }
    }
}

namespace {

// The displaced value of a midpoint: mean of its parents plus a random offset, capped at 699
// from above only, then truncated.
i32 Displace(int64_t parentSum, int k) {
    const i32 draw = Random(TerrainRoughness);
    // Parents 100 and 200 with a roughness of 280 and a draw of 40 give 150 + (40 - 140) = 50.
    double v = static_cast<double>(parentSum) / k + (draw - TerrainRoughness / 2.0);
    if (v > 699.0) v = 699.0;
    return Trunc(v);
}

} // namespace

// Sets the edge midpoints and the centre from the four corners, then recurses into the quadrants.
// Neighbouring rectangles compute the midpoints of their common edge again and the later value
// stays, so the order of the four calls affects the heights.
void SubdivideTerrain(i32 planet, const TCellRect& rect) {
    TPlanet& p = PlanetAt(planet);
    const i32 l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    const i32 mx = l + (r - l) / 2;
    const i32 mz = t + (b - t) / 2;
    auto h = [&](i32 x, i32 z) -> int64_t { return CellAt(p, x, z).Height; };
    // A side of length 1 has its midpoint on its own start, so the recursion can produce
    // rectangles of zero width or height; these must write nothing and use no draws.
    const bool solid = l != r && t != b;
    if (solid && l != mx && mx != r) {
        const int64_t top = h(l, t) + h(r, t);
        CellAt(p, mx, t).Height = Displace(top, 2);
        const int64_t bottom = h(l, b) + h(r, b);
        CellAt(p, mx, b).Height = Displace(bottom, 2);
    }
    if (solid && t != mz && mz != b) {
        const int64_t left = h(l, t) + h(l, b);
        CellAt(p, l, mz).Height = Displace(left, 2);
        const int64_t right = h(r, t) + h(r, b);
        CellAt(p, r, mz).Height = Displace(right, 2);
    }
    if (solid && l != mx && mx != r && mz != t && mz != b) {
        const int64_t centre = h(l, t) + h(r, t) + h(l, b) + h(r, b);
        CellAt(p, mx, mz).Height = Displace(centre, 4);
    }
    if (r - mx > 1 || mx - l > 1 || b - mz > 1 || mz - t > 1) {
        SubdivideTerrain(planet, MakeRect(l, t, mx, mz));
        SubdivideTerrain(planet, MakeRect(mx, t, r, mz));
        SubdivideTerrain(planet, MakeRect(l, mz, mx, b));
        SubdivideTerrain(planet, MakeRect(mx, mz, r, b));
    }
}

void NormalizeHeights(i32 planet) {
    TPlanet& p = PlanetAt(planet);
    bool any = false;
    i32 lowest = 0;
    for (i32 x = 0; x < kGridSize; ++x) {
        for (i32 z = 0; z < kGridSize; ++z) {
            TPlanetCell& c = p.Cells[x][z];
            c.Contamination = 0;
            if (c.Height == kUnsetHeight) continue;
            // The first set height is taken whatever its value, since lowest starts at 0 and would
            // hide a minimum above that.
            if (!any || c.Height < lowest) lowest = c.Height;
            any = true;
        }
    }
    for (i32 x = 0; x < kGridSize; ++x) {
        for (i32 z = 0; z < kGridSize; ++z) {
            TPlanetCell& c = p.Cells[x][z];
            if (c.Height == kUnsetHeight) continue;
            c.Height = CheckedSub(c.Height, lowest);
            c.CornerA = c.CornerB = c.CornerC = c.CornerD = c.Height;
            c.Palm = 0;
            c.Spruce = 0;
        }
    }
}

} // namespace kv

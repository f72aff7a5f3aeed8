/*
 * Turns raw generated heights into the final cells of a planet: low ground is raised to the water
 * level, heights are shifted and scaled, and then each cell gets its corners, relief, terrain type
 * and perhaps a tree or building. The passes must run in this order, because the last one works on
 * scaled heights and takes its random draws cell by cell. Station and base marks must be set
 * beforehand, since both decide terrain types and where objects may stand. WaterLevel is shared
 * with the generator and is rewritten on the way.
 */
#include <algorithm>

#include "core/random.h"
#include "world/ground_height.h"
#include "world/terrain_generator.h"

namespace kv {

namespace {

// Here hi is the highest corner of the cell. With wl 0, a hi of 20 gives grass at a relief of 5
// but rock at a relief of 25. When no rule matches, the type the cell already has is returned,
// which is how flat flooded cells outside the base stay water.
i32 TerrainTypeFor(const TPlanetCell& c, i32 hi, i32 wl) {
    // Later matches override earlier ones; lower bounds after the first are absolute, upper
    // bounds relative to the water level.
    i32 type = c.TerrainType;
    if (wl < hi && hi <= wl + 10 && c.Relief < 50) type = kTerrainSand;
    if (10 < hi && hi <= wl + 30) type = kTerrainGrass;
    if (30 < hi && hi <= wl + 50) type = kTerrainSoil;
    if (50 < hi && hi <= wl + 70) type = kTerrainRock;
    if (hi > 70) type = kTerrainSnow;
    if (c.Relief > 20 && hi <= 70) type = kTerrainRock;
    if (c.BaseArea != 0) type = c.BasePad != 0 ? kTerrainBasePad : kTerrainBaseArea;
    return type;
}

} // namespace

void FinishTerrain(i32 planet, const TCellRect& rect) {
    TPlanet& p = PlanetAt(planet);
    // Flood everything below the water level.
    i32 m = 99999999;
    for (i32 z = 0; z <= rect.Bottom; ++z) {
        for (i32 x = 0; x <= rect.Right; ++x) {
            TPlanetCell& c = CellAt(p, x, z);
            if (c.Height < WaterLevel) c.Height = WaterLevel;
            if (c.Height < m) m = c.Height;
        }
    }
    // Renormalise to the new lowest height.
    for (i32 z = 0; z <= rect.Bottom; ++z) {
        for (i32 x = 0; x <= rect.Right; ++x) {
            TPlanetCell& c = CellAt(p, x, z);
            c.MaterialMode = 0;
            c.Height = CheckedSub(c.Height, m);
            c.CornerA = CheckedSub(c.CornerA, m);
            c.CornerB = CheckedSub(c.CornerB, m);
            c.CornerC = CheckedSub(c.CornerC, m);
            c.CornerD = CheckedSub(c.CornerD, m);
        }
    }
    // The level moves by the same m as the heights. With a lowest height of 700 and a level of
    // 700, a cell at 1150 becomes 450, then 50 after the division by 9, and the level becomes 0.
    WaterLevel = CheckedSub(WaterLevel, m);
    // To world units.
    for (i32 z = 0; z <= rect.Bottom; ++z) {
        for (i32 x = 0; x <= rect.Right; ++x) {
            TPlanetCell& c = CellAt(p, x, z);
            c.Height /= 9;
            c.CornerA /= 9;
            c.CornerB /= 9;
            c.CornerC /= 9;
            c.CornerD /= 9;
        }
    }
    const i32 wl = WaterLevel;
    for (i32 z = 0; z <= rect.Bottom; ++z) {
        for (i32 x = 0; x <= rect.Right; ++x) {
            TPlanetCell& c = CellAt(p, x, z);
            c.CornerA = Trunc(GetCornerHeightA(planet, x, z));
            c.CornerB = Trunc(GetCornerHeightB(planet, x, z));
            c.CornerC = Trunc(GetCornerHeightC(planet, x, z));
            c.CornerD = Trunc(GetCornerHeightD(planet, x, z));
            const i32 hi = std::max({c.CornerA, c.CornerB, c.CornerC, c.CornerD});
            const i32 lo = std::min({c.CornerA, c.CornerB, c.CornerC, c.CornerD});
            c.Relief = CheckedSub(hi, lo);
            c.LowCorner = lo;
            c.Water = 0;
            c.MaterialMode = -1;
            c.Burning = 0;
            const bool station = c.RadarIndex != -1;
            if (hi <= wl && !station) {
                c.TerrainType = kTerrainWater;
                c.Water = 1;
            }
            // A station at or below the water skips typing and planting; the station block further
            // down gives it dry sand instead.
            if (!(station && hi <= wl)) {
                c.TerrainType = TerrainTypeFor(c, hi, wl);
                c.ObjectHeight = c.Height;
                if (c.Height > wl) {
                    // Each draw is made when reached, whatever the other conditions say.
                    const bool canStand = c.Relief < 5 && !station && c.BaseArea == 0;
                    bool tree = false;
                    // A land cell uses one draw when a tree is placed and two otherwise. Changing
                    // that count shifts the random sequence for the cells after it.
                    const i32 treeDraw = Random(100);
                    if (treeDraw < 3 && canStand) {
                        if (c.Height < 30 &&
                            (c.TerrainType == kTerrainSand || c.TerrainType == kTerrainGrass))
                            c.Palm = 1;
                        else
                            c.Spruce = 1;
                        c.ObjectHeight = Trunc(GetCellGroundHeight(p, x, z, 128, 128));
                        tree = true;
                    }
                    if (!tree) {
                        const i32 buildingDraw = Random(100);
                        if (buildingDraw == 0 && canStand) {
                            c.Building = 1;
                            c.ObjectHeight = Trunc(GetCellGroundHeight(p, x, z, 128, 128));
                        }
                    }
                }
            }
            if (station) {
                c.ObjectHeight = Trunc(GetCellGroundHeight(p, x, z, 128, 128));
                if (hi <= wl) {
                    c.TerrainType = kTerrainSand;
                    c.Water = 0;
                }
            }
        }
    }
}

} // namespace kv

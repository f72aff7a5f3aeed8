/*
 * Builds the whole world once and checks the result in the global Planets: headers, cells, radar
 * stations, home bases, and trees and buildings. The checks state rules that hold for each planet,
 * such as which flags may meet on one cell, while the last test compares a hash of all planets
 * with a fixed number. That test also runs the generator again, which must leave planet 0 as it
 * was, byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/game_state.h"
#include "world/ground_height.h"
#include "world/test_world.h"
#include "world/world_file.h"

using namespace kv;

namespace {

// The whole world generated once per test process; these tests only read it.
class GeneratedWorld : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Clears what other suites in the process may have left, so that the world does not depend
        // on which tests ran before.
        kvtest::ResetAllGameState();
        GenerateWorld();
    }
};

// Indexed by planet number, so the order of the rows counts.
struct PlanetInfo {
    const char* name;
    i32 size;
    u8 orbitForward;
} const kPlanets[kPlanetCount] = {
    {"MEISSA", 150, 1}, {"PHECDA", 100, 1}, {"ACHERNAR", 250, 0}, {"QX", 200, 1}, {"DABIH", 250, 0}};

} // namespace

TEST_F(GeneratedWorld, HeadersAfterABuild) {
    for (i32 p = 0; p < kPlanetCount; ++p) {
        const TPlanet& pl = Planets[p];
        SCOPED_TRACE(p);
        EXPECT_EQ(pl.Name, kPlanets[p].name);
        EXPECT_EQ(pl.Size, kPlanets[p].size);
        EXPECT_EQ(pl.OrbitForward, kPlanets[p].orbitForward);
        EXPECT_EQ(pl.OrbitX, -1.0);
        EXPECT_EQ(pl.OrbitZ, -1.0);
        EXPECT_EQ(pl.OrbitAngle, 0.0);
        EXPECT_EQ(pl.SkyR, 30);
        EXPECT_EQ(pl.SkyG, 30);
        EXPECT_EQ(pl.SkyB, 180);
        EXPECT_EQ(pl.NotInGame, 0);
        EXPECT_EQ(pl.Lost, 0);
        EXPECT_EQ(pl.SweepRow, 0);
        EXPECT_EQ(pl.SweepTimer, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pl.SpinWanted[i], 0.0);
            EXPECT_EQ(pl.Spin[i], 0.0);
        }
        // The name's tail and the reserved header bytes are zero.
        EXPECT_TRUE(std::all_of(pl.Name.ch + pl.Name.len, pl.Name.ch + 255, [](char c) { return c == 0; }));
        const auto* bytes = reinterpret_cast<const uint8_t*>(&pl);
        for (std::size_t off : {281u, 282u, 283u, 301u, 302u, 303u, 329u, 330u, 331u, 340u, 341u, 342u, 343u})
            EXPECT_EQ(bytes[off], 0) << off;
    }
}

TEST_F(GeneratedWorld, CellsInsideAndOutsideThePlanet) {
    for (i32 p = 0; p < kPlanetCount; ++p) {
        const TPlanet& pl = Planets[p];
        SCOPED_TRACE(p);
        i32 lowest = 1 << 30;
        // Faults are added up and tested once per planet, so a broken generator gives one failure
        // with a count and not one for each cell. A cell inside the planet can add up to five, one
        // for each group of conditions.
        int bad = 0;
        for (i32 x = 0; x < kGridSize; ++x) {
            for (i32 z = 0; z < kGridSize; ++z) {
                const TPlanetCell& c = pl.Cells[x][z];
                bad += c.ShadowTexture != 0 || c.PuffCount != 0 || c.Contamination != 0 || c.Burning != 0 ||
                       c.Destroyed != 0 || c.Tile != -1 || c.TileValue != -1 || c.Reserved12[0] != 0 ||
                       c.Reserved57[0] != 0 || c.Reserved57[1] != 0 || c.Reserved57[2] != 0;
                if (x < pl.Size && z < pl.Size) {
                    bad += c.Height < 0 || c.MaterialMode != -1 || c.TerrainType < 0 || c.TerrainType > 7;
                    // No corner may lie below its own cell's height, and LowCorner must be the
                    // lowest of the four.
                    bad += c.CornerA < c.Height || c.CornerB < c.Height || c.CornerC < c.Height ||
                           c.CornerD < c.Height;
                    bad += c.LowCorner != std::min({c.CornerA, c.CornerB, c.CornerC, c.CornerD});
                    bad += c.Water != (c.TerrainType == kTerrainWater);
                    lowest = std::min(lowest, c.Height);
                } else {
                    // Cells past the planet's edge keep the unset height, and most other fields
                    // are 0. RadarIndex is still -1, since 0 would name the first station, and
                    // MaterialMode is 0 here but -1 inside.
                    bad += c.Height != kUnsetHeight || c.CornerA != kUnsetHeight ||
                           c.CornerB != kUnsetHeight || c.CornerC != kUnsetHeight ||
                           c.CornerD != kUnsetHeight || c.RadarIndex != -1 || c.MaterialMode != 0 ||
                           c.TerrainType != 0 || c.Water != 0 || c.LowCorner != 0 || c.ObjectHeight != 0 ||
                           c.Relief != 0 || c.Palm || c.Spruce || c.Building || c.BaseArea;
                }
            }
        }
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(lowest, 0); // the water level ends at 0
    }
}

TEST_F(GeneratedWorld, RadarStationsAtTheSectorCentres) {
    for (i32 p = 0; p < kPlanetCount; ++p) {
        const TPlanet& pl = Planets[p];
        SCOPED_TRACE(p);
        // The planet is cut into 5 by 5 sectors with a station in the middle of each. For size
        // 150, w is 30 and h is 15; station 7 has i = 1 and j = 2, so it stands at x = 75, z = 45.
        const i32 w = pl.Size / 5, h = w / 2;
        for (i32 k = 0; k < kRadarStationCount; ++k) {
            const TRadarStation& st = pl.RadarStations[k];
            const i32 i = k / 5, j = k % 5;
            EXPECT_EQ(st.CellX, w * j + h);
            EXPECT_EQ(st.CellZ, w * i + h);
            EXPECT_EQ(st.Sector.Left, w * j);
            EXPECT_EQ(st.Sector.Top, w * i);
            // The last column and row end at the planet's edge rather than at a multiple of w, so
            // a size that 5 does not divide would leave no strip without a sector.
            EXPECT_EQ(st.Sector.Right, j == 4 ? pl.Size : w * (j + 1));
            EXPECT_EQ(st.Sector.Bottom, i == 4 ? pl.Size : w * (i + 1));
            EXPECT_GE(st.DishAngle, 0.0);
            EXPECT_LT(st.DishAngle, DegToRad(360));
            const TPlanetCell& c = pl.Cells[st.CellX][st.CellZ];
            EXPECT_EQ(c.RadarIndex, k);
            // A station stands on dry ground, on its ground height, with nothing else.
            EXPECT_EQ(c.Water, 0);
            EXPECT_NE(c.TerrainType, kTerrainWater);
            EXPECT_EQ(c.ObjectHeight, Trunc(GetCellGroundHeight(p, st.CellX, st.CellZ, 128, 128)));
            EXPECT_FALSE(c.Palm || c.Spruce || c.Building || c.BaseArea);
        }
        // The loop above looks only where stations belong; this count over the whole grid finds a
        // stray one anywhere else, past the planet's edge too.
        int stationCells = 0;
        for (i32 x = 0; x < kGridSize; ++x)
            for (i32 z = 0; z < kGridSize; ++z)
                stationCells += pl.Cells[x][z].RadarIndex != -1;
        EXPECT_EQ(stationCells, 25);
    }
    // Size 100: the corner stations.
    const TRadarStation& first = Planets[1].RadarStations[0];
    const TRadarStation& last = Planets[1].RadarStations[24];
    EXPECT_EQ(first.CellX, 10);
    EXPECT_EQ(first.CellZ, 10);
    EXPECT_EQ(last.CellX, 90);
    EXPECT_EQ(last.CellZ, 90);
    EXPECT_EQ(last.Sector.Left, 80);
    EXPECT_EQ(last.Sector.Bottom, 100);
}

TEST_F(GeneratedWorld, HomeBaseOnPlanetsZeroToThree) {
    // The place of each base part, counted from the low corner of the base area.
    struct Offset {
        i32 dx, dz;
    } const parts[kBasePartCount] = {{4, 4}, {3, 3}, {3, 5}, {4, 2}, {4, 6}, {1, 2}, {1, 4}, {1, 6}};
    for (i32 p = 0; p < 4; ++p) {
        const TPlanet& pl = Planets[p];
        SCOPED_TRACE(p);
        // The corner is not stored, so it is worked back from part 5, whose offset is {1, 2}.
        // Should that part be misplaced, the other parts fail the comparison below.
        const i32 x0 = pl.BaseParts[5].X - 1, z0 = pl.BaseParts[5].Z - 2;
        for (i32 k = 0; k < kBasePartCount; ++k) {
            EXPECT_EQ(pl.BaseParts[k].X, x0 + parts[k].dx) << k;
            EXPECT_EQ(pl.BaseParts[k].Z, z0 + parts[k].dz) << k;
        }
        // The base needs one free cell on each side within the planet. These are ASSERTs because
        // the loops below index the cells from x0 - 1 to x0 + 8 and from z0 - 1 to z0 + 9.
        ASSERT_GE(x0, 1);
        ASSERT_LE(x0 + 8, pl.Size - 1);
        ASSERT_GE(z0, 1);
        ASSERT_LE(z0 + 9, pl.Size - 1);
        // The structure is level, so any one of its cells can give the height that the others are
        // compared with.
        const i32 structureHeight = pl.Cells[x0 + 1][z0 + 1].Height;
        int area = 0, pad = 0, structure = 0;
        for (i32 x = 0; x < pl.Size; ++x) {
            for (i32 z = 0; z < pl.Size; ++z) {
                const TPlanetCell& c = pl.Cells[x][z];
                const i32 dx = x - x0, dz = z - z0;
                // The area is 8 by 9 cells, 72 in all. The structure leaves out its outer rim,
                // which makes 6 by 7, or 42. The pad has the shape of an H: two columns of 5 cells
                // and a bar of 2 between them, 12 in all.
                const bool inBase = dx >= 0 && dx < 8 && dz >= 0 && dz < 9;
                const bool inner = dx > 0 && dx < 7 && dz > 0 && dz < 8;
                const bool onPad =
                    ((dx == 2 || dx == 5) && dz >= 2 && dz <= 6) || ((dx == 3 || dx == 4) && dz == 4);
                ASSERT_EQ(c.BaseArea, inBase) << x << "," << z;
                ASSERT_EQ(c.BaseStructure, inBase && inner) << x << "," << z;
                ASSERT_EQ(c.BasePad, inBase && onPad) << x << "," << z;
                area += c.BaseArea;
                pad += c.BasePad;
                structure += c.BaseStructure;
                if (!inBase) continue;
                EXPECT_EQ(c.TerrainType, onPad ? kTerrainBasePad : kTerrainBaseArea);
                EXPECT_EQ(c.Water, 0);
                EXPECT_FALSE(c.Palm || c.Spruce || c.Building);
                EXPECT_EQ(c.RadarIndex, -1); // moved off every station
                if (inner) {
                    EXPECT_EQ(c.Height, structureHeight);
                    // The structure stands 15 raw units (1 after the scaling) above its margin.
                    EXPECT_EQ(GetCellGroundHeight(p, x, z, 128, 128), structureHeight + 1.15);
                }
            }
        }
        EXPECT_EQ(area, 72);
        EXPECT_EQ(pad, 12);
        EXPECT_EQ(structure, 42);
        // Covers the ring around the base and the base's own rim; no cell there may rise above the
        // structure.
        for (i32 x = x0 - 1; x <= x0 + 8; ++x)
            for (i32 z = z0 - 1; z <= z0 + 9; ++z)
                if (!pl.Cells[x][z].BaseStructure) {
                    EXPECT_LE(pl.Cells[x][z].Height, structureHeight);
                }
    }
    // The alien world has none.
    const TPlanet& alien = Planets[kAlienWorld];
    for (const TBasePart& part : alien.BaseParts) {
        EXPECT_EQ(part.X, 0);
        EXPECT_EQ(part.Z, 0);
    }
    // Empty parts alone would not prove that no cell was marked, so both flags are counted too,
    // over the full grid.
    int alienBase = 0;
    for (i32 x = 0; x < kGridSize; ++x)
        for (i32 z = 0; z < kGridSize; ++z)
            alienBase += alien.Cells[x][z].BaseArea | alien.Cells[x][z].BasePad;
    EXPECT_EQ(alienBase, 0);
}

TEST_F(GeneratedWorld, ObjectsOnlyWhereTheyMayStand) {
    for (i32 p = 0; p < kPlanetCount; ++p) {
        const TPlanet& pl = Planets[p];
        SCOPED_TRACE(p);
        int palms = 0, spruces = 0, buildings = 0;
        for (i32 x = 0; x < pl.Size; ++x) {
            for (i32 z = 0; z < pl.Size; ++z) {
                const TPlanetCell& c = pl.Cells[x][z];
                const int objects = c.Palm + c.Spruce + c.Building;
                ASSERT_LE(objects, 1);
                palms += c.Palm;
                spruces += c.Spruce;
                buildings += c.Building;
                // Trees and buildings need fairly even ground (a relief of 4 at most) above the
                // water level of 0, away from stations and the base.
                if (objects) {
                    EXPECT_LT(c.Relief, 5);
                    EXPECT_GT(c.Height, 0);
                    EXPECT_EQ(c.RadarIndex, -1);
                    EXPECT_EQ(c.BaseArea, 0);
                    EXPECT_EQ(c.ObjectHeight, Trunc(GetCellGroundHeight(p, x, z, 128, 128)));
                } else if (c.RadarIndex == -1) {
                    EXPECT_EQ(c.ObjectHeight, c.Height);
                }
                if (c.Palm) {
                    EXPECT_LT(c.Height, 30);
                    EXPECT_TRUE(c.TerrainType == kTerrainSand || c.TerrainType == kTerrainGrass);
                }
            }
        }
        // Without these counts a planet with no trees or buildings would pass every check above.
        EXPECT_GT(palms, 0);
        EXPECT_GT(spruces, 0);
        EXPECT_GT(buildings, 0);
    }
}

// A wanted change to the generator or to the layout of TPlanet changes the hash, and the number
// has to be replaced with it.
TEST_F(GeneratedWorld, SameSeedsGiveTheSameWorld) {
    // Pins the generator bit for bit (draw order, arithmetic, layout) across builds and machines.
    EXPECT_EQ(kvtest::Fnv1a(Planets, sizeof(Planets)), 16774297406942155654ull);
    // Static because a planet holds its whole grid of cells, which is a lot to put on the stack.
    static uint8_t first[sizeof(TPlanet)];
    std::memcpy(first, &Planets[0], sizeof first);
    // Runs on top of the finished world with no reset before it, so anything the first run left
    // behind that could steer the second would show in planet 0.
    GenerateWorld();
    EXPECT_EQ(std::memcmp(first, &Planets[0], sizeof first), 0);
}

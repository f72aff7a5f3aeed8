#include <gtest/gtest.h>

#include <cstring>

#include "core/random.h"
#include "support/game_state.h"
#include "world/ground_height.h"
#include "world/terrain_generator.h"
#include "world/test_world.h"

using namespace kv;

namespace {

void FillHeights(i32 planet, i32 size, i32 h) {
    Planets[planet].Size = size;
    for (i32 x = 0; x < kGridSize; ++x)
        for (i32 z = 0; z < kGridSize; ++z) {
            TPlanetCell& c = CellAt(planet, x, z);
            c.Height = x < size && z < size ? h : kUnsetHeight;
            c.RadarIndex = -1;
        }
}

class GeneratorSteps : public ::testing::Test {
  protected:
    void SetUp() override { kvtest::ResetAllGameState(); }
};

} // namespace

TEST_F(GeneratorSteps, DisplacementIsCappedAboveAndTruncated) {
    struct Case {
        double wanted; // the displaced value of the top midpoint
        i32 stored;
    } cases[] = {{720.5, 699}, {699.5, 699}, {698.5, 698}, {-3.5, -3}, {-700.5, -700}};
    for (const Case& k : cases) {
        ClearPlanetCells(0);
        SetRandSeed(77);
        const i32 draw = Random(280);
        // (left + right) / 2 + draw - 140 = wanted, with right = 0.
        const i32 left = static_cast<i32>(2 * (k.wanted - draw + 140));
        CellAt(0, 0, 0).Height = left;
        CellAt(0, 2, 0).Height = 0;
        CellAt(0, 0, 2).Height = 0;
        CellAt(0, 2, 2).Height = 0;
        SetRandSeed(77);
        SubdivideTerrain(0, MakeRect(0, 0, 2, 2));
        EXPECT_EQ(CellAt(0, 1, 0).Height, k.stored) << k.wanted;
        EXPECT_EQ(RandSeed, kvtest::SeedAfter(77, 5)); // five midpoints, one draw each
    }
}

TEST_F(GeneratorSteps, SubdivisionFillsEveryCellOfABlock) {
    struct Case {
        i32 l, t, r, b;
        int draws;
    } cases[] = {{0, 0, 23, 23, -1},
                 {0, 0, 34, 34, -1},
                 {0, 0, 23, 57, -1},
                 // Degenerate rectangles and 1-wide ones write nothing and draw nothing.
                 {0, 0, 1, 1, 0},
                 {4, 4, 4, 9, 0},
                 {4, 4, 9, 4, 0}};
    for (const Case& k : cases) {
        ClearPlanetCells(0);
        for (i32 x : {k.l, k.r})
            for (i32 z : {k.t, k.b})
                CellAt(0, x, z).Height = 100;
        SetRandSeed(5);
        SubdivideTerrain(0, MakeRect(k.l, k.t, k.r, k.b));
        if (k.draws >= 0) {
            EXPECT_EQ(RandSeed, kvtest::SeedAfter(5, k.draws));
            continue;
        }
        for (i32 x = k.l; x <= k.r; ++x)
            for (i32 z = k.t; z <= k.b; ++z)
                ASSERT_NE(CellAt(0, x, z).Height, kUnsetHeight) << x << "," << z;
        EXPECT_EQ(CellAt(0, k.r + 1, k.t).Height, kUnsetHeight);
        EXPECT_EQ(CellAt(0, k.l, k.b + 1).Height, kUnsetHeight);
    }
}

TEST_F(GeneratorSteps, BlockCornersDrawOnlyWhenUnset) {
    ClearPlanetCells(0);
    CellAt(0, 23, 0).Height = 5; // shared with an earlier block
    SetRandSeed(9);
    SeedBlockCorners(0, 0, 0, 23, 23);
    EXPECT_EQ(RandSeed, kvtest::SeedAfter(9, 3));
    EXPECT_EQ(CellAt(0, 23, 0).Height, 5);
    SetRandSeed(9);
    const i32 first = Random(1400);
    EXPECT_EQ(CellAt(0, 0, 0).Height, first - 700);
    for (auto [x, z] : {std::pair{0, 23}, std::pair{23, 23}}) {
        EXPECT_GE(CellAt(0, x, z).Height, -700);
        EXPECT_LE(CellAt(0, x, z).Height, 699);
    }
}

TEST_F(GeneratorSteps, ClearingLeavesWhatItDoesNotOwn) {
    TPlanetCell& c = CellAt(0, 7, 8);
    c.Water = 1;
    c.LowCorner = 4;
    c.ObjectHeight = 12;
    c.ShadowTexture = 3;
    c.PuffCount = 2;
    c.Palm = 1;
    c.Reserved12[3] = 9;
    Planets[0].RadarStations[3].CellX = 44;
    Planets[0].BaseParts[2] = {5, 6};
    Planets[0].Size = 150;
    ClearPlanetCells(0);
    EXPECT_EQ(c.Water, 1);
    EXPECT_EQ(c.LowCorner, 4);
    EXPECT_EQ(c.ObjectHeight, 12);
    EXPECT_EQ(c.ShadowTexture, 3);
    EXPECT_EQ(Planets[0].RadarStations[3].CellX, 44);
    EXPECT_EQ(Planets[0].Size, 150);
    EXPECT_EQ(c.PuffCount, 0);
    EXPECT_EQ(c.Palm, 0);
    EXPECT_EQ(c.Reserved12[3], 0);
    EXPECT_EQ(c.Height, kUnsetHeight);
    EXPECT_EQ(c.CornerD, kUnsetHeight);
    EXPECT_EQ(c.RadarIndex, -1);
    EXPECT_EQ(Planets[0].BaseParts[2].X, 0);
}

TEST_F(GeneratorSteps, HeightsDependOnSeedAndSize) {
    GeneratePlanet(0, 1, 150, 700, 30, 30, 180);
    static i32 heights[150][150];
    for (i32 x = 0; x < 150; ++x)
        for (i32 z = 0; z < 150; ++z)
            heights[x][z] = CellAt(0, x, z).Height;
    GeneratePlanet(1, 1, 150, 700, 30, 30, 180);
    int same = 0;
    for (i32 x = 0; x < 150; ++x)
        for (i32 z = 0; z < 150; ++z)
            same += heights[x][z] == CellAt(1, x, z).Height;
    EXPECT_EQ(same, 150 * 150);
    GeneratePlanet(1, 1, 100, 700, 30, 30, 180);
    same = 0;
    for (i32 x = 0; x < 100; ++x)
        for (i32 z = 0; z < 100; ++z)
            same += heights[x][z] == CellAt(1, x, z).Height;
    EXPECT_LT(same, 100 * 100 / 2);
}

TEST_F(GeneratorSteps, BaseMovesOffAStation) {
    // A seed whose base position leaves room to move either way.
    uint32_t seed = 1;
    i32 x0 = 0, z0 = 0;
    for (;; ++seed) {
        SetRandSeed(seed);
        const i32 dx = Random(100 - 12);
        const i32 dz = Random(100 - 13);
        x0 = dx + 2;
        z0 = dz + 2;
        if (x0 >= 15 && x0 <= 70 && z0 >= 5) break;
    }
    struct Case {
        i32 stationX, stationZ; // relative to the drawn position
        i32 movedX0;
    } cases[] = {{2, 0, x0 - 6}, {0, 9, x0 - 8}, {3, 4, x0 - 5}, {4, 4, x0 + 5}, {5, 3, x0 + 6},
                 {8, 9, x0 + 9}, {9, 4, x0},     {4, 10, x0},    {4, -1, x0}};
    for (const Case& k : cases) {
        ResetPlanets();
        FillHeights(0, 100, 0);
        for (TRadarStation& st : Planets[0].RadarStations)
            st = {-1, -1, 0.0, {-1, -1, -1, -1}};
        Planets[0].RadarStations[7].CellX = x0 + k.stationX;
        Planets[0].RadarStations[7].CellZ = z0 + k.stationZ;
        SetRandSeed(seed);
        PlaceBase(0);
        EXPECT_EQ(RandSeed, kvtest::SeedAfter(seed, 2));
        EXPECT_EQ(Planets[0].BaseParts[0].X, k.movedX0 + 4) << k.stationX << "," << k.stationZ;
        EXPECT_EQ(Planets[0].BaseParts[0].Z, z0 + 4);
        // Flat ground at 0: the structure is raised to 15.
        EXPECT_EQ(CellAt(0, k.movedX0 + 1, z0 + 1).Height, 15);
        EXPECT_EQ(CellAt(0, k.movedX0, z0).Height, 0);
    }

    // Stations are tested once each, in order, against the current position: a station that
    // only overlaps after an earlier move still moves the base.
    ResetPlanets();
    FillHeights(0, 100, 0);
    for (TRadarStation& st : Planets[0].RadarStations)
        st = {-1, -1, 0.0, {-1, -1, -1, -1}};
    Planets[0].RadarStations[3] = {x0 + 2, z0, 0.0, {}};     // moves to x0 - 6
    Planets[0].RadarStations[4] = {x0 - 6 + 1, z0, 0.0, {}}; // then to x0 - 6 - 7
    SetRandSeed(seed);
    PlaceBase(0);
    EXPECT_EQ(Planets[0].BaseParts[0].X, x0 - 13 + 4);

    // The highest cell of the one-cell margin sets the structure's height.
    ResetPlanets();
    FillHeights(0, 100, 0);
    for (TRadarStation& st : Planets[0].RadarStations)
        st = {-1, -1, 0.0, {-1, -1, -1, -1}};
    CellAt(0, x0 - 1, z0 + 9).Height = 40;
    CellAt(0, x0 + 9, z0).Height = 90; // outside the margin
    SetRandSeed(seed);
    PlaceBase(0);
    EXPECT_EQ(CellAt(0, x0 + 3, z0 + 3).Height, 55);
    EXPECT_EQ(CellAt(0, x0 + 3, z0 + 3).BaseStructure, 1);
    EXPECT_EQ(CellAt(0, x0, z0 + 3).BaseStructure, 0);
    EXPECT_EQ(CellAt(0, x0, z0 + 3).BaseArea, 1);
}

namespace {

// A planet of 2 x 2 cells for the finishing: the cell under test at (0, 0) with centre h, (1, 1)
// at b (which sets the test cell's corner B), the other two at 0. Raw heights are 9 times the
// world heights; the water level starts at 0.
struct FinishSetup {
    i32 h, b;
    bool stationAt00 = false, stationAt11 = false, base = false, pad = false;
};

void SetUpFinish(const FinishSetup& f) {
    ResetPlanets();
    Planets[0].Size = 2;
    for (i32 x = 0; x < kGridSize; ++x)
        for (i32 z = 0; z < kGridSize; ++z) {
            TPlanetCell& c = CellAt(0, x, z);
            c.Height = kUnsetHeight;
            c.RadarIndex = -1;
        }
    for (i32 x = 0; x < 2; ++x)
        for (i32 z = 0; z < 2; ++z)
            CellAt(0, x, z).Height = 0;
    CellAt(0, 0, 0).Height = 9 * f.h;
    CellAt(0, 1, 1).Height = 9 * f.b;
    if (f.stationAt00) CellAt(0, 0, 0).RadarIndex = 0;
    if (f.stationAt11) CellAt(0, 1, 1).RadarIndex = 1;
    CellAt(0, 0, 0).BaseArea = f.base;
    CellAt(0, 0, 0).BasePad = f.pad;
    WaterLevel = 0;
}

} // namespace

TEST_F(GeneratorSteps, TerrainTypesByHeightAndRelief) {
    struct Case {
        FinishSetup f;
        i32 type;
        u8 water;
    } cases[] = {
        {{0, 0}, kTerrainWater, 1},
        {{1, 1}, kTerrainSand, 0},
        {{10, 10}, kTerrainSand, 0},
        {{11, 11}, kTerrainGrass, 0},
        {{15, 15}, kTerrainGrass, 0},
        {{31, 31}, kTerrainSoil, 0},
        {{40, 40}, kTerrainSoil, 0},
        {{60, 60}, kTerrainRock, 0},
        {{70, 70}, kTerrainRock, 0},
        {{71, 71}, kTerrainSnow, 0},
        {{15, 40}, kTerrainRock, 0},     // highest corner 40, relief 25
        {{46, 71}, kTerrainSnow, 0},     // highest corner 71, relief 25
        {{0, 15}, kTerrainGrass, 0},     // centre at the water, a corner above it: dry
        {{0, 0, true}, kTerrainSand, 0}, // a station under water stands on dry sand
        {{15, 15, true}, kTerrainGrass, 0},
        {{15, 15, false, false, true}, kTerrainBaseArea, 0},
        {{71, 71, false, false, true, true}, kTerrainBasePad, 0},
        {{0, 0, false, false, true}, kTerrainBaseArea, 1}, // allowed, though no seed does it
    };
    for (const Case& k : cases) {
        SetUpFinish(k.f);
        FinishTerrain(0, MakeRect(0, 0, 1, 1));
        const TPlanetCell& c = CellAt(0, 0, 0);
        SCOPED_TRACE(testing::Message() << "h " << k.f.h << " b " << k.f.b);
        EXPECT_EQ(c.TerrainType, k.type);
        EXPECT_EQ(c.Water, k.water);
        EXPECT_EQ(c.MaterialMode, -1);
        EXPECT_EQ(c.CornerB, std::max(k.f.h, k.f.b));
        EXPECT_EQ(c.Relief, std::max(0, k.f.b - k.f.h));
        EXPECT_EQ(c.LowCorner, k.f.h);
        if (k.f.stationAt00) {
            EXPECT_EQ(c.ObjectHeight, Trunc(GetCellGroundHeight(0, 0, 0, 128, 128)));
        } else if (!(c.Palm || c.Spruce || c.Building)) {
            EXPECT_EQ(c.ObjectHeight, k.f.h);
        }
    }
}

TEST_F(GeneratorSteps, FloodRaisesLowCellsAndRenormalises) {
    SetUpFinish({0, 0});
    CellAt(0, 1, 0).Height = 9 * 20;
    CellAt(0, 0, 1).Height = 9 * 40;
    WaterLevel = 9 * 10;
    FinishTerrain(0, MakeRect(0, 0, 1, 1));
    EXPECT_EQ(WaterLevel, 0);
    EXPECT_EQ(CellAt(0, 0, 0).Height, 0);
    EXPECT_EQ(CellAt(0, 1, 1).Height, 0);
    EXPECT_EQ(CellAt(0, 1, 0).Height, 10);
    EXPECT_EQ(CellAt(0, 0, 1).Height, 30);
    EXPECT_EQ(CellAt(0, 1, 1).Water, 0); // its corners touch the higher neighbours
    // Nothing below the water: the lowest cell sets the new zero, and the water level follows.
    SetUpFinish({5, 5});
    CellAt(0, 1, 0).Height = 9 * 20;
    CellAt(0, 0, 1).Height = 9 * 3;
    CellAt(0, 1, 1).Height = 9 * 2;
    WaterLevel = -9;
    FinishTerrain(0, MakeRect(0, 0, 1, 1));
    EXPECT_EQ(WaterLevel, -9 - 9 * 2);
    EXPECT_EQ(CellAt(0, 1, 1).Height, 0);
    EXPECT_EQ(CellAt(0, 1, 0).Height, 18);
}

TEST_F(GeneratorSteps, TreesAndBuildingsByTheirDraws) {
    // The cell at (1, 1) is a station: above the water it costs 2 draws and never gets an
    // object, so the draws of the cell under test can be counted.
    enum Want { kNone, kPalm, kSpruce, kBuilding };
    struct Case {
        FinishSetup f;
        bool treeDraw;     // pick a seed whose first draw plants a tree (< 3)
        bool buildingDraw; // else whose second draw plants a building (= 0)
        Want want;
        int draws; // in all, with the station's two
    } cases[] = {
        {{15, 15, false, true}, true, false, kPalm, 3},
        {{29, 29, false, true}, true, false, kPalm, 3},
        {{5, 5, false, true}, true, false, kPalm, 3},
        {{31, 31, false, true}, true, false, kSpruce, 3},
        {{75, 75, false, true}, true, false, kSpruce, 3},
        {{15, 15, false, true}, false, true, kBuilding, 4},
        {{15, 15, false, true}, false, false, kNone, 4},
        {{15, 19, false, true}, true, false, kPalm, 3}, // relief 4
        {{15, 20, false, true}, true, false, kNone, 4}, // relief 5: draws, never plants
        {{15, 20, false, true}, false, true, kNone, 4},
        {{15, 15, false, true, true}, true, false, kNone, 4}, // base area
        {{15, 15, true, true}, true, false, kNone, 4},        // its own station
        {{0, 15, false, true}, true, false, kNone, 2},        // centre at the water: no draw
        {{0, 0, false, true}, true, false, kNone, 0},         // all under water: no draw at all
    };
    for (const Case& k : cases) {
        uint32_t seed = 1;
        for (;; ++seed) {
            SetRandSeed(seed);
            const i32 first = Random(100);
            const i32 second = Random(100);
            if (k.treeDraw ? first < 3 : (first >= 3 && (second == 0) == k.buildingDraw)) break;
        }
        SetUpFinish(k.f);
        SetRandSeed(seed);
        FinishTerrain(0, MakeRect(0, 0, 1, 1));
        const TPlanetCell& c = CellAt(0, 0, 0);
        SCOPED_TRACE(testing::Message() << "h " << k.f.h << " b " << k.f.b << " want " << k.want);
        EXPECT_EQ(c.Palm, k.want == kPalm);
        EXPECT_EQ(c.Spruce, k.want == kSpruce);
        EXPECT_EQ(c.Building, k.want == kBuilding);
        EXPECT_EQ(RandSeed, kvtest::SeedAfter(seed, k.draws));
        EXPECT_EQ(CellAt(0, 1, 1).ObjectHeight, k.f.b);
        EXPECT_FALSE(CellAt(0, 1, 1).Palm || CellAt(0, 1, 1).Spruce || CellAt(0, 1, 1).Building);
        if (k.want != kNone) {
            EXPECT_EQ(c.ObjectHeight, Trunc(GetCellGroundHeight(0, 0, 0, 128, 128)));
        }
    }
}

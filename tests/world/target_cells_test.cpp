/*
 * Checks which cell ChooseTargetCell gives an alien and how the choice is recorded. Outside the
 * alien world a destroyer scans for buildings, then trees, and falls back on a random cell; other
 * cases draw at random at once or choose nothing. Each choice reserves its cell and releases the
 * ship's former one, so repeated calls in a test depend on what the earlier ones left reserved.
 * Random choices are predicted by making the same draws from the same seed first.
 */
#include <gtest/gtest.h>

#include "world/game_setup.h"

#include "core/random.h"
#include "world/target_cells.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class TargetCells : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld();
    }
    // Places the ship on the centre of the cell, 20 units per cell, and has its cell derived from
    // that position.
    static i32 AddAlien(i32 kind, i32 planet, i32 cellX, i32 cellZ) {
        return kvtest::AddPlacedShip(planet, 20.0 * cellX, 0, 20.0 * cellZ, kind);
    }
    // Checks that the target agrees in its three forms: the cell, the world position (cell 11 is
    // at 220) and the reservation on the ship's own planet.
    static void ExpectTarget(i32 ship, i32 x, i32 z) {
        const TShip& s = Ships[ship];
        EXPECT_EQ(s.TargetCellX, x);
        EXPECT_EQ(s.TargetCellZ, z);
        EXPECT_EQ(s.TargetX, 20.0 * x);
        EXPECT_EQ(s.TargetZ, 20.0 * z);
        EXPECT_EQ(LocationAt(s.Planet, x, z).Reserved, 1);
    }
};

} // namespace

TEST_F(TargetCells, DestroyersGoForTheNearestBuildingThenTree) {
    // The nearest building burns; the next is reserved by another alien.
    kvtest::TestWorld::On(0).Building(20, 20).Spruce(12, 10).Building(5, 5).Building(14, 14);
    CellAt(0, 5, 5).Burning = 1;
    LocationAt(0, 14, 14).Reserved = 1;
    // From (10, 10) the building at (14, 14) is 4 cells off each way and the one at (5, 5) is 5,
    // but one is reserved and the other burns. The far one at (20, 20) still beats the tree only 2
    // cells away.
    const i32 d = AddAlien(kKindDestroyer, 0, 10, 10);
    Ships[d].TargetCellX = 3;
    Ships[d].TargetCellZ = 4;
    LocationAt(0, 3, 4).Reserved = 1;
    const uint32_t seed = RandSeed;
    ChooseTargetCell(d);
    ExpectTarget(d, 20, 20);
    EXPECT_EQ(LocationAt(0, 3, 4).Reserved, 0); // released
    EXPECT_EQ(RandSeed, seed);                  // no draw
    // Its own target stays reserved during the scan: the next choice is the tree.
    ChooseTargetCell(d);
    ExpectTarget(d, 12, 10);
    EXPECT_EQ(LocationAt(0, 20, 20).Reserved, 0);
    // Nothing left standing: a random cell, never the last row or column.
    CellAt(0, 20, 20).Building = 0;
    CellAt(0, 14, 14).Building = 0;
    CellAt(0, 5, 5).Building = 0;
    CellAt(0, 12, 10).Spruce = 0;
    SetRandSeed(8);
    const i32 x = Random(29);
    const i32 z = Random(29);
    SetRandSeed(8);
    ChooseTargetCell(d);
    ExpectTarget(d, x, z);
    // An old target outside the grid cannot be released: an index error, not a silent skip.
    for (auto [tx, tz] : {std::pair{250, 0}, std::pair{0, -1}}) {
        Ships[d].TargetCellX = tx;
        Ships[d].TargetCellZ = tz;
        EXPECT_THROW(ChooseTargetCell(d), GameError) << tx << "," << tz;
    }
}

TEST_F(TargetCells, StationsWhenStructuresAreTargets) {
    GameSetup.TargetStructures = 1;
    // The station is nearer than the building, so when the second call passes it over, that is due
    // to the draw and not to distance.
    CellAt(0, 11, 11).RadarIndex = 3;
    CellAt(0, 12, 12).Building = 1;
    // A seed whose draw picks the station (below 2 of 500), and one that does not.
    uint32_t pick = 1, skip = 1;
    // The loop condition makes the draw, and each step seeds the next candidate. The search leaves
    // the generator one draw further on, so the seed found is set again before the call.
    for (SetRandSeed(pick); Random(500) >= 2; SetRandSeed(++pick)) {
    }
    for (SetRandSeed(skip); Random(500) < 2; SetRandSeed(++skip)) {
    }
    const i32 d = AddAlien(kKindDestroyer, 0, 10, 10);
    SetRandSeed(pick);
    ChooseTargetCell(d);
    ExpectTarget(d, 11, 11);
    ClearShipLocators();
    SetRandSeed(skip);
    ChooseTargetCell(d);
    ExpectTarget(d, 12, 12);
}

TEST_F(TargetCells, ByKindAndPlace) {
    CellAt(4, 2, 2).Building = 1; // the alien world is never scanned
    // The ring around the city is used only if the alien world is both the ship's planet and the
    // one shown and the shield is down. If one of these fails, infiltrators and destroyers there
    // draw from the whole grid.
    struct Case {
        i32 kind, planet, currentPlanet;
        bool shieldDown;
        bool chooses;
        bool ring;
    } cases[] = {
        {kKindInfiltrator, 0, 0, false, true, false}, {kKindInfiltrator, 4, 4, false, true, false},
        {kKindInfiltrator, 4, 4, true, true, true},   {kKindDestroyer, 4, 4, true, true, true},
        {kKindDestroyer, 4, 0, true, true, false},    {kKindDestroyer, 4, 4, false, true, false},
        {kKindDrone, 4, 4, true, false, false},       {kKindCraft, 0, 0, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " planet " << k.planet);
        ResetShips();
        ClearShipLocators();
        CurrentPlanet = k.currentPlanet;
        AlienCity.ShieldUp = !k.shieldDown;
        AlienCity.X = 300; // cell 15
        AlienCity.Z = 205; // Trunc(10.25) = 10
        const i32 s = AddAlien(k.kind, k.planet, 1, 1);
        SetRandSeed(99);
        const i32 a = Random(k.ring ? 20 : 29);
        const i32 b = Random(k.ring ? 20 : 29);
        const uint32_t after = RandSeed;
        SetRandSeed(99);
        ChooseTargetCell(s);
        if (!k.chooses) {
            // An untouched seed shows that drones and crafts return before any draw.
            EXPECT_EQ(RandSeed, 99u);
            EXPECT_EQ(Ships[s].TargetCellX, 0);
            continue;
        }
        EXPECT_EQ(RandSeed, after);
        if (k.ring) {
            // With the city in cell (15, 10) and draws of 0 to 19, the target lies in columns 5 to
            // 24 and rows 0 to 19.
            ExpectTarget(s, 15 - 10 + a, 10 - 10 + b);
        } else {
            ExpectTarget(s, a, b);
        }
    }
}

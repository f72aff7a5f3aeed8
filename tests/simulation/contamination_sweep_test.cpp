/*
 * Checks how a planet is lost and swept, how its statistics are counted and how contamination is
 * seeded. UpdateContamination runs once per tick: for a planet without craft it sets Lost, gives
 * one message and disarms the missiles, then brings one row of cells after another to 5.
 * NoCraftOnPlanet and the flags in Planets steer it, so the tests set these by hand instead of
 * moving ships. The other tests call their functions directly on small built planets whose figures
 * can be counted from the setup.
 */
#include <gtest/gtest.h>

#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "simulation/ship_update.h"
#include "world/main_state.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class Sweep : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld(12);
        kvtest::TestWorld::On(0).Named("MEISSA");
        ResetMessageTicker();
        ResetGameWindow();
        GameState = 3;
        CurrentPlanet = 0;
        for (auto& slots : DefenceMissiles)
            for (TDefenceMissile& m : slots) {
                m.Active = 1;
                m.Target = -1;
            }
    }
};

// Counts cells at exactly 5, the level a sweep leaves. The size 12 has to match MakeFlatWorld in
// SetUp.
i32 SweptCells(i32 planet) {
    i32 n = 0;
    for (i32 x = 0; x < 12; ++x)
        for (i32 z = 0; z < 12; ++z)
            n += CellAt(planet, x, z).Contamination == 5 ? 1 : 0;
    return n;
}

} // namespace

TEST_F(Sweep, LastCraftGoneStartsTheSweepOnce) {
    NoCraftOnPlanet[0] = 1;
    kvtest::TestWorld::On(0).Water(3, 4);
    CellAt(0, 0, 2).Contamination = 5;
    CellAt(0, 0, 2).Palm = 1; // at 5 already: left alone, so it never burns
    UpdateContamination();
    EXPECT_EQ(Planets[0].Lost, 1);
    EXPECT_EQ(MessageTicker.Queue[0], "Full contamination at MEISSA commenced.");
    EXPECT_TRUE(MessageTicker.Queue[1].Empty());
    for (const TDefenceMissile& m : DefenceMissiles[0])
        EXPECT_EQ(m.Active, 0);
    EXPECT_EQ(DefenceMissiles[1][0].Active, 1);
    // Row 0 is swept at once, then one row every sixth tick.
    EXPECT_EQ(Planets[0].SweepRow, 1);
    // A row is one value of x. The cell (0, 2) was at 5 before the sweep, so a total of 12 means
    // that it lies in the swept row; if row 0 were z = 0 there would be 13.
    EXPECT_EQ(SweptCells(0), 12);
    EXPECT_EQ(CellAt(0, 0, 2).Burning, 0);
    // Emptying the queue makes a repeated message visible, as NoCraftOnPlanet is not cleared by
    // the test during the 100 ticks.
    ResetMessageTicker();
    std::vector<i32> sweptOn;
    for (i32 tick = 1; tick <= 100; ++tick) {
        const i32 row = Planets[0].SweepRow;
        UpdateContamination();
        if (Planets[0].SweepRow != row) sweptOn.push_back(tick);
    }
    EXPECT_TRUE(MessageTicker.Queue[0].Empty()); // once only
    // Eleven rows remain after row 0, so the last goes on tick 11 * 6 = 66. The ticks up to 100
    // show that SweepRow then rests at 12.
    const std::vector<i32> expected = {6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66};
    EXPECT_EQ(sweptOn, expected);
    EXPECT_EQ(Planets[0].SweepRow, 12);
    EXPECT_EQ(SweptCells(0), 12 * 12 - 1); // all but the water cell
    EXPECT_EQ(CellAt(0, 3, 4).Contamination, 0);
    for (i32 p = 1; p < 5; ++p)
        EXPECT_EQ(SweptCells(p), 0);
}

TEST_F(Sweep, WhenNothingHappens) {
    struct Case {
        const char* what;
        u8 training;
        i32 gameState, current;
        u8 notInGame;
        bool lost;
    } cases[] = {
        {"in play", 0, 3, 4, 0, true},
        {"training", 1, 3, 0, 0, false},
        {"over the alien world", 0, 2, 4, 0, false},
        {"planet view", 0, 2, 1, 0, true},
        {"not in the game", 0, 3, 0, 1, false},
    };
    // Planet 4 as the current planet does not stop the loss by itself: in state 3 it goes ahead,
    // in state 2 it does not, while state 2 over planet 1 lets it through.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Planets[0].Lost = 0;
        Planets[0].SweepRow = 0;
        Planets[0].NotInGame = k.notInGame;
        NoCraftOnPlanet[0] = 1;
        GameSetup.Training = k.training;
        GameState = k.gameState;
        CurrentPlanet = k.current;
        UpdateContamination();
        EXPECT_EQ(Planets[0].Lost, k.lost ? 1 : 0);
        EXPECT_EQ(Planets[0].SweepRow, k.lost ? 1 : 0);
    }
    // A lost planet out of the game is swept all the same (after a game over).
    Planets[2].NotInGame = 1;
    Planets[2].Lost = 1;
    GameSetup.Training = 0;
    GameState = 3;
    UpdateContamination();
    EXPECT_EQ(Planets[2].SweepRow, 1);
    EXPECT_EQ(Planets[4].SweepRow, 0);
}

TEST_F(Sweep, PlanetStatistics) {
    kvtest::TestWorld w(1, 10);
    w.Water(0, 0).Water(1, 0).Palm(2, 2).Spruce(2, 2).Spruce(3, 3).Building(4, 4).Building(5, 5).Palm(6, 6);
    w.Cell(3, 3).Burning = 1;
    w.Cell(5, 5).Destroyed = 1;
    for (i32 x = 0; x < 7; ++x)
        w.Cell(x, 9).Contamination = 1 + x % 5;
    Planets[1].Lost = 1;
    auto ship = [](i32 planet, i32 kind, u8 downed, u8 destroyed, i32 target = -1) {
        const i32 i = kvtest::AddShip(planet, 0, 0, 0, kind);
        Ships[i].IsCraft = kind == kKindCraft ? 1 : 0;
        Ships[i].Downed = downed;
        Ships[i].Destroyed = destroyed;
        Ships[i].TargetPlanet = target;
    };
    ship(1, kKindCraft, 0, 0);
    ship(1, kKindCraft, 1, 0);
    ship(1, kKindDrone, 0, 0);
    ship(1, kKindDestroyer, 0, 0);
    ship(1, kKindDestroyer, 0, 1);
    ship(-1, kKindInfiltrator, 0, 0, 1);
    ship(-1, kKindInfiltrator, 1, 0, 1);
    ship(-1, kKindInfiltrator, 0, 0, 2);
    ship(2, kKindDrone, 0, 0);
    DefenceMissiles[1][1].Target = 4; // flying, not armed
    DefenceMissiles[1][2].Active = 0;

    TPlanetStats st;
    ComputePlanetStats(1, st);
    EXPECT_EQ(st.Planet, 1);
    // Of 100 cells 2 are water, which leaves 98. The 7 contaminated ones are 7.14 percent, cut to
    // 7. Their levels run from 1 to 5, and each level counts alike.
    EXPECT_EQ(st.LandCells, 98);
    EXPECT_EQ(st.ContaminatedCells, 7);
    EXPECT_EQ(st.ContaminationPercent, 7);
    // Destroyed aliens, downed crafts and downed aliens in space are left out. The one heading
    // here has Planet -1 and TargetPlanet 1.
    EXPECT_EQ(st.AliensOnPlanet, 2);
    EXPECT_EQ(st.AliensHeading, 1);
    EXPECT_EQ(st.Crafts, 1);
    EXPECT_EQ(st.ArmedMissiles, 1);
    // Trees are counted by cell: (2, 2) holds a palm and a spruce but adds only one. Burning
    // counts as destroyed for a tree, the Destroyed flag does for a building.
    EXPECT_EQ(st.Trees, 3);
    EXPECT_EQ(st.TreesDestroyed, 1);
    EXPECT_EQ(st.TreesIntact, 2);
    EXPECT_EQ(st.Buildings, 2);
    EXPECT_EQ(st.BuildingsDestroyed, 1);
    EXPECT_EQ(st.BuildingsIntact, 1);
    EXPECT_EQ(st.Lost, 1);

    ComputePlanetStats(4, st);
    EXPECT_EQ(st.ArmedMissiles, 0);
    // Ships in space have Planet -1 and the others here have TargetPlanet -1, so this value must
    // not be matched against them. The struct is reused, so the zeros also show that old figures
    // are overwritten.
    ComputePlanetStats(-1, st);
    EXPECT_EQ(st.Planet, -1);
    EXPECT_EQ(st.LandCells, 0);
    EXPECT_EQ(st.AliensHeading, 0);

    UpdatePanelPlanetStats(1);
    EXPECT_EQ(PanelPlanetStats.Crafts, 1);
}

TEST_F(Sweep, ContaminationPercentTruncates) {
    // 1000 land cells on a 40 x 40 planet: 600 of water.
    struct Case {
        i32 contaminated, percent;
    } cases[] = {{7, 0}, {15, 1}, {999, 99}, {1000, 100}};
    for (const Case& k : cases) {
        // A new flat planet wipes the contamination of the case before. Water fills the first 600
        // cells, 15 full rows, and contamination starts right behind it at (0, 15), so the two
        // never share a cell.
        kvtest::MakeFlatPlanet(1, 40);
        for (i32 i = 0; i < 600; ++i)
            kvtest::TestWorld::On(1).Water(i % 40, i / 40);
        for (i32 i = 0; i < k.contaminated; ++i)
            CellAt(1, (600 + i) % 40, (600 + i) / 40).Contamination = 2;
        TPlanetStats st;
        ComputePlanetStats(1, st);
        EXPECT_EQ(st.LandCells, 1000);
        EXPECT_EQ(st.ContaminationPercent, k.percent) << k.contaminated;
    }
    kvtest::MakeFlatPlanet(1, 2);
    // With all four cells under water there is no land to divide by, and the percentage has to
    // come out as 0.
    for (i32 i = 0; i < 4; ++i)
        kvtest::TestWorld::On(1).Water(i % 2, i / 2);
    TPlanetStats st;
    ComputePlanetStats(1, st);
    EXPECT_EQ(st.ContaminationPercent, 0);
}

TEST_F(Sweep, SeededContaminationSparesObjects) {
    kvtest::TestWorld w(1, 100);
    // Rows z = 0 to 3 each hold one sort of object that seeding passes over, while the water in
    // row 4 stays open to it. That leaves 96 of the 100 rows.
    for (i32 i = 0; i < 100; ++i) {
        w.Palm(i, 0).Spruce(i, 1).Building(i, 2).BaseArea(i, 3).Water(i, 4);
    }
    const i32 open = 100 * 96;
    for (i32 level : {0, 1, 2, 3}) {
        kvtest::MakeFlatPlanet(2, 100);
        SetRandSeed(77);
        for (i32 z = 0; z < 100; ++z)
            for (i32 x = 0; x < 100; ++x)
                kvtest::TestWorld::On(2).Cell(x, z) = CellAt(1, x, z);
        SeedContamination(2, level);
        // The count of draws is the same for all four levels, so the level does not shift the
        // random numbers that come afterwards.
        EXPECT_EQ(RandSeed, kvtest::SeedAfter(77, open)); // skipped cells draw nothing
        i32 hit = 0, water = 0;
        for (i32 z = 0; z < 100; ++z)
            for (i32 x = 0; x < 100; ++x) {
                const TPlanetCell& c = CellAt(2, x, z);
                if (c.Contamination == 0) continue;
                EXPECT_GE(z, 4);
                EXPECT_EQ(c.Contamination, 5);
                EXPECT_EQ(c.Burning, 1);
                ++hit;
                water += c.Water;
            }
        const f64 share = 100.0 * hit / open;
        // Of the 9600 open cells, 16 percent is about 1536 and 8 percent about 768. The leeway of
        // 1.5 points allows for chance.
        const f64 want = level == 2 ? 16 : level == 1 ? 8 : 0;
        EXPECT_NEAR(share, want, 1.5) << level;
        if (level == 2) {
            EXPECT_GT(water, 0);
        }
    }
}

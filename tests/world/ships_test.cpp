/*
 * Checks how ships are created, how their cell, height and distance values are derived, how aliens
 * are counted, and how the opening fleet and the alien world's edge cells are chosen. Most random
 * results are predicted by replay: a test seeds the generator, makes the expected draws itself,
 * seeds it again with the same number and calls the code under test. The order and the ranges of
 * the draws are therefore part of what is pinned. All tests share the global Ships, Planets and
 * GameSetup, which the fixture resets before each one.
 */
#include <gtest/gtest.h>

#include "world/game_setup.h"

#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "render/camera.h"
#include "shell/new_game.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/random.h"
#include "support/paths.h"
#include "world/ground_height.h"
#include "world/progress_display.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class Ships_ : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        // These follow the reset because it writes its own test rules into GameSetup, CraftHP and
        // BurstShots among them. The hit points differ for each kind, so a value taken from the
        // wrong field shows up.
        GameSetup.InfiltratorHP = 21;
        GameSetup.DroneHP = 9;
        GameSetup.DestroyerHP = 25;
        GameSetup.CraftHP = 100;
        GameSetup.BurstShots = 6;
        GameSetup.DownedTicks = 700;
        kvtest::MakeFlatWorld();
    }
};

} // namespace

TEST_F(Ships_, SpawnGivesTheStartingValues) {
    // The craft flag outranks the kind for hit points: a drone flagged as a craft gets 100, while
    // a craft kind without the flag gets 0, just like the unknown kind 99.
    struct Case {
        i32 kind, planet;
        bool craft;
        i32 hp;
    } cases[] = {{kKindInfiltrator, 0, false, 21},
                 {kKindDrone, 1, false, 9},
                 {kKindDestroyer, 2, false, 25},
                 {kKindCraft, 0, true, 100},
                 {kKindDrone, 3, true, 100},
                 {kKindCraft, 0, false, 0},
                 {99, 0, false, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " craft " << k.craft);
        SetRandSeed(1234);
        // The threshold is drawn before the side. For 25 hit points Random(12) gives 0 to 11, so
        // the difference runs from -4 to 7 and is raised to at least 1.
        const i32 threshold = Random(k.hp / 2) - 4;
        const i32 side = Random(100);
        const uint32_t after = RandSeed;
        SetRandSeed(1234);
        const i32 i = SpawnShip(k.kind, k.planet, k.craft);
        // An equal seed shows that the spawn used just these two draws, also for 0 hit points,
        // where the range is 0.
        EXPECT_EQ(RandSeed, after);
        ASSERT_EQ(i, static_cast<i32>(Ships.size()) - 1);
        const TShip& s = Ships[i];
        EXPECT_EQ(s.Kind, k.kind);
        EXPECT_EQ(s.Planet, k.planet);
        EXPECT_EQ(s.IsCraft, k.craft);
        EXPECT_EQ(s.HitPoints, k.hp);
        EXPECT_EQ(s.DownThreshold, std::max(1, threshold));
        EXPECT_EQ(s.PassSide, side < 50);
        EXPECT_EQ(s.TargetPlanet, -1);
        EXPECT_EQ(s.SpaceSpeed, 1.0);
        EXPECT_EQ(s.Relocate, 1);
        EXPECT_EQ(s.WantedPitch, -M_PI / 2);
        EXPECT_EQ(s.Pitch, -M_PI / 2);
        EXPECT_EQ(s.BurstShots, 6);
        EXPECT_EQ(s.DownedCountdown, 700);
        EXPECT_EQ(s.X, 0.0);
        EXPECT_EQ(s.CellX, 0);
        EXPECT_EQ(s.CellZ, 0);
        // Cells are centred on multiples of 20, so a ship at X = 0 stands in the middle of cell 0,
        // which is 128 of 256. Its altitude is Y = 0 less the flat ground at 10.
        EXPECT_EQ(s.SubCellX, 128);
        EXPECT_EQ(s.Altitude, -10.0);
        EXPECT_EQ(s.PlayerDistance, 999999999.0);
    }
}

// For 14 hit points the draw is 0 to 6, less 4 gives at most 2; for 13 it is 0 to 5 and cannot get
// above 1. The 400 seeds are there so that both ends of each range turn up, and the ordered set
// yields them as its first and last elements.
TEST_F(Ships_, DownThresholdByHitPoints) {
    struct Case {
        i32 hp, lo, hi;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {13, 1, 1}, {14, 1, 2}, {25, 1, 7}, {100, 1, 45}};
    for (const Case& k : cases) {
        GameSetup.DroneHP = k.hp;
        std::set<i32> seen;
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            SetRandSeed(seed);
            seen.insert(Ships[SpawnShip(kKindDrone, 0, false)].DownThreshold);
        }
        EXPECT_EQ(*seen.begin(), k.lo) << k.hp;
        EXPECT_EQ(*seen.rbegin(), k.hi) << k.hp;
    }
}

TEST_F(Ships_, SpawnOnTheAlienWorld) {
    kvtest::SetFlatCell(4, 3, 7, 40); // raises the corners near a possible position
    for (uint32_t seed : {3u, 77u, 1000u}) {
        SetRandSeed(seed);
        // These two stand for the threshold and side draws that come first in a spawn. Their range
        // does not matter here, only that the seed moves on twice.
        Random(1);
        Random(1);
        // Positions are whole units from 0 to 579, since a cell is 20 units wide and the last of
        // the 30 cells is left out.
        const i32 x = Random(29 * 20);
        const i32 z = Random(29 * 20);
        const i32 tx = Random(29);
        const i32 tz = Random(29);
        SetRandSeed(seed);
        const i32 i = SpawnShip(kKindInfiltrator, 4, false);
        const TShip& s = Ships[i];
        EXPECT_EQ(s.X, x);
        EXPECT_EQ(s.Z, z);
        const f64 ground = GetGroundHeight(4, x, z);
        EXPECT_EQ(s.Y, ground + 200);
        EXPECT_EQ(s.HoverHeight, s.Y);
        const f64 around = std::max({GetGroundHeight(4, x, z + 12), GetGroundHeight(4, x, z - 12),
                                     GetGroundHeight(4, x + 12, z), GetGroundHeight(4, x - 12, z)});
        // The landing height is the highest ground at four points 12 units away, not the ground
        // right below the ship.
        EXPECT_EQ(s.LandingHeight, around);
        // The infiltrator's first target: any cell but the last row and column, reserved.
        EXPECT_EQ(s.TargetCellX, tx);
        EXPECT_EQ(s.TargetCellZ, tz);
        EXPECT_EQ(s.TargetX, 20.0 * tx);
        EXPECT_EQ(LocationAt(4, tx, tz).Reserved, 1);
        EXPECT_EQ(s.CellX, CellOf(x));
    }
    // Drones and crafts choose no target: four draws each.
    const uint32_t after = kvtest::SeedAfter(5, 8);
    SetRandSeed(5);
    const i32 drone = SpawnShip(kKindDrone, 4, false);
    const i32 craft = SpawnShip(kKindCraft, 4, true);
    EXPECT_EQ(RandSeed, after);
    EXPECT_EQ(Ships[drone].TargetCellX, 0);
    EXPECT_EQ(Ships[craft].TargetCellZ, 0);
}

TEST_F(Ships_, DerivedValues) {
    GameSetup.CraftHP = 10;
    SpawnShip(kKindCraft, 0, true);
    SpawnShip(kKindDrone, 0, false);
    Camera.EyeX = 3;
    Camera.EyeZ = -4;
    // A cell reaches from 10 units below its centre up to, but not including, 10 above it, so -10
    // is still cell 0 and 10 is already cell 1. For 25.7 the fraction is dropped: 25 lies 15 units
    // into cell 1, and 15 * 256 / 20 = 192. The Z sub-cell runs the other way, 256 - 192 = 64,
    // which is why it can reach 256 while X starts at 0.
    struct Case {
        f64 x, y, z;
        i32 cellX, cellZ, subX, subZ;
    } cases[] = {{9, 50, 0, 0, 0, 243, 128},      {-10, 50, 0, 0, 0, 0, 128},
                 {0, 50, -10, 0, 0, 128, 256},    {10, 50, 10, 1, 1, 0, 256},
                 {589, 12, 589, 29, 29, 243, 13}, {25.7, 50, 25.7, 1, 1, 192, 64}};
    for (const Case& k : cases) {
        TShip& s = Ships[1];
        s.X = k.x;
        s.Y = k.y;
        s.Z = k.z;
        UpdateShipDerivedValues(1);
        EXPECT_EQ(s.CellX, k.cellX) << k.x;
        EXPECT_EQ(s.CellZ, k.cellZ) << k.z;
        EXPECT_EQ(s.SubCellX, k.subX) << k.x;
        EXPECT_EQ(s.SubCellZ, k.subZ) << k.z;
        EXPECT_EQ(s.Altitude, k.y - 10);
        // The camera distance is measured on the ground plane with the eye at (3, -4); the ship's
        // height plays no part.
        EXPECT_DOUBLE_EQ(s.CameraDistance, std::hypot(k.x - 3, k.z + 4));
    }
    // Speed only for the player's craft; distances to it, height included.
    PlayerShip = 0;
    Ships[0].X = 100;
    Ships[0].Y = 20;
    Ships[0].Z = 40;
    Ships[0].VelX = 3;
    Ships[0].VelZ = 4;
    Ships[1].X = 103;
    Ships[1].Y = 32;
    Ships[1].Z = 44;
    Ships[1].VelX = 6;
    UpdateShipDerivedValues(0);
    UpdateShipDerivedValues(1);
    // Velocity (3, 4) gives 5. The other ship moves too, with VelX = 6, but its speed stays 0.
    EXPECT_EQ(Ships[0].Speed, 5.0);
    EXPECT_EQ(Ships[1].Speed, 0.0);
    EXPECT_EQ(Ships[0].PlayerDistance, 0.0);
    // The offsets are 3, 12 and 4, and the root of 9 + 144 + 16 is 13.
    EXPECT_EQ(Ships[1].PlayerDistance, 13.0);
    PlayerShip = -1;
    UpdateShipDerivedValues(1);
    EXPECT_EQ(Ships[1].PlayerDistance, 999999999.0);
    // Only ships on a planet have derived values.
    Ships[1].Planet = -1;
    EXPECT_THROW(UpdateShipDerivedValues(1), GameError);
}

// The two at home are the first two rows. The two away are the one on planet 2 and the one with
// planet -1; downed or destroyed aliens and all crafts are left out.
TEST_F(Ships_, CountingAliens) {
    struct Ship {
        i32 kind, planet;
        bool craft, downed, destroyed;
    } ships[] = {{53, 4, false, false, false},  {57, 4, false, false, false}, {65, 2, false, false, false},
                 {53, -1, false, false, false}, {53, 4, false, true, false},  {65, 0, false, false, true},
                 {0, 4, true, false, false},    {0, 1, true, false, false},   {53, 0, true, false, false}};
    for (const Ship& k : ships) {
        TShip& s = Ships[kvtest::AddShip(k.planet, 0, 0, 0, k.kind)];
        s.IsCraft = k.craft;
        s.Downed = k.downed;
        s.Destroyed = k.destroyed;
    }
    // The old counts of 7 must be replaced rather than added to, while the launch timer of 9 must
    // survive the count.
    AlienCounts = {7, 9, 7};
    CountAliens();
    EXPECT_EQ(AlienCounts.AliensAtHome, 2);
    EXPECT_EQ(AlienCounts.AliensAway, 2);
    EXPECT_EQ(AlienCounts.LaunchTimer, 9);
}

TEST_F(Ships_, StartingPopulation) {
    // Each alien shows a frame of the progress window: the GUI draws it with the built pictures.
    if (SystemGFX.Count() == 0) SystemGFX.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
    struct Case {
        i32 startAliens, homeDefenders, alienSpeed, crafts;
        bool inGame[4];
        // The number of aliens at the front of the list that must be destroyers. At speed 25 a
        // fleet of 60 gets 50, at speed 15 a fleet of 30 gets 20, and at speed 10 there are none.
        // Smaller fleets are limited by StartAliens, so 10 aliens with 4 defenders give 10.
        i32 destroyers;
    } cases[] = {
        {20, 5, 25, 2, {true, true, true, true}, 20},   {60, 5, 25, 1, {true, false, true, false}, 50},
        {30, 5, 15, 3, {true, true, false, false}, 20}, {10, 4, 15, 0, {true, true, true, true}, 10},
        {20, 5, 10, 2, {true, true, true, true}, 0},    {0, 0, 25, 1, {true, false, false, false}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.startAliens << " aliens at speed " << k.alienSpeed);
        ResetShips();
        ClearGUI();
        CreateLoadingWindow(1000);
        // Declared inside the loop so that each case counts its own frames and the former display
        // is put back when the case ends.
        kvtest::ProgressDisplay display;
        GameSetup.StartAliens = k.startAliens;
        GameSetup.HomeDefenders = k.homeDefenders;
        GameSetup.AlienSpeed = k.alienSpeed;
        GameSetup.CraftsPerPlanet = k.crafts;
        int inGame = 0;
        for (i32 p = 0; p < 4; ++p) {
            Planets[p].NotInGame = !k.inGame[p];
            inGame += k.inGame[p];
        }
        SetRandSeed(42);
        SpawnStartingShips(true);
        // The extra craft is the one on the alien world. The first case gives 4 * 2 + 1 = 9 crafts
        // and 25 aliens, 34 ships in all.
        const i32 craftCount = inGame * k.crafts + 1;
        ASSERT_EQ(Ships.size(), static_cast<std::size_t>(craftCount + k.startAliens + k.homeDefenders));
        // This index runs on through the three checks below, so they also pin the order of the
        // list: crafts planet by planet, the alien world's craft, then the aliens. A planet that
        // is not in the game adds nothing and leaves the index where it is.
        i32 i = 0;
        for (i32 p = 0; p < 4; ++p)
            for (i32 c = 0; k.inGame[p] && c < k.crafts; ++c, ++i) {
                EXPECT_EQ(Ships[i].Planet, p);
                EXPECT_TRUE(Ships[i].IsCraft && Ships[i].Kind == kKindCraft);
            }
        EXPECT_EQ(Ships[i].Planet, 4);
        EXPECT_TRUE(Ships[i].IsCraft);
        ++i;
        for (i32 a = 0; a < k.startAliens + k.homeDefenders; ++a, ++i) {
            const TShip& s = Ships[i];
            EXPECT_EQ(s.Planet, 4);
            EXPECT_FALSE(s.IsCraft);
            if (a < k.destroyers) {
                EXPECT_EQ(s.Kind, kKindDestroyer) << a;
            } else {
                EXPECT_TRUE(s.Kind == kKindDrone || s.Kind == kKindInfiltrator) << a;
            }
        }
        // One frame per alien, the bar at 6, 7, ...
        ASSERT_EQ(display.Frames.size(), static_cast<std::size_t>(k.startAliens + k.homeDefenders));
        // With 65 aliens the bar ends at 70; with none there is no frame to check.
        for (std::size_t a = 0; a < display.Frames.size(); ++a)
            EXPECT_EQ(display.Frames[a].Position, static_cast<i32>(a) + 6);
    }
    // Without progress no frame is shown.
    ResetShips();
    kvtest::ProgressDisplay display;
    SpawnStartingShips(false);
    EXPECT_TRUE(display.Events.empty());
    ClearGUI();
}

TEST_F(Ships_, AlienWorldEdgeCells) {
    Planets[4].Size = 250;
    std::set<i32> sides;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SetRandSeed(seed);
        const i32 side = Random(4);
        // The side picks which axis gets the narrow strip of 30 cells; the other gets 250 - 20 =
        // 230. Sides 0 and 2 are the low and high X strips, 10 to 39 and 211 to 240, and sides 1
        // and 3 are the same along Z.
        const i32 a = Random(side == 0 || side == 2 ? 30 : 230);
        const i32 b = Random(side == 0 || side == 2 ? 230 : 30);
        const i32 expected[4][2] = {{10 + a, 10 + b}, {10 + a, 10 + b}, {240 - a, 10 + b}, {10 + a, 240 - b}};
        SetRandSeed(seed);
        i32 x = -1, z = -1;
        PickAlienWorldEdgeCell(x, z);
        ASSERT_EQ(x, expected[side][0]) << seed;
        ASSERT_EQ(z, expected[side][1]) << seed;
        const bool nearX = x <= 39 || x >= 211, nearZ = z <= 39 || z >= 211;
        EXPECT_TRUE(nearX || nearZ);
        EXPECT_TRUE(x >= 10 && x <= 240 && z >= 10 && z <= 240);
        sides.insert(side);
    }
    // Shows that the seeds reached each side, so no row of the table went untested.
    EXPECT_EQ(sides.size(), 4u);
    // A size whose edge arithmetic overflows is an error on every side.
    Planets[4].Size = INT32_MIN + 5;
    // Taking 10 or 20 from this size goes below the smallest 32-bit number.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SetRandSeed(seed);
        i32 x = 0, z = 0;
        EXPECT_THROW(PickAlienWorldEdgeCell(x, z), GameError) << seed;
    }
}

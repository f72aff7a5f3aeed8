/*
 * Follows an alien's trip: choosing a planet, leaving the alien world, flying round the stars on
 * the space map and arriving above the target. The steps are tested singly through
 * ChooseAttackPlanet, LaunchDraw and FlyThroughSpace, and together by running UpdateShips with
 * UpdatePlanetOrbits. In space a ship has Planet -1 and moves in SpaceX and SpaceY. Ships, counts,
 * settings and the random seed are global, so loops that add ships clear them first, and the seed
 * is set just before the draws a test predicts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/random.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "render/space_map.h"
#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "simulation/alien_travel.h"
#include "simulation/ship_update.h"
#include "world/main_state.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class AlienTravel : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld(30, 10);
        kvtest::TestWorld::On(0).Named("MEISSA");
        kvtest::TestWorld::On(1).Named("PHECDA");
        ResetMessageTicker();
        ResetGameWindow();
        ClearGUI();
        GameState = kGameStateSpaceMap;
        CurrentPlanet = 0;
        TGameSetup& gs = GameSetup;
        gs.LaunchInterval = 100;
        gs.MaxAliensAway = 10;
        gs.HomeDefenders = 2;
        gs.AvoidStars = 1;
        gs.LandingTries = 5;
        gs.DownedTicks = 1000;
        for (i32 p = 0; p < kPlanetCount; ++p)
            Planets[p].OrbitAngle = 0.7 * p;
        UpdatePlanetOrbits();
    }
    static i32 AlienAtHome(i32 kind = kKindDrone) {
        const i32 i = kvtest::AddPlacedShip(kAlienWorld, 300, 10, 300, kind);
        Ships[i].SpaceSpeed = 1.0;
        Ships[i].TargetPlanet = -1;
        Ships[i].HitPoints = 20;
        AddShipToLocator(i, kAlienWorld, Ships[i].CellX, Ships[i].CellZ);
        return i;
    }
    // Space-map ticks: the pass and the orbits, until the alien is on a planet or gone.
    static int FlyUntilDone(i32 ship, f64& nearestStar) {
        nearestStar = 1e9;
        for (int t = 0; t < 20000; ++t) {
            UpdateShips();
            UpdatePlanetOrbits();
            const TShip& s = Ships[ship];
            // The tick that ends the flight returns before its distances are taken, so nearestStar
            // covers only ticks spent in space. A return of 0 is a flight done on the first tick;
            // -1 means 20000 ticks were not enough.
            if (s.Planet != -1 || s.Destroyed != 0) return t;
            nearestStar = std::min({nearestStar, s.SolDistance, s.AlienStarDistance});
        }
        return -1;
    }
};

} // namespace

TEST_F(AlienTravel, ChoiceOfThePlanetToAttack) {
    struct Case {
        const char* what;
        i32 away, atHome;
        u8 lost[4], notInGame[4];
        std::vector<i32> possible; // empty: -1
    } cases[] = {
        {"any", 0, 5, {}, {}, {0, 1, 2, 3}},
        {"lost and out excluded", 0, 5, {0, 1, 0, 1}, {0, 0, 1, 0}, {0}},
        {"enough away", 10, 5, {}, {}, {}},
        {"few at home", 0, 2, {}, {}, {}},
        {"none left", 0, 5, {1, 1, 0, 0}, {0, 0, 1, 1}, {}},
    };
    // Both limits refuse at equality: 10 away meets MaxAliensAway and 2 at home meets
    // HomeDefenders, and either one gives -1.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AlienCounts.AliensAway = k.away;
        AlienCounts.AliensAtHome = k.atHome;
        for (i32 p = 0; p < 4; ++p) {
            Planets[p].Lost = k.lost[p];
            Planets[p].NotInGame = k.notInGame[p];
        }
        // Collecting 200 choices checks both directions: no excluded planet turns up, and each of
        // the possible ones, four at most, does.
        std::set<i32> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(ChooseAttackPlanet());
        const std::set<i32> want =
            k.possible.empty() ? std::set<i32>{-1} : std::set<i32>(k.possible.begin(), k.possible.end());
        EXPECT_EQ(seen, want);
    }
}

TEST_F(AlienTravel, LaunchDrawGates) {
    // A seed whose first draw of Random(100000) is 0.
    uint32_t lucky = 0;
    // A launch also hangs on a random draw. With a seed known to win it, a refusal in the cases
    // below comes from the condition under test and not from an unlucky draw. The search has no
    // upper bound and stops at the first seed that fits.
    for (uint32_t seed = 1;; ++seed) {
        SetRandSeed(seed);
        if (Random(100000) == 0) {
            lucky = seed;
            break;
        }
    }
    struct Case {
        const char* what;
        u8 training, defeat, window;
        i32 current, timer;
        bool held, launched;
    } cases[] = {
        {"launch", 0, 0, 0, 0, 100, true, true},          {"training", 1, 0, 0, 0, 100, false, false},
        {"over planet 4", 0, 0, 0, 4, 100, false, false}, {"timer not full", 0, 0, 0, 0, 99, false, false},
        {"defeat", 0, 1, 0, 0, 100, true, false},         {"window open", 0, 0, 1, 0, 100, false, false},
    };
    // The field held is what LaunchDraw returns, launched is whether the alien left its world. The
    // defeat case shows that they differ: the alien is held but does not go.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ResetShips();
        ClearShipLocators();
        ClearGUI();
        const i32 a = AlienAtHome(kKindInfiltrator);
        // The order is AliensAway, LaunchTimer, AliensAtHome. A launch empties the timer and moves
        // one alien between the counts, from 0 to 1 away and from 5 to 4 at home.
        AlienCounts = {0, k.timer, 5};
        GameSetup.Training = k.training;
        GameEndState.Defeat = k.defeat;
        CurrentPlanet = k.current;
        if (k.window) CreateGUIObject(0, "LOADING", 0, 0, "", "", "", "", true, 10, 10);
        SetRandSeed(lucky);
        const f64 x = Ships[a].X;
        EXPECT_EQ(LaunchDraw(a, k.window != 0), k.held);
        EXPECT_EQ(Ships[a].Planet, k.launched ? -1 : kAlienWorld);
        EXPECT_EQ(Ships[a].X, x);
        if (k.launched) {
            EXPECT_EQ(AlienCounts.LaunchTimer, 0);
            EXPECT_EQ(AlienCounts.AliensAway, 1);
            EXPECT_EQ(AlienCounts.AliensAtHome, 4);
            EXPECT_TRUE(LocationAt(kAlienWorld, 15, 15).Ships.empty());
            EXPECT_EQ(Ships[a].SpaceCountdown, 500);
            EXPECT_EQ(Ships[a].WantedPitch, 0.0);
        }
    }
    // A full timer with no planet to attack holds the aliens of the alien world still.
    ResetShips();
    ClearShipLocators();
    GameEndState.Defeat = 0;
    CurrentPlanet = 0;
    const i32 a = AlienAtHome(kKindInfiltrator);
    Ships[a].TargetX = 0; // it would cruise away if it were let
    // Two at home equals HomeDefenders, so ChooseAttackPlanet gives -1 although the timer is full.
    AlienCounts = {0, 100, 2};
    for (int t = 0; t < 50; ++t)
        UpdateShips();
    EXPECT_EQ(Ships[a].X, 300.0);
    EXPECT_EQ(Ships[a].Planet, kAlienWorld);
}

TEST_F(AlienTravel, AroundTheStarsAndOnToTheTarget) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        ResetShips();
        ClearShipLocators();
        SetRandSeed(seed);
        const i32 a = AlienAtHome();
        // Odd seeds set PassSide to 1 and even ones to 0, so both values have to clear the stars.
        Ships[a].PassSide = seed % 2;
        const i32 target = Random(4);
        LaunchShipToSpace(a, target);
        f64 nearest;
        const int ticks = FlyUntilDone(a, nearest);
        ASSERT_GE(ticks, 0);
        EXPECT_EQ(Ships[a].Destroyed, 0);
        EXPECT_EQ(Ships[a].Planet, target);
        // Below 180 a star burns the ship, as the next test shows; nearest takes in the distances
        // to both stars.
        EXPECT_GE(nearest, 180.0);
    }
}

TEST_F(AlienTravel, StraightThroughTheStarBurns) {
    GameSetup.AvoidStars = 0;
    const i32 a = AlienAtHome();
    LaunchShipToSpace(a, 0);
    TShip& s = Ships[a];
    // A launch sets the wanted pitch and the countdown itself, so the straight course is laid on
    // afterwards. Wanted angles equal to the present ones ask for no turn, and a countdown of
    // 100000 outlasts the 20000 ticks of FlyUntilDone.
    s.SpaceX = 700;
    s.SpaceY = 1200;
    s.Pitch = s.WantedPitch = 0;
    s.Yaw = s.WantedYaw = M_PI / 2; // toward +X, through the home star
    s.SpaceCountdown = 100000;
    AlienCounts.AliensAway = 1;
    f64 nearest;
    FlyUntilDone(a, nearest);
    EXPECT_EQ(Ships[a].Destroyed, 1);
    EXPECT_LT(Ships[a].SolDistance, 180.0);
    // At a speed of 1 per tick the ship can be at most 1 inside the limit of 180 when it burns,
    // hence 179.
    EXPECT_GE(Ships[a].SolDistance, 179.0);
    // Burning up takes nothing off AliensAway and leaves no particles.
    EXPECT_EQ(AlienCounts.AliensAway, 1);
    EXPECT_TRUE(Particles.empty());
}

TEST_F(AlienTravel, ArrivalOnAnAllWaterPlanet) {
    for (i32 x = 0; x < 30; ++x)
        for (i32 z = 0; z < 30; ++z)
            kvtest::TestWorld::On(1).Water(x, z);
    for (u8 defeat : {0, 1}) {
        ResetShips();
        ClearShipLocators();
        ResetMessageTicker();
        GameEndState.Defeat = defeat;
        const i32 a = AlienAtHome();
        LaunchShipToSpace(a, 1);
        f64 px, pz;
        GetPlanetSpacePosition(1, px, pz);
        // At 50 from the planet one call is enough to arrive. SpaceY takes the second coordinate
        // of the planet's map position.
        Ships[a].SpaceX = px + 50;
        Ships[a].SpaceY = pz;
        SetRandSeed(99);
        FlyThroughSpace(a);
        // Six spots of two draws each; a drone chooses no target.
        EXPECT_EQ(RandSeed, kvtest::SeedAfter(99, 12));
        // Replaying the seed finds the spot. Every cell is water, so five spots are rejected,
        // which is ten draws, and the sixth is taken although it is water too. Random(580) gives
        // at most 579, which lies in cell 28 of 0 to 29.
        SetRandSeed(99);
        for (int i = 0; i < 10; ++i)
            Random(580);
        const f64 x = Random(580);
        const f64 z = Random(580);
        const TShip& s = Ships[a];
        EXPECT_EQ(s.Planet, 1);
        EXPECT_EQ(s.X, x);
        EXPECT_EQ(s.Z, z);
        EXPECT_EQ(s.Y, 500.0);
        EXPECT_EQ(s.LandingHeight, 10.0);
        EXPECT_EQ(s.Pitch, -M_PI / 2);
        EXPECT_EQ(s.TargetPlanet, -1);
        EXPECT_EQ(LocationAt(1, s.CellX, s.CellZ).Ships, std::vector<i32>{a});
        if (defeat)
            EXPECT_TRUE(MessageTicker.Queue[0].Empty());
        else
            EXPECT_EQ(MessageTicker.Queue[0], "Enemy has arrived to PHECDA");
    }
}

TEST_F(AlienTravel, LaunchedAlienStartsSlowly) {
    const i32 a = AlienAtHome();
    Ships[a].Pitch = Ships[a].WantedPitch = -M_PI / 2;
    LaunchShipToSpace(a, 0);
    const f64 x0 = Ships[a].SpaceX, z0 = Ships[a].SpaceY;
    // With the pitch at -pi/2 hardly any of the speed of 1 shows on the map, so the first step
    // stays under 0.01. After 201 ticks the step equals SpaceSpeed to within 1e-6.
    UpdateShips();
    const f64 first = std::hypot(Ships[a].SpaceX - x0, Ships[a].SpaceY - z0);
    EXPECT_LT(first, 0.01);
    for (int t = 0; t < 200; ++t)
        UpdateShips();
    const f64 x1 = Ships[a].SpaceX, z1 = Ships[a].SpaceY;
    UpdateShips();
    EXPECT_NEAR(std::hypot(Ships[a].SpaceX - x1, Ships[a].SpaceY - z1), Ships[a].SpaceSpeed, 1e-6);
}

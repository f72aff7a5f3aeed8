/*
 * Runs the whole ship pass, UpdateShips, on a flat world and checks what one or many passes do to
 * ships, counters and the missile lock. An alien goes from hit to downed, falls, lands and is
 * destroyed when its countdown ends, and each stage is followed through the same records. The
 * fixture sets the rule numbers the expected values are worked out from, and its helpers make
 * ships that are already listed in their cells. All state is global, so loops clear the ships and
 * the cell lists together; a list left behind would hold indices that now mean other ships.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/settings_record.h"
#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "simulation/ship_update.h"
#include "world/main_state.h"
#include "world/test_world.h"

using namespace kv;

namespace {

constexpr i32 kLockKey = 76;

class ShipPass : public ::testing::Test {
  protected:
    // Windows and keys are cleared along with the world because they steer the pass: an open
    // window stops the launch timer, and a held lock key sets the missile lock. GameState 2 and
    // planet 1 are the view that most tests rely on.
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld(30, 10);
        ResetMessageTicker();
        ResetGameWindow();
        ClearGUI();
        for (TKeyState& k : KeyTable.Keys)
            k.Down = 0;
        // Off by default, which holds Wobble at 0. The wobble test switches it on for its own
        // cases.
        Settings.ShowEnemyDown = 0;
        GameState = 2;
        KeyLockTarget = kLockKey;
        CurrentPlanet = 1;
        GameSetup.DownedTicks = 1000;
        GameSetup.LaunchInterval = 4000;
        GameSetup.MaxAliensAway = 10;
        GameSetup.VerticalRate = 0.2;
        GameSetup.DroneGroundTicks = 25000;
        GameSetup.AlienSpeed = 15;
        GameSetup.DestroyerSpeed = 15;
        GameSetup.HoverTicks = 150;
        GameSetup.ContaminateTicks = 50;
        GameSetup.FiringRange = 300;
        GameSetup.TractorRange = 150;
        GameSetup.PuffRadius = 28;
        GameSetup.BurstShots = 2;
        GameSetup.BurstCooldown = 15;
    }
    // An alien standing on a planet, listed in its cell.
    static i32 Alien(i32 planet, f64 x, f64 z, i32 kind, f64 y = 10) {
        const i32 i = kvtest::AddPlacedShip(planet, x, y, z, kind);
        TShip& s = Ships[i];
        s.HitPoints = 20;
        s.DownThreshold = 5;
        // Taken from the rules at the moment of the call, so a test that wants another DownedTicks
        // must set it before making the alien.
        s.DownedCountdown = GameSetup.DownedTicks;
        s.WantedPitch = s.Pitch = -M_PI / 2;
        s.HoverHeight = y;
        // The target is the alien's own place and cell, so it starts with nowhere to travel.
        s.TargetX = x;
        s.TargetZ = z;
        s.TargetCellX = s.CellX;
        s.TargetCellZ = s.CellZ;
        s.LandingHeight = 10;
        // Drones start on the ground, the other kinds in the air at their hover height. Tests that
        // need something else overwrite it after the call.
        s.Landed = kind == kKindDrone ? 1 : 0;
        s.TargetPlanet = -1;
        AddShipToLocator(i, planet, s.CellX, s.CellZ);
        return i;
    }
    // A craft standing on the ground at height 10, with hit points well above its threshold so
    // that it is not downed by the first pass.
    static i32 Craft(i32 planet, f64 x, f64 z) {
        const i32 i = kvtest::AddPlacedShip(planet, x, 10, z);
        Ships[i].IsCraft = 1;
        Ships[i].HitPoints = 25;
        Ships[i].DownThreshold = 3;
        Ships[i].Landed = 1;
        Ships[i].WantedPitch = Ships[i].Pitch = -M_PI / 2;
        AddShipToLocator(i, planet, Ships[i].CellX, Ships[i].CellZ);
        return i;
    }
};

} // namespace

// The scene is full of things that would normally change: a drone with hit points below zero, a
// hovering destroyer, a held lock key and a lock already set. After the victory the ships and
// counters must stay the same to the byte. The lock alone is changed, being cleared to -1 and 0
// although the key is down.
TEST_F(ShipPass, NothingMovesAfterVictory) {
    PlayerShip = Craft(1, 300, 300);
    const i32 drone = Alien(1, 320, 300, kKindDrone);
    Ships[drone].HitPoints = -1;
    Alien(1, 100, 100, kKindDestroyer, 60);
    KeyTable.Keys[kLockKey].Down = 1;
    MissileLock = {drone, {}, 20.0};
    GameEndState.Victory = 1;
    const std::vector<TShip> before = Ships;
    const TAlienCounts counts = AlienCounts;
    UpdateShips();
    EXPECT_EQ(std::memcmp(before.data(), Ships.data(), Ships.size() * sizeof(TShip)), 0);
    EXPECT_EQ(MissileLock.Target, -1);
    EXPECT_EQ(MissileLock.Distance, 0.0);
    EXPECT_EQ(std::memcmp(&counts, &AlienCounts, sizeof counts), 0);
    EXPECT_TRUE(Particles.empty());
}

// Hit points of 2 against a threshold of 5 down the alien in the first pass, which takes
// AliensAway from 5 to 4. A destroyer and an infiltrator then tip over by one degree a tick, so 90
// ticks bring the wanted pitch from -pi/2 to 0. A drone stays upright and falls more slowly.
TEST_F(ShipPass, DownFallLandAndCountdownByKind) {
    struct Case {
        i32 kind;
        u8 training;
        f64 pitchAfter90; // wanted pitch when 90 ticks have fallen
        f64 velYStep;     // VelY change per tick once the turn is done
        bool destroyed;   // by the countdown
    } cases[] = {
        {kKindDestroyer, 0, 0.0, -1.0, true},
        {kKindDrone, 0, -M_PI / 2, -0.2, true},
        {kKindInfiltrator, 1, 0.0, -1.0, false},
    };
    CurrentPlanet = 2; // no smoke kept: the fall is the same
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        ResetShips();
        ClearShipLocators();
        GameSetup.Training = k.training;
        const i32 a = Alien(1, 300, 300, k.kind, 2000);
        Ships[a].Landed = 0;
        Ships[a].HitPoints = 2; // below the threshold
        AlienCounts.AliensAway = 5;
        UpdateShips();
        EXPECT_EQ(Ships[a].Downed, 1);
        EXPECT_EQ(AlienCounts.AliensAway, 4);
        // Eighty-nine passes follow the one that downed the ship, which makes 90.
        for (int t = 1; t < 90; ++t)
            UpdateShips();
        EXPECT_NEAR(Ships[a].WantedPitch, k.pitchAfter90, 1e-9);
        const f64 vy = Ships[a].VelY;
        UpdateShips();
        EXPECT_NEAR(Ships[a].VelY - vy, k.velYStep, 1e-9);
        // The passes so far: 1 + 89 + 1. The count matters below, since the countdown runs from
        // the very pass that downs the ship: landing in pass 200 would leave 1000 - 200 = 800.
        int ticks = 91;
        // The bound of 5000 ends the loop if the ship never lands, and the assertion after it then
        // reports the failure.
        while (Ships[a].Landed == 0 && ticks < 5000) {
            UpdateShips();
            ++ticks;
        }
        ASSERT_EQ(Ships[a].Landed, 1);
        EXPECT_EQ(Ships[a].Y, 10.0);
        EXPECT_EQ(Ships[a].VelY, 0.0);
        // In training the countdown is held at half of DownedTicks, 500, and so it never runs out.
        EXPECT_EQ(Ships[a].DownedCountdown, k.training ? 500 : 1000 - ticks);
        // 1100 passes are more than the whole countdown of 1000, so an alien outside training is
        // destroyed in this loop however late it landed.
        for (int t = 0; t < 1100; ++t)
            UpdateShips();
        EXPECT_EQ(Ships[a].Destroyed, k.destroyed ? 1 : 0);
        EXPECT_EQ(Ships[a].Downed, 1);
        // Down once, destroyed once: no second destroy in the tick the countdown ends.
        EXPECT_EQ(AlienCounts.AliensAway, k.destroyed ? 3 : 4);
    }
}

// Smoke comes when the tick number divides by 11: at 0, 11 and 22, with 33 just outside the loop.
// The particle pass is not run here, so nothing leaves the list and any growth is new smoke, ten
// particles at a time.
TEST_F(ShipPass, FallingShipsSmokeEveryEleventhTick) {
    // Height 3000 keeps the ship in the air for all 33 passes.
    const i32 a = Alien(1, 300, 300, kKindDestroyer, 3000);
    Ships[a].Landed = 0;
    Ships[a].Downed = 1;
    std::vector<i32> smoked;
    for (i32 tick = 0; tick <= 32; ++tick) {
        // The test sets the tick number itself, because the smoke depends on its value and not on
        // how often the pass has run.
        TickCounter = tick;
        const size_t before = Particles.size();
        UpdateShips();
        if (Particles.size() != before) {
            EXPECT_EQ(Particles.size() - before, 10u);
            smoked.push_back(tick);
        }
    }
    EXPECT_EQ(smoked, (std::vector<i32>{0, 11, 22}));
}

// The craft stands at height 10 and the aliens hover at 90, yet an alien 80 to the east is
// expected at a distance of about 80. Counting the height would give about 113, so the lock
// measures on the ground plane only. Of two aliens at the same distance the first in the list
// wins, which means a later one has to be strictly nearer.
TEST_F(ShipPass, MissileLockTakesTheNearestAlienWithin150) {
    struct Case {
        const char* what;
        std::vector<f64> distances; // aliens east of the craft on planet 1
        bool keyDown;
        i32 planet, gameState;
        i32 lock; // index among the aliens, -1 none
    } cases[] = {
        {"nearest", {120, 80}, true, 1, 2, 1},  {"only far", {160}, true, 1, 2, -1},
        {"a tie", {90, 90}, true, 1, 2, 0},     {"key up", {80}, false, 1, 2, -1},
        {"other planet", {80}, true, 2, 2, -1}, {"space map", {80}, true, 1, 3, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ResetShips();
        ClearShipLocators();
        KeyTable.Keys[kLockKey].Down = k.keyDown;
        GameState = k.gameState;
        PlayerShip = Craft(1, 100, 300);
        std::vector<i32> aliens;
        for (f64 d : k.distances)
            aliens.push_back(Alien(k.planet, 100 + d, 300, kKindDestroyer, 90));
        UpdateShips();
        // The case names an alien by its place in the case, while the lock holds a ship index.
        // They differ because the craft was made first.
        EXPECT_EQ(MissileLock.Target, k.lock == -1 ? -1 : aliens[k.lock]);
        if (k.lock != -1) {
            EXPECT_NEAR(MissileLock.Distance, k.distances[k.lock], 2.0);
        }
    }
    // A landed downed alien can be locked; a falling one cannot.
    for (u8 landed : {1, 0}) {
        ResetShips();
        ClearShipLocators();
        // Set back to the planet view, as the last case above left the space map on.
        GameState = 2;
        KeyTable.Keys[kLockKey].Down = 1;
        PlayerShip = Craft(1, 100, 300);
        const i32 a = Alien(1, 150, 300, kKindDrone, landed ? 10 : 200);
        Ships[a].Downed = 1;
        Ships[a].Landed = landed;
        UpdateShips();
        EXPECT_EQ(MissileLock.Target, landed ? a : -1);
    }
}

// HitFlash falls by one in each pass a ship takes part in, which makes it a handy sign of life: 5
// becomes 4 for the drone on planet 4. The downed ship on planet 1 and the ship in space, marked
// by planet -1, must not change in a single byte, so the countdown of the first stands still too.
TEST_F(ShipPass, OverTheAlienWorldOnlyItsShipsLive) {
    CurrentPlanet = 4;
    const i32 home = Alien(1, 300, 300, kKindDestroyer, 90);
    Ships[home].HitFlash = 5;
    Ships[home].Downed = 1;
    Ships[home].Landed = 1;
    const i32 space = kvtest::AddShip(-1, 0, 0, 0, kKindInfiltrator);
    Ships[space].SpaceX = 2000;
    Ships[space].SpaceY = 2000;
    Ships[space].HitFlash = 5;
    const i32 there = Alien(4, 300, 300, kKindDrone);
    Ships[there].HitFlash = 5;
    const TShip homeBefore = Ships[home], spaceBefore = Ships[space];
    UpdateShips();
    EXPECT_EQ(std::memcmp(&homeBefore, &Ships[home], sizeof(TShip)), 0);
    EXPECT_EQ(std::memcmp(&spaceBefore, &Ships[space], sizeof(TShip)), 0);
    EXPECT_EQ(Ships[there].HitFlash, 4);
    // NoCraftOnPlanet stays set everywhere; the sweep does not act in this view.
    for (u8 none : NoCraftOnPlanet)
        EXPECT_EQ(none, 1);
}

// The loss destroys the craft and the flying alien on the planet but leaves out the alien that is
// already down. The aliens on board go with the player's ship, so their count falls to 0.
TEST_F(ShipPass, LostPlanetTakesItsShips) {
    Planets[1].Lost = 1;
    const i32 craft = Craft(1, 100, 100);
    const i32 alien = Alien(1, 300, 300, kKindInfiltrator, 90);
    const i32 downed = Alien(1, 200, 200, kKindDrone);
    Ships[downed].Downed = 1;
    const i32 elsewhere = Craft(2, 100, 100);
    PlayerShip = craft;
    AliensOnBoard = 2;
    UpdateShips();
    EXPECT_EQ(Ships[craft].Destroyed, 1);
    EXPECT_EQ(Ships[alien].Destroyed, 1);
    EXPECT_EQ(Ships[downed].Destroyed, 0);
    EXPECT_EQ(Ships[elsewhere].Destroyed, 0);
    EXPECT_EQ(AliensOnBoard, 0);
    // Planet 1 counts as empty in the same pass that destroyed its craft. Planet 2 still has one,
    // and planet 0 never had any.
    EXPECT_EQ(NoCraftOnPlanet[1], 1);
    EXPECT_EQ(NoCraftOnPlanet[2], 0);
    EXPECT_EQ(NoCraftOnPlanet[0], 1);
}

// Each ship adds one to the timer in each pass, so 40 ships bring it to 99 * 40 = 3960 and one
// pass later to 4000. There it stops at LaunchInterval instead of running on.
TEST_F(ShipPass, LaunchTimerCountsShipsNotTicks) {
    GameSetup.Training = 1; // no launch draws
    // Ten crafts on each of the planets 0 to 3, one cell apart along X.
    for (int i = 0; i < 40; ++i)
        Craft(i % 4, 100 + 20 * (i / 4), 100);
    for (int t = 0; t < 99; ++t)
        UpdateShips();
    EXPECT_EQ(AlienCounts.LaunchTimer, 3960);
    UpdateShips();
    EXPECT_EQ(AlienCounts.LaunchTimer, 4000);
    UpdateShips();
    EXPECT_EQ(AlienCounts.LaunchTimer, 4000);
    // Not while a window is open, nor with enough aliens away.
    AlienCounts.LaunchTimer = 0;
    CreateGUIObject(0, "LOADING", 0, 0, "LOADING", "", "", "", true, 100, 100);
    UpdateShips();
    EXPECT_EQ(AlienCounts.LaunchTimer, 0);
    // The window is closed first, so that only the ten aliens away, equal to MaxAliensAway, can be
    // what holds the timer.
    ClearGUI();
    AlienCounts.AliensAway = 10;
    UpdateShips();
    EXPECT_EQ(AlienCounts.LaunchTimer, 0);
}

// Each pass closes an eighth of the gap to the wanted angle. From 6.2 to 0.1 the long way back is
// 6.1, so the wanted yaw is first moved up a full turn to about 6.383; the gap is then 0.183 and
// the yaw becomes about 6.223. Without that step the ship would spin almost all the way round.
TEST_F(ShipPass, AnglesEaseTheShortWay) {
    const i32 c = Craft(1, 100, 100);
    Ships[c].Yaw = 6.2;
    Ships[c].WantedYaw = 0.1;
    UpdateShips();
    EXPECT_DOUBLE_EQ(Ships[c].WantedYaw, 0.1 + 2 * M_PI);
    EXPECT_DOUBLE_EQ(Ships[c].Yaw, 6.2 + (0.1 + 2 * M_PI - 6.2) / 8);
    Ships[c].Yaw = -0.5;
    Ships[c].WantedYaw = -0.5;
    UpdateShips();
    // A negative yaw is brought up by a full turn, here to about 5.783.
    EXPECT_DOUBLE_EQ(Ships[c].Yaw, -0.5 + 2 * M_PI);
}

// The step is pi/18 times the share of the countdown already used, taken after the pass has
// lowered it: 101 becomes 100 of 1000, which gives 0.9. In training the 700 set by the case is
// replaced by 500, hence one half. With ShowEnemyDown off the phase stands still and Wobble is set
// to 0, while the countdown goes on.
TEST_F(ShipPass, WobbleQuickensTowardTheEnd) {
    struct Case {
        u8 training, show;
        i32 downedTicks, countdown;
        f64 phaseStep;
    } cases[] = {
        {0, 1, 1000, 1000, 1.0 / 1000 * M_PI / 18}, // 999 left of 1000
        {0, 1, 1000, 101, 0.9 * M_PI / 18},         // 100 left
        {1, 1, 1000, 700, 0.5 * M_PI / 18},         // training holds it at half
        {0, 0, 1000, 500, 0.0},
    };
    for (const Case& k : cases) {
        ResetShips();
        ClearShipLocators();
        GameSetup.Training = k.training;
        GameSetup.DownedTicks = k.downedTicks;
        Settings.ShowEnemyDown = k.show;
        const i32 a = Alien(1, 300, 300, kKindDestroyer, 90);
        Ships[a].Downed = 1;
        Ships[a].Landed = 1;
        Ships[a].DownedCountdown = k.countdown;
        Ships[a].WobblePhase = 1.0;
        Ships[a].Wobble = 0.5;
        UpdateShips();
        EXPECT_DOUBLE_EQ(Ships[a].WobblePhase, 1.0 + k.phaseStep);
        EXPECT_DOUBLE_EQ(Ships[a].Wobble, k.show ? std::fabs(std::sin(1.0 + k.phaseStep)) : 0.0);
        EXPECT_EQ(Ships[a].DownedCountdown, k.training ? 500 : k.countdown - 1);
    }
}

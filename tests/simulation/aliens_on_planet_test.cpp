/*
 * Checks what aliens do over a planet: a drone lands, puffs, pulls the player with its beam and in
 * time leaves; a destroyer hovers, contaminates its cell, cruises to the next target and fires in
 * bursts. Nearly all of it runs through UpdateShips, one call per tick, with counters in Ships
 * carrying the state from one tick to the next. Tests preset these counters to skip long waits.
 * The expected tick numbers follow from the GameSetup values filled in by SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "gui/gui_objects.h"
#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "simulation/aliens_on_planet.h"
#include "simulation/ship_update.h"
#include "world/main_state.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class AliensOnPlanet : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld(30, 10);
        ResetMessageTicker();
        ResetGameWindow();
        ClearGUI();
        GameState = kGameStatePlanetView;
        CurrentPlanet = 1;
        TGameSetup& gs = GameSetup;
        gs.DownedTicks = 1000;
        gs.LaunchInterval = 4000;
        gs.MaxAliensAway = 10;
        gs.VerticalRate = 0.2;
        gs.DroneGroundTicks = 25000;
        gs.AlienSpeed = 15;
        gs.DestroyerSpeed = 15;
        gs.HoverTicks = 150;
        gs.ContaminateTicks = 50;
        gs.FiringRange = 300;
        gs.TractorRange = 150;
        gs.PuffRadius = 28;
        gs.BurstShots = 2;
        gs.BurstCooldown = 15;
        gs.AimError = 10;
    }
    // Makes an alien that has nowhere to go: its target is its own position and HoverHeight its
    // own height, so a destroyer starts its hover count at once. DownedCountdown and BurstShots
    // are copied from GameSetup here, so a test that changes those settings has to do it before
    // this call.
    static i32 Alien(i32 planet, f64 x, f64 y, f64 z, i32 kind) {
        const i32 i = kvtest::AddPlacedShip(planet, x, y, z, kind);
        TShip& s = Ships[i];
        s.HitPoints = 20;
        s.DownThreshold = 5;
        s.DownedCountdown = GameSetup.DownedTicks;
        s.BurstShots = GameSetup.BurstShots;
        s.WantedPitch = s.Pitch = -M_PI / 2;
        s.HoverHeight = y;
        s.TargetX = x;
        s.TargetZ = z;
        s.TargetCellX = s.CellX;
        s.TargetCellZ = s.CellZ;
        s.LandingHeight = 10;
        s.TargetPlanet = -1;
        AddShipToLocator(i, planet, s.CellX, s.CellZ);
        return i;
    }
    static i32 Player(f64 x, f64 y, f64 z) {
        PlayerShip = kvtest::AddPlacedShip(1, x, y, z);
        Ships[PlayerShip].IsCraft = 1;
        Ships[PlayerShip].HitPoints = 25;
        Ships[PlayerShip].DownThreshold = 3;
        AddShipToLocator(PlayerShip, 1, Ships[PlayerShip].CellX, Ships[PlayerShip].CellZ);
        return PlayerShip;
    }
    static size_t Count(i32 kind) {
        return static_cast<size_t>(std::count_if(Particles.begin(), Particles.end(),
                                                 [&](const TParticle& p) { return p.Kind == kind; }));
    }
};

} // namespace

TEST_F(AliensOnPlanet, DroneLifeCycle) {
    const i32 d = Alien(1, 300, 60, 300, kKindDrone);
    // Descends ever faster and lands on its landing height.
    int ticks = 0;
    while (Ships[d].Landed == 0 && ticks < 1000) {
        UpdateShips();
        ++ticks;
    }
    EXPECT_EQ(Ships[d].Y, 10.0);
    EXPECT_EQ(Ships[d].VelY, 0.0);
    EXPECT_EQ(Ships[d].GroundTicks, 1);
    // The counter is set one below DroneGroundTicks, 25000, to skip the wait. Reaching the limit
    // still counts as ground time; only passing it makes the drone rise.
    Ships[d].GroundTicks = 24999;
    UpdateShips(); // the 25,000th tick on the ground
    EXPECT_EQ(Ships[d].Landed, 1);
    UpdateShips(); // the 25,001st: it rises
    EXPECT_EQ(Ships[d].Landed, 0);
    EXPECT_EQ(Ships[d].VelY, 17.0);
    // The drone lives through 69 ticks after the one on which it rises, and the 70th marks it
    // Destroyed.
    for (int t = 0; t < 69; ++t)
        UpdateShips();
    EXPECT_EQ(Ships[d].Destroyed, 0);
    EXPECT_GT(Ships[d].Y, 100.0);
    UpdateShips();
    EXPECT_EQ(Ships[d].Destroyed, 1);

    // On the alien world it never leaves.
    const i32 home = Alien(4, 300, 10, 300, kKindDrone);
    Ships[home].Landed = 1;
    GameSetup.Training = 1; // no launch draws
    for (int t = 0; t < 100; ++t)
        UpdateShips();
    EXPECT_EQ(Ships[home].GroundTicks, 0);
    EXPECT_EQ(Ships[home].Landed, 1);
}

TEST_F(AliensOnPlanet, DronePuffsEveryThirdTickOnTheGround) {
    struct Case {
        u8 landed, downed;
        i32 puffs; // in 33 ticks
    } cases[] = {{1, 0, 11}, {0, 0, 0}, {1, 1, 0}};
    for (const Case& k : cases) {
        ResetShips();
        ClearShipLocators();
        ResetParticles();
        // At 400 the flying drone does not reach the ground in 33 ticks, or it would puff. It is
        // on planet 2 while planet 1 is current, so puffs do not depend on the view.
        const i32 d = Alien(2, 300, k.landed ? 10 : 400, 300, kKindDrone);
        Ships[d].Landed = k.landed;
        Ships[d].Downed = k.downed;
        Ships[d].HitPoints = k.downed ? 2 : 20;
        // Ticks 0 to 32 are 33 in a row and one in three gives a puff, which makes 11. TickCounter
        // is set by hand so that the run starts from a known value.
        for (i32 tick = 0; tick <= 32; ++tick) {
            TickCounter = tick;
            UpdateShips();
        }
        EXPECT_EQ(Count(kParticlePuff), static_cast<size_t>(k.puffs)) << int(k.landed) << int(k.downed);
    }
    // Radius 1 gives no horizontal speed; the puff rises at 10.
    ResetParticles();
    SpawnContaminationPuff(2, 5, 6, 7, 1.0);
    ASSERT_EQ(Particles.size(), 1u);
    EXPECT_EQ(Particles[0].VelX, 0.0);
    EXPECT_EQ(Particles[0].VelZ, 0.0);
    EXPECT_EQ(Particles[0].VelY, 10.0);
    EXPECT_EQ(Particles[0].Life, 350);
    EXPECT_EQ(Particles[0].Gravity, 1);
}

TEST_F(AliensOnPlanet, TractorPullByLevel) {
    struct Case {
        i32 level, planet;
        f64 k; // 0: no pull
    } cases[] = {{1, 1, 2.0}, {2, 1, 1.6}, {3, 1, 1.2}, {5, 1, 2.0}, {0, 1, 0}, {3, 2, 0}};
    // The pull is divided by k, so a smaller k pulls harder: levels 1 to 3 give 2.0, 1.6 and 1.2,
    // while level 5 gets 2.0 like level 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ResetShips();
        ClearShipLocators();
        GameSetup.TractorLevel = c.level;
        Player(300, 50, 300);
        Ships[PlayerShip].Landed = 1;
        const i32 d = Alien(c.planet, 400, 10, 300, kKindDrone);
        Ships[d].Landed = 1;
        UpdateShips(); // the beam comes on and pulls in the same pass
        const TShip& p = Ships[PlayerShip];
        if (c.k == 0) {
            EXPECT_EQ(p.VelX, 0.0);
            EXPECT_EQ(Ships[d].TractorOn, c.level == 0 ? 0 : 1); // on, but pulls only on the shown planet
            continue;
        }
        // The drone is 100 away in x and 40 lower, a distance of 107.7 and inside TractorRange.
        // The pull is the unit vector toward it divided by k: at level 1, VelX is 100 / 107.7 / 2
        // = 0.464 and VelY is -0.186.
        const f64 len = std::hypot(100.0, 40.0);
        EXPECT_NEAR(p.VelX, 100 / len / c.k, 1e-12);
        EXPECT_NEAR(p.VelY, -40 / len / c.k, 1e-12);
        EXPECT_EQ(p.VelZ, 0.0);
        EXPECT_EQ(Ships[d].TractorFrame, 1);
    }
}

TEST_F(AliensOnPlanet, DestroyerHoversThenContaminates) {
    const i32 a = Alien(1, 300, 90, 300, kKindDestroyer);
    kvtest::TestWorld::On(1).Building(20, 20); // its next target
    std::vector<i32> contaminatingFrom;
    int contaminatedOn = -1;
    // HoverTicks of 150 and then ContaminateTicks of 50 put the contamination on tick 200. The
    // loop stops there, so the checks below see the state left by that same tick.
    for (int tick = 1; tick <= 210 && contaminatedOn < 0; ++tick) {
        const u8 was = Ships[a].Contaminating;
        UpdateShips();
        if (Ships[a].Contaminating && !was) contaminatingFrom.push_back(tick);
        if (CellAt(1, 15, 15).Contamination == 5) contaminatedOn = tick;
    }
    EXPECT_EQ(contaminatingFrom, std::vector<i32>{150});
    EXPECT_EQ(contaminatedOn, 200);
    const i32 around[4][2] = {{14, 15}, {16, 15}, {15, 14}, {15, 16}};
    for (const auto& c : around)
        EXPECT_EQ(CellAt(1, c[0], c[1]).Contamination, 2);
    EXPECT_EQ(Ships[a].Contaminating, 0);
    EXPECT_EQ(Ships[a].HoverCounter, 0);
    EXPECT_EQ(Ships[a].TargetCellX, 20);
    EXPECT_EQ(Ships[a].TargetCellZ, 20);
    // Choosing a target reserves its cell, and a reserved cell is passed over by other aliens, as
    // the next test shows.
    EXPECT_EQ(LocationAt(1, 20, 20).Reserved, 1);
}

TEST_F(AliensOnPlanet, DestroyerCruisesToTheNearestFreeTarget) {
    // Another alien holds the nearest building; a burning one is passed over; a tree loses to a
    // building.
    kvtest::TestWorld::On(1).Building(16, 15).Building(15, 18).Building(10, 15).Palm(15, 14);
    CellAt(1, 10, 15).Burning = 1;
    LocationAt(1, 16, 15).Reserved = 1;
    const i32 a = Alien(1, 300, 90, 300, kKindDestroyer);
    // With both counters at their limits the first tick contaminates and chooses, without 200
    // ticks of waiting. The building at (15, 18) is 3 cells off and still wins over the palm only
    // 1 cell away.
    Ships[a].HoverCounter = 150;
    Ships[a].ContaminationCounter = 50;
    UpdateShips(); // contaminates and chooses
    EXPECT_EQ(Ships[a].TargetCellX, 15);
    EXPECT_EQ(Ships[a].TargetCellZ, 18);
    int ticks = 0;
    // Right after the choice TargetDistance may still belong to the old target, so at least one
    // tick has to run before the loop goes by it.
    while (Ships[a].TargetDistance > 6 || ticks == 0) {
        UpdateShips();
        if (++ticks > 2000) break;
    }
    EXPECT_LT(ticks, 2000);
    EXPECT_NEAR(Ships[a].Z, 360.0, 6.0);
    EXPECT_EQ(Ships[a].Y, 90.0);
    EXPECT_NEAR(Ships[a].Yaw, 0.0, 1e-3);
}

TEST_F(AliensOnPlanet, CruiseSpeedEasesToTheWantedSpeed) {
    struct Case {
        i32 kind;
        f64 distance, wanted;
    } cases[] = {{kKindDestroyer, 3.9, 0},
                 {kKindDestroyer, 4, 0},
                 {kKindDestroyer, 27, 7.5},
                 {kKindInfiltrator, 50, 15},
                 {kKindDrone, 500, 15}};
    GameSetup.AlienSpeed = 15;
    GameSetup.DestroyerSpeed = 15;
    for (const Case& k : cases) {
        const i32 a = kvtest::AddShip(1, 0, 0, 0, k.kind);
        Ships[a].TargetDistance = k.distance;
        Ships[a].CruiseSpeed = 2;
        // Each call closes one twentieth of the gap to the wanted speed: from 2 toward 7.5 it
        // gives 2.275, toward 0 it gives 1.9. The wanted speed is 0 at a distance of 4, 15 at 50
        // and half of that at 27, midway between.
        EXPECT_DOUBLE_EQ(UpdateCruiseSpeed(a), 2 + (k.wanted - 2) / 20) << k.distance;
        EXPECT_DOUBLE_EQ(Ships[a].CruiseSpeed, 2 + (k.wanted - 2) / 20);
    }
}

TEST_F(AliensOnPlanet, BurstsAndAimError) {
    Player(300, 20, 300);
    const i32 a = Alien(1, 400, 90, 300, kKindDestroyer);
    std::vector<i32> fired;
    for (int tick = 1; tick <= 40; ++tick) {
        const size_t before = Count(kParticleAlienShot);
        UpdateShips();
        if (Count(kParticleAlienShot) != before) fired.push_back(tick);
    }
    // Two shots on two ticks, then again 15 ticks after the second.
    EXPECT_EQ(fired, (std::vector<i32>{1, 2, 17, 18, 33, 34}));
    EXPECT_EQ(Ships[a].BurstShots, 2);

    // The aim point is off by -5..4 per axis; the shot flies at 25 toward it.
    ResetParticles();
    int seenLow = 0, seenHigh = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // UpdateShips moves the alien and starts a cooldown, so both are set back for each seed.
        // Otherwise a shot might not be due, and the expected direction, worked out from (400, 90,
        // 300), would not fit.
        Ships[a].BurstCooldown = 0;
        Ships[a].X = 400;
        Ships[a].Y = 90;
        Ships[a].Z = 300;
        Ships[a].PlayerDistance = 100;
        Ships[a].VelX = Ships[a].VelY = Ships[a].VelZ = 0;
        SetRandSeed(seed);
        // The offsets are drawn here in the order x, y, z, and the seed is then set again so that
        // UpdateShips meets the same numbers. Another draw ahead of the aim in UpdateShips, or
        // another order of axes, would break the match.
        const i32 ex = Random(10) - 5;
        const i32 ey = Random(10) - 5;
        const i32 ez = Random(10) - 5;
        seenLow += ex == -5;
        seenHigh += ex == 4;
        SetRandSeed(seed);
        ResetParticles();
        UpdateShips();
        ASSERT_EQ(Count(kParticleAlienShot), 1u);
        const TParticle& shot = *std::find_if(Particles.begin(), Particles.end(), [](const TParticle& q) {
            return q.Kind == kParticleAlienShot;
        });
        const f64 ax = 300 + ex - 400.0, ay = 20 + ey - 90.0, az = 300 + ez - 300.0;
        // With no error the vector is (-100, -70, 0) and its length 122.07, so VelX would be 25 *
        // -100 / 122.07 = -20.48.
        const f64 len = std::sqrt(ax * ax + ay * ay + az * az);
        EXPECT_NEAR(shot.VelX, 25 * ax / len, 1e-9);
        EXPECT_NEAR(shot.VelY, 25 * ay / len, 1e-9);
        EXPECT_NEAR(shot.VelZ, 25 * az / len, 1e-9);
    }
    // Both ends of the range, -5 and 4, have to occur among the seeds, or the comparison above
    // would not have covered them.
    EXPECT_GT(seenLow, 0);
    EXPECT_GT(seenHigh, 0);
}

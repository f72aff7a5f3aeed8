// Defence missiles: the launch rules, the climb and homing on a planet, the chase into space, hits,
// misses, failures and burning near a star.
#include <gtest/gtest.h>

#include <cmath>

#include "sim_fixture.h"
#include "render/space_map.h"
#include "simulation/defence_missiles.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"
#include "world/ship_records.h"

using namespace kv;

namespace {

// Compared whole with the queued message, spelling included, so it has to stay letter for letter
// what the game queues.
const std::string kFailed = "Defence missile launched from TERRA failed to hit the taget";
const std::string kHits = "DEFENCE MISSILE HITS THE TARGET";

// Starts each test in state 3, the space map, with no missile in flight. The flight tests arm a
// slot, set its Target and call UpdateDefenceMissiles, then read the result from the slot and from
// the queued messages.
class Missiles : public kvtest::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        kvtest::TestWorld::On(0).Named("TERRA");
        kvtest::TestWorld::On(1).Named("PHECDA");
        GameState = 3;
        // The slots are global and outlive a test; a missile left active by an earlier one would
        // fly along in the next test's ticks.
        for (auto& planet : DefenceMissiles)
            for (TDefenceMissile& m : planet)
                m = {};
    }
    // Returns a reference to the global slot, so a test sees what later ticks change in it. The
    // reset comes first, which drops Homing and other state of an earlier use. A pitch of -pi/2
    // points straight up, and Target -1 means armed but not launched.
    static TDefenceMissile& Arm(i32 planet, i32 slot, f64 x = 100, f64 y = 20, f64 z = 100) {
        TDefenceMissile& m = DefenceMissiles[planet][slot];
        m = {};
        m.Active = 1;
        m.Planet = planet;
        m.X = x;
        m.Y = y;
        m.Z = z;
        m.Pitch = m.WantedPitch = -M_PI / 2;
        m.Target = -1;
        return m;
    }
    // Runs ticks until the slot is spent or the limit; the ticks run.
    static int RunUntilSpent(const TDefenceMissile& m, int limit) {
        // m refers to the live slot, so the loop sees UpdateDefenceMissiles clear Active. The
        // limit keeps a missile that does not end from hanging the test.
        int n = 0;
        while (m.Active != 0 && n < limit) {
            UpdateDefenceMissiles();
            ++n;
        }
        return n;
    }
};

TEST_F(Missiles, LaunchRules) {
    // The two drones are indexes 0 and 1, so alien is 0 and the table's target 2 is the first
    // index past the end.
    const i32 alien = kvtest::AddShip(0, 300, 20, 300, kKindDrone);
    kvtest::AddShip(0, 300, 20, 300, kKindDrone);
    struct Case {
        const char* name;
        i32 planet, target;
        u8 training;
        i32 step;
        std::vector<std::string> messages;
        i32 slot; // given the target, -1 none
    } cases[] = {
        {"alien world", 4, alien, 0, 0, {}, -1},
        {"no target", 0, -1, 0, 0, {}, -1},
        {"target outside the ships", 0, 2, 0, 0, {}, -1},
        {"planet outside the home planets", 5, alien, 0, 0, {}, -1},
        {"launch", 0, alien, 0, 0, {"DEFENCE MISSILE LAUNCHED AT TERRA"}, 1},
        {"training too early", 0, 1, 1, 3, {"Defence missiles are used later on in this training."}, -1},
        {"training, wrong target",
         0,
         0,
         1,
         4,
         {"This is not correct target, check the right target from radar."},
         -1},
        {"training, the first drone", 0, 1, 1, 4, {"DEFENCE MISSILE LAUNCHED AT TERRA"}, 1},
    };
    for (const Case& k : cases) {
        ResetMessageTicker();
        // Disarming after Arm leaves Target at -1, so slot 0 looks unlaunched and differs in
        // Active alone. The launch has to pass over it and take slot 1.
        Arm(0, 0).Active = 0; // slot 0 disarmed
        Arm(0, 1);
        Arm(0, 2);
        GameSetup.Training = k.training;
        TrainingStep = k.step;
        LaunchDefenceMissile(k.planet, k.target);
        EXPECT_EQ(Queued(), k.messages) << k.name;
        for (i32 slot = 0; slot < 3; ++slot)
            EXPECT_EQ(DefenceMissiles[0][slot].Target, slot == k.slot ? k.target : -1) << k.name;
    }
    // Both armed slots launched: a third launch does nothing and says nothing.
    GameSetup.Training = 0;
    // The last case left its target in slot 1, so this launch takes slot 2. The ticker is emptied
    // after it so that the queue shows the third launch alone.
    LaunchDefenceMissile(0, alien);
    ResetMessageTicker();
    LaunchDefenceMissile(0, alien);
    EXPECT_EQ(DefenceMissiles[0][2].Target, alien);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(Missiles, ClimbsThenHomesAndHits) {
    const i32 alien = kvtest::AddShip(0, 500, 30, 100, kKindDestroyer);
    TDefenceMissile& m = Arm(0, 0);
    m.Target = alien;
    UpdateDefenceMissiles();
    EXPECT_NEAR(m.Y, 23, 0.01) << "nearly straight up at 3 per tick at first";
    EXPECT_GT(m.X, 100.0) << "turning toward the point 550 above the target";
    // It climbs toward 550 above the target, homing once above 500.
    int ticks = 0;
    while (m.Homing == 0 && ticks < 1000) {
        UpdateDefenceMissiles();
        ++ticks;
    }
    // The margin of 3 is one tick's travel: the tick that sets Homing may already have moved the
    // missile down again.
    EXPECT_GT(m.Y, 500 - 3);
    EXPECT_LT(ticks, 1000);
    RunUntilSpent(m, 2000);
    EXPECT_EQ(m.Active, 0);
    EXPECT_EQ(Queued(), (std::vector<std::string>{kHits}));
    EXPECT_LT(m.TargetDistance, 50);
}

TEST_F(Missiles, PassingHighOverTheTargetTurnsBack) {
    const i32 alien = kvtest::AddShip(0, 400, 30, 100, kKindDestroyer);
    // Homing, level toward +X, 15 above the target and 5 short of it.
    TDefenceMissile& m = Arm(0, 0, 395, 45, 100);
    m.Homing = 1;
    m.Pitch = 0;
    m.Yaw = M_PI / 2;
    m.Target = alien;
    UpdateDefenceMissiles();
    // TargetDistance is the level distance and ignores height: 400 - 395 = 5, while 15 of height
    // would make it about 15.8. It is taken before the tick's move, which would have changed the
    // 5.
    EXPECT_NEAR(m.TargetDistance, 5, 1e-9);
    EXPECT_EQ(m.Active, 1) << "10 or more above is no hit";
    f64 farthest = m.X;
    for (int n = 0; m.Active != 0 && n < 500; ++n) {
        UpdateDefenceMissiles();
        farthest = std::max(farthest, m.X);
    }
    EXPECT_GT(farthest, 400.0) << "it flew past the target";
    EXPECT_EQ(m.Active, 0);
    EXPECT_EQ(Queued(), (std::vector<std::string>{kHits}));
}

TEST_F(Missiles, AWreckIsAMiss) {
    const i32 alien = kvtest::AddShip(0, 100, 30, 100, kKindDrone);
    // The wreck keeps its index, so the target is still a valid ship and the miss has to come from
    // this flag.
    Ships[alien].Destroyed = 1;
    TDefenceMissile& m = Arm(0, 0, 110, 600, 100);
    m.Homing = 1;
    m.Target = alien;
    RunUntilSpent(m, 1000);
    EXPECT_EQ(m.Active, 0);
    EXPECT_EQ(Queued(), (std::vector<std::string>{kFailed}));
}

TEST_F(Missiles, FollowsItsTargetIntoSpace) {
    PlanetAt(0).OrbitX = 400; // 400 from the home star
    f64 px, pz;
    GetPlanetSpacePosition(0, px, pz);
    const i32 alien = kvtest::AddShip(-1, 0, 0, 0, kKindDrone);
    Ships[alien].SpaceX = px;
    Ships[alien].SpaceY = pz + 300;
    // From 494, two ticks at 3 reach exactly 500. Leaving the planet takes a third tick, as the
    // height reached is acted on in the tick after.
    TDefenceMissile& m = Arm(0, 0, 100, 494, 100);
    m.Target = alien;
    UpdateDefenceMissiles();
    UpdateDefenceMissiles();
    EXPECT_EQ(m.Planet, 0) << "still climbing below 500";
    EXPECT_EQ(m.Y, 500.0);
    UpdateDefenceMissiles();
    EXPECT_EQ(m.Planet, -1) << "left at 500";
    const int ticks = RunUntilSpent(m, 1000);
    EXPECT_EQ(m.Active, 0);
    EXPECT_LT(m.TargetDistance, 50);
    // The 250 is the starting 300 less the 50 within which a hit counts; 250 / 3 is about 83 ticks
    // on a straight line.
    EXPECT_GT(ticks, 80); // 250 map units at 3 per tick, turning on the way
    EXPECT_EQ(Queued(), (std::vector<std::string>{kHits}));
}

TEST_F(Missiles, InSpaceFailuresAndStars) {
    // One tick has to decide each case. A target that is on a planet or destroyed ends the missile
    // with the failure text, even at 20 units. Burning is silent, and a hit comes before it: 170
    // from the home star with the target 200 out leaves a gap of 30, under 50, so the missile
    // hits.
    struct Case {
        const char* name;
        f64 x, y;             // the missile on the space map
        f64 targetX, targetY; // the target
        i32 targetPlanet;
        u8 destroyed;
        std::vector<std::string> messages;
    } cases[] = {
        {"the target landed", 600, 600, 700, 600, 2, 0, {kFailed}},
        {"burnt near the home star", 1200 + 170, 1200, 300, 300, -1, 0, {}},
        {"burnt near the alien star", 4000, 2200 - 179, 300, 300, -1, 0, {}},
        {"burnt, yet close enough to hit", 1200 + 170, 1200, 1200 + 200, 1200, -1, 0, {kHits}},
        {"the target already destroyed", 600, 600, 620, 600, -1, 1, {kFailed}},
    };
    for (const Case& k : cases) {
        ResetShips();
        ResetMessageTicker();
        const i32 alien = kvtest::AddShip(k.targetPlanet, 100, 20, 100, kKindDrone);
        Ships[alien].SpaceX = k.targetX;
        Ships[alien].SpaceY = k.targetY;
        Ships[alien].Destroyed = k.destroyed;
        TDefenceMissile& m = Arm(0, 0);
        m.Planet = -1;
        m.SpaceX = k.x;
        m.SpaceY = k.y;
        m.Target = alien;
        UpdateDefenceMissiles();
        EXPECT_EQ(m.Active, 0) << k.name;
        EXPECT_EQ(Queued(), k.messages) << k.name;
    }
}

TEST_F(Missiles, DisarmedAndStaleSlotsStay) {
    const i32 alien = kvtest::AddShip(0, 500, 30, 100, kKindDrone);
    TDefenceMissile& disarmed = Arm(0, 0, 100, 200, 100);
    disarmed.Target = alien;
    disarmed.Active = 0; // full contamination disarmed it in flight
    TDefenceMissile& stale = Arm(1, 0, 100, 200, 100);
    // The list holds one ship, so 7 is past its end and must not be used to read Ships. The slot
    // is freed without a move or a message.
    stale.Target = 7; // left from a game with more ships
    UpdateDefenceMissiles();
    EXPECT_EQ(disarmed.Y, 200.0);
    EXPECT_EQ(stale.Y, 200.0);
    EXPECT_EQ(stale.Active, 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(Missiles, TrailsInThePlanetView) {
    const i32 alien = kvtest::AddShip(0, 500, 30, 100, kKindDrone);
    TDefenceMissile& m = Arm(0, 0);
    m.Target = alien;
    UpdateDefenceMissiles();
    EXPECT_TRUE(Particles.empty()) << "none on the space map";
    GameState = 2;
    UpdateDefenceMissiles();
    // ASSERT stops the test on an empty list, where Particles[0] would be out of range. The
    // reference p could dangle once a particle is added, so its reads come before the next update.
    ASSERT_EQ(Particles.size(), 1u);
    const TParticle& p = Particles[0];
    EXPECT_EQ(p.Kind, kParticleSpark);
    EXPECT_EQ(p.Gravity, 1);
    EXPECT_EQ(p.Life, 20);
    // Blown back along the engine axis from where the missile was before its move.
    EXPECT_NEAR(p.VelY, m.VelY + 5 * std::sin(m.WantedPitch), 0.5);
    EXPECT_LT(p.VelY, 0.0);
    EXPECT_EQ(p.Y, m.Y - m.VelY);
    CurrentPlanet = 1;
    UpdateDefenceMissiles();
    EXPECT_EQ(Particles.size(), 1u) << "only on the shown planet";
}

} // namespace

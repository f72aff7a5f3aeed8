// The particle pass: motion and ageing, landing and removal, puffs, splashes, fire, freezing,
// drawing and thinning, and the order of visits.
#include <gtest/gtest.h>

#include <cmath>

#include "render/planet_ships.h"
#include "sim_fixture.h"
#include "simulation/particles.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"

using namespace kv;

namespace {

// Adds nothing to SimTest; it only gives the tests below a suite name of their own. Some of them
// call SetUp() again inside a loop, so the fixture's set-up must stay fit to run more than once in
// a test.
class Particle : public kvtest::SimTest {};

// A pass adds a tenth of the velocity to the position: X 100 + 10/10 = 101, Y 50 + 2/10 = 50.2, Z
// 100 - 10/10 = 99. Only then does gravity take 0.2 from VelY, so the move still uses the old 2.
// The second spark, made without gravity, keeps VelY at 0.
TEST_F(Particle, MovesAgesAndFalls) {
    SpawnParticle(0, kParticleSpark, true, 100, 50, 100, 10, 2, -10, 3);
    SpawnParticle(0, kParticleSpark, false, 200, 50, 200, 0, 0, 0, 3);
    UpdateParticles();
    ASSERT_EQ(Particles.size(), 2u);
    // The reference is read only before the next pass. The later passes remove particles, after
    // which it must not be used.
    const TParticle& p = Particles[0];
    EXPECT_DOUBLE_EQ(p.X, 101);
    EXPECT_DOUBLE_EQ(p.Y, 50.2);
    EXPECT_DOUBLE_EQ(p.Z, 99);
    EXPECT_DOUBLE_EQ(p.VelY, 1.8); // gravity after the move
    EXPECT_EQ(p.Life, 2);
    EXPECT_EQ(Particles[1].VelY, 0.0);
    UpdateParticles();
    UpdateParticles(); // life 0 at the end of its pass
    EXPECT_TRUE(Particles.empty());
}

// A cell is 20 wide and starts 10 before its centre, so the cell number is (X + 10) / 20 cut to a
// whole number. 589 gives 599 / 20 = 29.95, cell 29, while 590.1 gives 30.005, cell 30, which is
// off the planet. On the low side the sign has to be tested before the cut, since -0.1 / 20 would
// also become cell 0.
TEST_F(Particle, LandingAndLeavingThePlanetRemove) {
    struct Case {
        f64 x, y, z;
        bool kept;
    } cases[] = {
        {100, 10.05, 100, true}, // above the low corner after the move
        {100, 9.95, 100, false}, // below it
        {-9.9, 50, 100, true},   // cell 0
        {-10.1, 50, 100, false}, // X + 10 < 0, though its cell truncates to 0
        {-25, 50, 100, false},   {100, 50, -10.1, false}, {589, 50, 100, true}, // cell 29 of a 30-cell planet
        {590.1, 50, 100, false},                                                // cell 30
        {100, 50, 590.1, false},
    };
    for (const Case& k : cases) {
        ResetParticles();
        // With no velocity and no gravity the spark is judged exactly where it was placed, and a
        // life of 40 rules out age as the reason for its removal.
        SpawnParticle(0, kParticleSpark, false, k.x, k.y, k.z, 0, 0, 0, 40);
        UpdateParticles();
        EXPECT_EQ(Particles.size(), k.kept ? 1u : 0u) << k.x << " " << k.y << " " << k.z;
    }
}

// With PuffsPerStep at 0 each landing raises the cell by one until it stays at 5. With 2, two
// landings pass without effect and the third raises it, so six landings reach only level 2.
TEST_F(Particle, PuffsContaminateEveryStepPlusOneLanding) {
    for (i32 perStep : {0, 2}) {
        // Laying the planet anew clears the contamination; otherwise the second round would start
        // from the 5 left by the first.
        kvtest::MakeFlatPlanet(1, 30);
        GameSetup.PuffsPerStep = perStep;
        GameSetup.ContaminationStep = 1;
        std::vector<i32> levels;
        for (int n = 0; n < 6; ++n) {
            // Y 9 is already under the ground at 10, so the puff lands in its first pass. X and Z
            // 100 fall in cell 5, as 110 / 20 = 5.5.
            SpawnParticle(1, kParticlePuff, true, 100, 9, 100, 0, 0, 0, 350);
            UpdateParticles();
            levels.push_back(CellAt(1, 5, 5).Contamination);
        }
        if (perStep == 0)
            EXPECT_EQ(levels, (std::vector<i32>{1, 2, 3, 4, 5, 5}));
        else
            EXPECT_EQ(levels, (std::vector<i32>{0, 0, 1, 1, 1, 2}));
        EXPECT_TRUE(Particles.empty());
    }
}

TEST_F(Particle, WaterSplashesThreeTimesButNotFromASplash) {
    kvtest::TestWorld::On(0).Water(5, 5);
    SpawnParticle(0, kParticleSpark, false, 100, 9, 100, 0, 0, 0, 40);
    UpdateParticles();
    ASSERT_EQ(Particles.size(), 3u); // the lander gone, its splashes waiting for the next pass
    // A full life of 40 and a Y of exactly 12 show that the splashes were not moved in the pass
    // that made them.
    for (const TParticle& p : Particles) {
        EXPECT_EQ(p.Kind, kParticleSplash);
        EXPECT_EQ(p.Y, 12.0);
        EXPECT_EQ(p.VelY, 3.0);
        EXPECT_EQ(p.Life, 40);
        EXPECT_EQ(p.Gravity, 1);
        EXPECT_LT(std::fabs(p.VelX), 1.0);
    }
    // The upward speed of 3 lifts a splash only to 9.3 in the next pass, still low enough to land.
    // It must vanish without making new splashes, or water would feed them for ever.
    for (TParticle& p : Particles)
        p.Y = 9;
    UpdateParticles();
    EXPECT_TRUE(Particles.empty());

    // Only on the shown planet in the planet view.
    GameState = 3;
    // In this view the spark still lands and is removed, but nothing takes its place.
    SpawnParticle(0, kParticleSpark, false, 100, 9, 100, 0, 0, 0, 40);
    UpdateParticles();
    EXPECT_TRUE(Particles.empty());
}

// The height limit over the object depends on what stands in the cell: for a building it lies
// between 6.9 and 8, for a radar 9.9 still lights and 10 does not.
TEST_F(Particle, PlayerShotsSetFireLowOverObjects) {
    struct Case {
        const char* object;
        f64 above; // over the object height after the move
        bool lit;
    } cases[] = {
        {"building", 6.9, true}, {"building", 8, false}, {"spruce", 8, true},  {"spruce", 10.1, false},
        {"palm", 9.9, true},     {"radar", 9.9, true},   {"radar", 10, false},
    };
    for (const Case& k : cases) {
        SetUp();
        kvtest::TestWorld w = kvtest::TestWorld::On(0);
        const std::string o = k.object;
        if (o == "building") w.Building(5, 5);
        if (o == "spruce") w.Spruce(5, 5);
        if (o == "palm") w.Palm(5, 5);
        if (o == "radar") w.Cell(5, 5).RadarIndex = 3;
        // Set after the object is placed, so each case measures from 20 whatever height the
        // helpers gave the cell. A building case with 6.9 puts the shot at 26.9.
        w.Cell(5, 5).ObjectHeight = 20;
        SpawnParticle(0, kParticlePlayerShot, false, 100, 20 + k.above, 100, 0, 0, 0, 100);
        UpdateParticles();
        EXPECT_EQ(CellAt(0, 5, 5).Burning, k.lit ? 1 : 0) << k.object << " " << k.above;
        EXPECT_EQ(CountKind(kParticleSpark), k.lit ? 50 : 0) << k.object;
        EXPECT_EQ(CountKind(kParticlePlayerShot), 1) << "the shot flies on";
        if (k.lit) {
            // Sparks are appended behind the shot, so the last particle is one of them. Their Y is
            // the object height plus 5, 20 + 5 = 25, and does not follow the height of the shot.
            const TParticle& spark = Particles.back();
            EXPECT_EQ(spark.X, 100.0);
            EXPECT_EQ(spark.Y, 25.0);
        }
    }
    // A burning cell is not lit again; other planets and views light nothing.
    SetUp();
    kvtest::TestWorld::On(0).Spruce(5, 5).Cell(5, 5).Burning = 1;
    SpawnParticle(0, kParticlePlayerShot, false, 100, 15, 100, 0, 0, 0, 100);
    UpdateParticles();
    EXPECT_EQ(CountKind(kParticleSpark), 0);
    GameState = 3;
    // No new shot is made here. The one from the pass before is used again, and with the fire put
    // out only the view is left to keep the cell from burning.
    CellAt(0, 5, 5).Burning = 0;
    UpdateParticles();
    EXPECT_EQ(CellAt(0, 5, 5).Burning, 0);
}

TEST_F(Particle, FreezesWithAWindowOrVictoryAndStopsAfterDefeat) {
    struct Case {
        const char* what;
        // Whether the first spark moves and ages, whether both are drawn, and whether the landing
        // check still removes the second one.
        bool moves, drawn, ground;
    } cases[] = {{"none", true, true, true},
                 {"window", false, true, true},
                 {"victory", false, true, true},
                 {"defeat", false, false, false}};
    for (const Case& k : cases) {
        SetUp();
        const std::string w = k.what;
        if (w == "window") OpenWindow();
        if (w == "victory") GameEndState.Victory = 1;
        if (w == "defeat") GameEndState.Defeat = 1;
        SpawnParticle(0, kParticleSpark, false, 100, 50, 100, 10, 0, 0, 40);
        SpawnParticle(0, kParticleSpark, false, 200, 5, 200, 0, 0, 0, 40); // already below ground
        UpdateParticles();
        ASSERT_FALSE(Particles.empty()) << w;
        EXPECT_EQ(Particles[0].X, k.moves ? 101.0 : 100.0) << w;
        EXPECT_EQ(Particles[0].Life, k.moves ? 39 : 40) << w;
        EXPECT_EQ(Particles.size(), k.ground ? 1u : 2u) << w;
        // Both sparks count as drawn even where the second is removed in the same pass, so drawing
        // has to come before the landing check.
        EXPECT_EQ(DrawnCount(15), k.drawn ? 2 : 0) << w;
    }
}

TEST_F(Particle, DrawsByKindThinnedBySerial) {
    Settings.ParticleLevel = 0;
    // The kinds take turns, and as 3 and 10 share no factor, ten rounds give each kind every
    // serial from 0 to 9 once. Each entry of zeros therefore ends up as 1.
    for (i32 n = 0; n < 10; ++n)
        for (i32 kind : {kParticleSpark, kParticleSplash, kParticlePuff})
            SpawnParticle(0, kind, false, 100, 50, 100, 0, 0, 0, 40);
    SpawnParticle(0, kParticlePlayerShot, false, 100, 50, 100, 0, 0, 0, 40);
    SpawnParticle(0, kParticleAlienShot, false, 100, 50, 100, 0, 0, 0, 40);
    // Serials run 0..9 in order of making: three of the 30 sparks, splashes and puffs have 0.
    i32 zeros[5] = {};
    for (const TParticle& p : Particles)
        if (p.Serial == 0) ++zeros[p.Kind];
    UpdateParticles();
    EXPECT_EQ(DrawnCount(15), zeros[1]);
    EXPECT_EQ(DrawnCount(16), zeros[2]);
    EXPECT_EQ(DrawnCount(44), zeros[3]);
    // The two shots were made one after the other, so they cannot both have serial 0. That both
    // are drawn at level 0 shows that shots are not thinned.
    EXPECT_EQ(DrawnCount(5), 1);
    EXPECT_EQ(DrawnCount(67), 1);

    // Without DrawParticles only puffs and shots; far from the camera only in the first pass.
    device.Clear();
    Settings.ParticleLevel = 3;
    Settings.DrawParticles = 0;
    UpdateParticles();
    EXPECT_EQ(DrawnCount(15) + DrawnCount(16), 0);
    EXPECT_EQ(DrawnCount(44), 10);
    // A fresh shot is needed because a particle far from the camera is drawn only in its first
    // pass. Two passes follow, and the count must stay at one.
    ResetParticles();
    Camera.EyeX = 1000;
    SpawnParticle(0, kParticlePlayerShot, false, 100, 50, 100, 0, 0, 0, 40);
    device.Clear();
    UpdateParticles();
    UpdateParticles();
    EXPECT_EQ(DrawnCount(5), 1);
    // Nothing of another planet or view.
    device.Clear();
    GameState = 3;
    // The camera comes back near the particle, so that distance cannot be the reason why nothing
    // is drawn.
    Camera.EyeX = 0;
    UpdateParticles();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(Particle, FacesTheCamera) {
    Camera.EyeX = 100;
    Camera.EyeY = 50;
    Camera.EyeZ = 200;
    SpawnParticle(0, kParticleSpark, false, 100, 50, 100, 0, 0, 0, 40);
    // The camera is 100 away along +Z at the same height, which gives yaw 0 and a level pitch,
    // written here as a full turn. An index past the end of the list throws instead of reading it.
    FaceParticleToCamera(0);
    EXPECT_DOUBLE_EQ(Particles[0].Yaw, 0.0);
    EXPECT_DOUBLE_EQ(Particles[0].Pitch, 2 * M_PI); // level
    EXPECT_THROW(FaceParticleToCamera(1), GameError);
}

TEST_F(Particle, RemovalKeepsTheOrderOfTheOthers) {
    // X serves as a name tag. Number 2 starts at 9.5, under the ground, and goes; 100, 101, 103
    // and 104 must close up in that order, so a removal that swapped in the last particle would
    // fail.
    for (i32 n = 0; n < 5; ++n)
        SpawnParticle(0, kParticleSpark, false, 100 + n, n == 2 ? 9.5 : 50, 100, 0, 0, 0, 40);
    UpdateParticles();
    ASSERT_EQ(Particles.size(), 4u);
    EXPECT_EQ(Particles[0].X, 100.0);
    EXPECT_EQ(Particles[2].X, 103.0);
    EXPECT_EQ(Particles[3].X, 104.0);
}

} // namespace

namespace {

TEST_F(Particle, ExhaustBlowsBackFromTheEngineButNotAfterTheVictory) {
    const i32 craft = kvtest::AddShip(0, 100, 50, 100);
    Ships[craft].WantedPitch = -M_PI / 2; // level: the engine pushes straight up
    Ships[craft].VelX = 2;
    EmitShipExhaust(craft);
    ASSERT_EQ(Particles.size(), 1u);
    const TParticle& p = Particles[0];
    EXPECT_EQ(p.Kind, kParticleSpark);
    EXPECT_EQ(p.Gravity, 1);
    EXPECT_EQ(p.Life, 20);
    EXPECT_NEAR(p.VelY, -5, 0.5);
    // The spark keeps the ship's own sideways speed of 2 on top of the push of about 5 against the
    // thrust.
    EXPECT_NEAR(p.VelX, 2, 0.5);
    GameEndState.Victory = 1;
    EmitShipExhaust(craft);
    EXPECT_EQ(Particles.size(), 1u);
}

} // namespace

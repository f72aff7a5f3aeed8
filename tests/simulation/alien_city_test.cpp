// The alien city frame by frame: energy balls, smoke, the rise and sinking of the mother alien, her
// eyes, the salvos, and the repel of ships near the centre.
#include <gtest/gtest.h>

#include <cmath>

#include "sim_fixture.h"
#include "simulation/alien_city.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"
#include "world/ship_records.h"

using namespace kv;

namespace {

class City : public kvtest::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        CurrentPlanet = 4;
        GameSetup.SalvoReload = 30;
        GameSetup.CityTimer = 150;
        TAlienCity& c = AlienCity;
        c.X = 300;
        c.Y = 10;
        c.Z = 300;
        c.ShieldUp = 1;
        c.Rise = -120;
        c.SalvoPattern = -1;
        for (i32 k = 0; k < 4; ++k)
            c.PowerUnitHP[k] = -1;
        PlayerShip = kvtest::AddPlacedShip(4, 300, 10, 500);
    }
    static void Fall() {
        AlienCity.ShieldUp = 0;
        AlienCity.CityDestroyed = 1;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            UpdateAlienCity();
    }
};

TEST_F(City, EnergyBallsFlyToTheCityAndStartAgain) {
    TAlienCity& c = AlienCity;
    // Unit 0 stands 50 from the centre, unit 1 far out.
    c.PowerUnitHP[0] = c.PowerUnitHP[1] = 5;
    c.PowerUnitX[0] = 350;
    c.PowerUnitZ[0] = 300;
    c.PowerUnitX[1] = 300;
    c.PowerUnitZ[1] = 0;
    c.PowerUnitY[0] = c.PowerUnitY[1] = 55;
    Frames(1); // both start at their units
    EXPECT_EQ(c.EffectOn[0], 1);
    EXPECT_EQ(c.EffectZ[1], 0.0);
    Frames(1);
    EXPECT_EQ(c.EffectX[0], 350.0) << "within 100 of the centre: back at the unit every frame";
    EXPECT_EQ(c.EffectOn[0], 1);
    EXPECT_NEAR(c.EffectZ[1], 25 * 300 / std::sqrt(300.0 * 300 + 15 * 15),
                1e-9); // toward 60 above the centre
    // With a window open the balls stand still.
    OpenWindow();
    const f64 z = c.EffectZ[1];
    Frames(3);
    EXPECT_EQ(c.EffectZ[1], z);
}

TEST_F(City, DestroyedUnitsSmokeOnEveryThirdTick) {
    struct Case {
        i32 terrainLevel, tick;
        bool window;
        int smoke;
    } cases[] = {{1, 3, false, 1}, {2, 0, false, 1}, {0, 3, false, 0}, {2, 4, false, 0}, {2, 3, true, 0}};
    for (const Case& k : cases) {
        ResetParticles();
        ClearGUI();
        Settings.TerrainLevel = k.terrainLevel;
        TickCounter = k.tick;
        if (k.window) OpenWindow();
        AlienCity.PowerUnitHP[0] = -1;
        AlienCity.PowerUnitHP[1] = AlienCity.PowerUnitHP[2] = AlienCity.PowerUnitHP[3] = 0;
        Frames(1);
        EXPECT_EQ(CountKind(kParticleSpark), k.smoke) << k.terrainLevel << " " << k.tick << " " << k.window;
    }
}

TEST_F(City, DrawsWhatStandsNearTheCraft) {
    AlienCity.PowerUnitHP[0] = 5;
    AlienCity.PowerUnitX[0] = 300;
    AlienCity.PowerUnitZ[0] = 400;
    AlienCity.ShieldFlash = 2;
    Frames(1);
    for (int model : {68, 72, 75})
        EXPECT_EQ(DrawnCount(model), 1) << model;
    EXPECT_EQ(DrawnCount(76) + DrawnCount(77) + DrawnCount(78), 0) << "the ball is not yet under way";
    EXPECT_EQ(AlienCity.ShieldFlash, 1);
    EXPECT_EQ(AlienCityFrame, 1);
    // 600 or more away (horizontally) nothing is drawn, yet the frame and the flash count on.
    device.Clear();
    Ships[PlayerShip].Z = 1100;
    Ships[PlayerShip].Y = 0;
    Frames(1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(AlienCity.ShieldFlash, 0);
    EXPECT_EQ(AlienCityFrame, 2);
}

TEST_F(City, TheMotherAlienRisesAndSinks) {
    Fall();
    Frames(100);
    OpenWindow();
    Frames(20); // a window stops the rise
    EXPECT_EQ(AlienCity.Rise, -20);
    ClearGUI();
    Frames(50);
    EXPECT_EQ(AlienCity.Rise, 30);
    EXPECT_EQ(AlienCity.SalvoPattern, -1);

    // After the victory she sinks on even ticks only, also behind a window, down to -10, and the
    // eye cooldowns stop.
    AlienCity.VictoryReached = 1;
    AlienCity.EyeCooldown[0] = 7;
    OpenWindow();
    for (i32 tick = 0; tick < 100; ++tick) {
        TickCounter = tick % 33;
        const i32 before = AlienCity.Rise;
        Frames(1);
        if (before > -10) {
            EXPECT_EQ(AlienCity.Rise, before - (TickCounter % 2 == 0 ? 1 : 0));
        }
    }
    EXPECT_EQ(AlienCity.Rise, -10);
    EXPECT_EQ(AlienCity.EyeCooldown[0], 7);
}

TEST_F(City, EyesLookAtTheCraft) {
    Fall();
    AlienCity.EyeCooldown[1] = 2;
    Frames(1);
    // The craft straight ahead along +Z and level: F = +Z, S = +X, U = +Y.
    const TAlienCity& c = AlienCity;
    EXPECT_NEAR(c.LeftEye.X, 300 - 28, 1e-9);
    EXPECT_NEAR(c.LeftEye.Y, 10 + 25, 1e-9);
    EXPECT_NEAR(c.LeftEye.Z, 300 + 68, 1e-9);
    EXPECT_NEAR(c.RightEye.X, 300 + 28, 1e-9);
    EXPECT_NEAR(c.RightEye.Z, 300 + 68, 1e-9);
    EXPECT_EQ(c.EyeCooldown[1], 1);
    for (int model : {41, 42, 43})
        EXPECT_EQ(DrawnCount(model), 1) << model;
}

TEST_F(City, SalvosFireOnTheirReload) {
    Fall();
    AlienCity.Rise = 30;
    struct Case {
        i32 pattern;
        int salvos, shotsPerSalvo;
    } cases[] = {{2, 11, 11}, {0, 11, 11}, {4, 6, 22}, {6, 6, 44}};
    for (const Case& k : cases) {
        ResetParticles();
        StartSalvoPattern(k.pattern);
        std::vector<int> frames;
        for (int frame = 1; AlienCity.SalvoPattern != -1 && frame < 1000; ++frame) {
            if (frame % 7 == 0) { // window frames do not count
                OpenWindow();
                Frames(1);
                ClearGUI();
            }
            const std::size_t before = Particles.size();
            Frames(1);
            if (Particles.size() == before) continue;
            frames.push_back(frame);
            EXPECT_EQ(Particles.size() - before, std::size_t(k.shotsPerSalvo)) << k.pattern;
        }
        ASSERT_EQ(frames.size(), std::size_t(k.salvos)) << k.pattern;
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i], 30 * int(i + 1)) << k.pattern;
        for (const TParticle& p : Particles) {
            EXPECT_EQ(p.Kind, kParticleAlienShot);
            EXPECT_EQ(p.Y, 60.0);
            EXPECT_EQ(p.Life, 100);
            EXPECT_NEAR(std::sqrt(p.VelX * p.VelX + p.VelY * p.VelY + p.VelZ * p.VelZ), 25, 1e-9);
        }
    }
}

TEST_F(City, SalvoStepsAimAtTheCraft) {
    // Pattern 6 at its middle step: four fans, all centred on the point 25 below the craft.
    FireSalvoPattern(6, 5);
    ASSERT_EQ(Particles.size(), 44u);
    const f64 dx = 0, dy = (10 - 25) - (10 + 25), dz = 200;
    const f64 len = std::sqrt(dx * dx + dy * dy + dz * dz);
    for (i32 salvo = 0; salvo < 4; ++salvo) {
        const TParticle& middle = Particles[salvo * 11 + 5];
        EXPECT_NEAR(middle.VelX, 25 * dx / len, 1e-9);
        EXPECT_NEAR(middle.VelY, 25 * dy / len, 1e-9);
        EXPECT_NEAR(middle.VelZ, 25 * dz / len, 1e-9);
    }
    FireSalvoPattern(7, 5);
    EXPECT_EQ(Particles.size(), 44u);
}

TEST_F(City, RepelsShipsWithin150) {
    struct Case {
        f64 distance;
        bool fallen, repelled;
        i32 flash;
    } cases[] = {{149, false, true, 10}, {150, false, false, 0}, {149, true, true, 0}};
    for (const Case& k : cases) {
        AlienCity.ShieldFlash = 0;
        AlienCity.CityDestroyed = k.fallen;
        // Along the diagonal up and toward -X from the centre.
        const f64 d = k.distance / std::sqrt(2.0);
        const i32 s = kvtest::AddShip(4, 300 - d, 10 + d, 300);
        Ships[s].Speed = 7;
        Ships[s].VelX = 1;
        RepelFromAlienCity(s);
        EXPECT_EQ(AlienCity.ShieldFlash, k.flash) << k.distance;
        if (k.repelled) {
            EXPECT_NEAR(Ships[s].VelX, -7 / std::sqrt(2.0), 1e-9);
            EXPECT_NEAR(Ships[s].VelY, 7 / std::sqrt(2.0), 1e-9);
            EXPECT_NEAR(Ships[s].VelZ, 0, 1e-9);
        } else {
            EXPECT_EQ(Ships[s].VelX, 1.0);
        }
    }
}

} // namespace

// Ships in the planet view through the recording device, and the exhaust and trail particles.
#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "render/planet_ships.h"
#include "render_fixture.h"
#include "world/main_state.h"
#include "world/particle_records.h"

namespace {

using Kind = plat::RecordingDevice3D::Kind;

// Every test starts on planet 1 in game state 2. The recorder is a member, so it is installed
// before SetUp loads the graphics and is still there when its own destructor frees them.
class PlanetShips : public ::testing::Test {
  protected:
    // UseBuiltGame resets the world and sets GameState to 1, so the planet and the state are
    // chosen after it.
    void SetUp() override {
        kvtest::UseBuiltGame();
        kvtest::MakeTestPictures(8);
        kv::LoadGraphics3D();
        kvtest::MakeFlatWorld(30);
        kv::CurrentPlanet = 1;
        kv::GameState = 2;
    }
    // Model number and placement of every model drawn.
    std::vector<const plat::RecordingDevice3D::Call*> Drawn() const {
        // The pointers refer to the recorder's own call list, so they are of no use once a test
        // clears it.
        std::vector<const plat::RecordingDevice3D::Call*> out;
        for (const auto& c : rec.device.calls)
            if (c.kind == Kind::Model) out.push_back(&c);
        return out;
    }
    std::vector<int> Models() const {
        std::vector<int> out;
        for (const auto* c : Drawn())
            out.push_back(int(c->a));
        return out;
    }
    // All ships stand at the same spot (100, 50, 200), pitched -pi/2, so a test varies only the
    // kind, camera distance and planet. The index is returned, since a reference could go stale
    // when a further ship is added.
    int Ship(int kind, double distance, int planet = 1) {
        const int i = kvtest::AddShip(planet, 100, 50, 200, kind);
        kv::Ships[size_t(i)].CameraDistance = distance;
        kv::Ships[size_t(i)].WantedPitch = -M_PI / 2;
        return i;
    }
    kvtest::RecorderScope rec;
};

TEST_F(PlanetShips, OnlyShipsOfTheShownPlanetWithinSixHundredAreDrawn) {
    Ship(kv::kKindDrone, 599.9);
    Ship(kv::kKindDestroyer, 600.0);
    Ship(kv::kKindInfiltrator, 10, 2);
    const int gone = Ship(kv::kKindCraft, 10);
    kv::Ships[size_t(gone)].Destroyed = 1;
    Ship(kv::kKindInfiltrator, 0);
    rec.device.Clear();
    kv::DrawShipsOnPlanet();
    const std::vector<int> m = Models();
    // The drone at 599.9 is drawn and the destroyer at exactly 600 is not, so the limit itself is
    // outside. Two infiltrators exist, and a count of one for model 65 shows that the one on
    // planet 2 was left out.
    EXPECT_EQ(std::count(m.begin(), m.end(), 53), 1);
    EXPECT_EQ(std::count(m.begin(), m.end(), 57), 0);
    EXPECT_EQ(std::count(m.begin(), m.end(), 65), 1);
    EXPECT_EQ(std::count(m.begin(), m.end(), 0), 0);
}

TEST_F(PlanetShips, ShipsTurnToTheirWantedAngles) {
    const int i = Ship(kv::kKindCraft, 10);
    kv::TShip& s = kv::Ships[size_t(i)];
    s.WantedPitch = -1.2, s.WantedYaw = 0.7, s.WantedRoll = 0.1;
    // The current angles start far from the wanted ones, so a drawing that used them as they are
    // would fail the matrix comparison.
    s.Pitch = 0.5, s.Yaw = -2, s.Roll = 1;
    rec.device.Clear();
    kv::DrawShipsOnPlanet();
    const auto drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0]->a, 0u);
    const plat::Mat4 want = kv::PlacementMatrix(100, 50, 200, -1.2, 0.7, 0.1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(drawn[0]->matrix(r, c), want(r, c)) << r << c;
}

TEST_F(PlanetShips, TractorDroneSwitchesModelFromFrameTen) {
    // Model 55 needs both the beam on and a frame of at least 10: frame 9 with it on and frame 12
    // with it off both give 53.
    struct Case {
        bool on;
        int frame;
        int model;
    } cases[] = {{true, 9, 53}, {true, 10, 55}, {false, 12, 53}};
    for (const Case& k : cases) {
        kv::Ships.clear();
        const int i = Ship(kv::kKindDrone, 10);
        kv::Ships[size_t(i)].TractorOn = k.on;
        kv::Ships[size_t(i)].TractorFrame = k.frame;
        rec.device.Clear();
        kv::DrawShipsOnPlanet();
        ASSERT_FALSE(Drawn().empty());
        EXPECT_EQ(int(Drawn()[0]->a), k.model) << k.frame;
    }
}

TEST_F(PlanetShips, LockMarkerAndBeamsFollowTheirShip) {
    Ship(kv::kKindDrone, 10);
    const int locked = Ship(kv::kKindDestroyer, 10);
    kv::Ships[size_t(locked)].Contaminating = 1;
    const int craft = Ship(kv::kKindCraft, 10);
    kv::Ships[size_t(craft)].TransportBeam = 1;
    kv::MissileLock.Target = locked;
    kv::FiveSecondAccumulator = 125; // a quarter of the swing: pi * sin(pi / 2)
    rec.device.Clear();
    kv::DrawShipsOnPlanet();
    const std::vector<int> m = Models();
    // Gives the position of a model's first draw, or the list's size if it was not drawn. Marker
    // 45 is therefore asserted present before its place in the order is compared.
    const auto at = [&](int model) { return std::find(m.begin(), m.end(), model) - m.begin(); };
    ASSERT_LT(size_t(at(45)), m.size());
    EXPECT_GT(at(45), at(57));
    EXPECT_LT(at(45), at(0));
    EXPECT_GT(at(63), at(45));
    EXPECT_LT(at(63), at(0));
    EXPECT_GT(at(87), at(0));
    EXPECT_EQ(std::count(m.begin(), m.end(), 45), 1);
    for (const auto* c : Drawn()) {
        if (c->a == 45) {
            // The swing at 125 is pi * 1, so the marker is turned by pi. The sine of pi is only
            // nearly zero in floating point, hence the absolute tolerance.
            const plat::Mat4 want = kv::PlacementMatrix(100, 50, 200, 0, M_PI, 0);
            EXPECT_NEAR(c->matrix(0, 0), want(0, 0), 1e-6);
            EXPECT_NEAR(c->matrix(0, 2), want(0, 2), 1e-6);
        }
        if (c->a == 63) {
            // A 1 here keeps the model's Y axis upright, so this beam does not take over the
            // ship's pitch of -pi/2.
            EXPECT_FLOAT_EQ(c->matrix(1, 1), 1.0f);
        }
        if (c->a == 87) {
            // The transport beam hangs 0.8 below the craft, at height 49.2, and does share its
            // pitch.
            const plat::Mat4 want = kv::PlacementMatrix(100, 50 - 0.8, 200, -M_PI / 2, 0, 0);
            EXPECT_FLOAT_EQ(c->matrix(3, 1), want(3, 1));
            EXPECT_FLOAT_EQ(c->matrix(1, 2), want(1, 2));
        }
    }
}

TEST_F(PlanetShips, ExhaustBlowsAgainstTheThrustWithThreeJitters) {
    // The exhaust has speed 5 against the thrust. Pitch -pi/2 sends it straight down whatever the
    // yaw; at pitch 0 it goes to -Z for yaw 0 and to -X for yaw pi/2.
    struct Case {
        double pitch, yaw;
        double bx, by, bz;
    } cases[] = {{-M_PI / 2, 0.3, 0, -5, 0}, {0, 0, 0, 0, -5}, {0, M_PI / 2, -5, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.yaw);
        kv::Particles.clear();
        kv::Ships.clear();
        const int i = Ship(kv::kKindCraft, 10);
        kv::TShip& s = kv::Ships[size_t(i)];
        s.WantedPitch = k.pitch, s.WantedYaw = k.yaw;
        s.VelX = 1, s.VelY = 2, s.VelZ = 3;
        // Drawing the three jitters first, in x, y, z order, predicts what the emitter will draw
        // from the same seed. The seed left afterwards also shows that it takes no further
        // numbers.
        kv::SetRandSeed(77);
        const double jx = (kv::Random(500) - 250) / 500.0;
        const double jy = (kv::Random(500) - 250) / 500.0;
        const double jz = (kv::Random(500) - 250) / 500.0;
        const uint32_t after = kv::RandSeed;
        kv::SetRandSeed(77);
        kv::EmitShipExhaust(i);
        EXPECT_EQ(kv::RandSeed, after);
        ASSERT_EQ(kv::Particles.size(), 1u);
        const kv::TParticle& p = kv::Particles[0];
        EXPECT_EQ(p.Kind, 1);
        EXPECT_EQ(p.Life, 20);
        EXPECT_NE(p.Gravity, 0);
        EXPECT_EQ(p.X, 100);
        // The ship's own velocity is added in: in the first case VelY is 2 - 5 plus its jitter.
        EXPECT_NEAR(p.VelX, 1 + k.bx + jx, 1e-9);
        EXPECT_NEAR(p.VelY, 2 + k.by + jy, 1e-9);
        EXPECT_NEAR(p.VelZ, 3 + k.bz + jz, 1e-9);
    }
}

TEST_F(PlanetShips, MissileTrailUsesTheMissileAndDrawsEvenInSpace) {
    kv::TDefenceMissile& m = kv::DefenceMissiles[1][2];
    m.Active = 1;
    m.Planet = 1;
    m.X = 5, m.Y = 6, m.Z = 7;
    m.VelX = 10, m.VelY = 0, m.VelZ = 0;
    m.WantedPitch = 0, m.WantedYaw = M_PI / 2;
    kv::SetRandSeed(5);
    kv::EmitMissileTrail(1, 2);
    ASSERT_EQ(kv::Particles.size(), 1u);
    EXPECT_EQ(kv::Particles[0].Y, 6);
    // A level missile at yaw pi/2 leaves its trail towards -X, and 0.5 is the largest jitter.
    EXPECT_NEAR(kv::Particles[0].VelX, 10 - 5, 0.5);
    m.Planet = -1;
    // Off a planet no particle is added, yet the three random numbers are still used up, so later
    // random results do not depend on where the missile is.
    const uint32_t before = kv::RandSeed;
    kv::EmitMissileTrail(1, 2);
    EXPECT_EQ(kv::Particles.size(), 1u);
    EXPECT_EQ(kv::RandSeed, kvtest::SeedAfter(before, 3));
}

} // namespace

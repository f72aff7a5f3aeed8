// The follow step, the terrain walk, the view and projection, the wanted camera and the heading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/game_error.h"
#include "render_fixture.h"

namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kv::Settings.HeadNorth = 0;
        kvtest::MakeFlatPlanet(0, 250, 0);
    }
    void Ridge(int cx, int cz, int top) {
        kv::TPlanetCell& c = kv::CellAt(0, cx, cz);
        c.CornerA = top - 5;
        c.CornerB = top;
        c.CornerC = top - 9;
        c.CornerD = 0;
    }
    kvtest::RecorderScope rec;
};

TEST_F(CameraTest, EasingDivisorAndPlanetViewSnap) {
    struct Case {
        int state;
        bool victory;
        double gap;
        int divisor;
        bool targetSnaps;
    };
    const Case cases[] = {
        {3, false, 100, 8, false}, // (100 - 10) / 5 + 1 = 19, capped at 8: a 12.5 step
        {3, false, 12, 1, false},  // arrives at once
        {3, false, 30, 5, false},  {3, false, 4, 1, false}, // below 1 raised to 1
        {2, false, 12, 8, true},                            // planet view: always 8, the target jumps
        {2, true, 100, 8, false},                           // after victory the target eases too
    };
    for (const Case& c : cases) {
        kv::GameState = c.state;
        kv::GameEndState.Victory = c.victory;
        kv::Camera = kv::TCamera{};
        kv::Camera.EyeY = 100;
        kv::Camera.WantedEyeY = 100 + c.gap;
        kv::Camera.WantedTargetX = 40;
        kv::UpdateCamera(false);
        EXPECT_DOUBLE_EQ(kv::Camera.EyeY - 100, c.gap / c.divisor) << "gap " << c.gap << " state " << c.state;
        EXPECT_DOUBLE_EQ(kv::Camera.TargetX, c.targetSnaps ? 40.0 : 40.0 / c.divisor);
    }
    // Snap sets the current pair first.
    kv::GameState = 3;
    kv::Camera = kv::TCamera{};
    kv::Camera.WantedEyeX = 500;
    kv::Camera.WantedEyeY = 300;
    kv::Camera.WantedTargetZ = 70;
    kv::UpdateCamera(true);
    EXPECT_EQ(kv::Camera.EyeX, 500);
    EXPECT_EQ(kv::Camera.TargetZ, 70);
}

TEST_F(CameraTest, TerrainWalkLiftsTheWantedEye) {
    kv::GameState = 3;
    struct Case {
        int ridge;
        double want;
    };
    for (Case c : {Case{300, 335}, Case{229, 250}, Case{230, 265}}) {
        SetUp();
        kv::Camera = kv::TCamera{};
        kv::Camera.EyeX = 105;
        kv::Camera.EyeZ = 105;
        kv::Camera.TargetX = 305;
        kv::Camera.TargetZ = 105;
        kv::Camera.EyeY = kv::Camera.WantedEyeY = 250;
        Ridge(10, 5, c.ridge); // x 200..220 on the line z = 105 (cell Trunc(x / 20))
        kv::UpdateCamera(false);
        EXPECT_EQ(kv::Camera.WantedEyeY, c.want) << c.ridge;
    }
    // The raise holds for later samples: 240 lifts to 275, and a later 250 is then below 275 - 20.
    SetUp();
    kv::Camera = kv::TCamera{};
    kv::Camera.EyeX = 105;
    kv::Camera.EyeZ = 105;
    kv::Camera.TargetX = 305;
    kv::Camera.TargetZ = 105;
    kv::Camera.WantedEyeY = 250;
    Ridge(8, 5, 240);
    Ridge(12, 5, 250);
    kv::UpdateCamera(false);
    EXPECT_EQ(kv::Camera.WantedEyeY, 275);

    // Straight above the target: no walk; and the floor of 20.
    SetUp();
    kv::Camera = kv::TCamera{};
    kv::Camera.EyeX = kv::Camera.TargetX = 205;
    kv::Camera.EyeZ = kv::Camera.TargetZ = 105;
    kv::Camera.WantedEyeY = 5;
    Ridge(10, 5, 300);
    kv::UpdateCamera(false);
    EXPECT_EQ(kv::Camera.WantedEyeY, 20);

    // Cells outside the planet are skipped (a negative eye position).
    SetUp();
    kv::Camera = kv::TCamera{};
    kv::Camera.EyeX = -300;
    kv::Camera.TargetX = 10;
    kv::Camera.EyeZ = kv::Camera.TargetZ = 5;
    kv::Camera.WantedEyeY = 100;
    Ridge(0, 0, 500);
    kv::UpdateCamera(false);
    EXPECT_EQ(kv::Camera.WantedEyeY, 535);

    // The walk reads the shown planet, and only its cells below Size: a ridge in the grid beyond
    // the planet's edge is not ground.
    struct Where {
        int planet, size;
        bool ridgeOnShown;
        double want;
    };
    for (Where w : {Where{3, 250, true, 335}, Where{3, 250, false, 250}, Where{3, 10, true, 250},
                    Where{3, 11, true, 335}}) {
        SetUp();
        kvtest::MakeFlatPlanet(w.planet, w.size, 0);
        kv::CurrentPlanet = w.planet;
        kv::Camera = kv::TCamera{};
        kv::Camera.EyeX = 105;
        kv::Camera.EyeZ = 105;
        kv::Camera.TargetX = 305;
        kv::Camera.TargetZ = 105;
        kv::Camera.WantedEyeY = 250;
        Ridge(10, 5, 300); // on planet 0
        if (w.ridgeOnShown) {
            kv::TPlanetCell& c = kv::CellAt(w.planet, 10, 5);
            c.CornerB = 300;
        }
        kv::UpdateCamera(false);
        EXPECT_EQ(kv::Camera.WantedEyeY, w.want) << "size " << w.size << " ridge " << w.ridgeOnShown;
    }
}

TEST_F(CameraTest, ViewWithTheEyeOffsetAndProjection) {
    kv::SetupCamera(0, 0, 0, 0, 0, 10);
    const plat::Mat4& v = kv::ViewMatrix;
    auto apply = [&](double x, double y, double z, int k) {
        return x * v.m[0][k] + y * v.m[1][k] + z * v.m[2][k] + v.m[3][k];
    };
    // The moved eye (0.1 to the left, -X when looking along +Z) sits at the view origin.
    EXPECT_NEAR(apply(-0.1, 0, 0, 0), 0, 1e-6);
    EXPECT_NEAR(apply(-0.1, 0, 0, 2), 0, 1e-6);
    // The target lies straight ahead at its distance from the moved eye.
    EXPECT_NEAR(apply(0, 0, 10, 0), 0, 1e-5);
    EXPECT_NEAR(apply(0, 0, 10, 2), std::sqrt(100.01), 1e-5);
    // The unmoved eye is to the right of the view; +Y stays up.
    EXPECT_GT(apply(0, 0, 0, 0), 0.09);
    EXPECT_NEAR(apply(0, 1, 0, 1), 1, 1e-6);
    // Hand-computed rows for this case.
    double len = std::sqrt(100.01);
    EXPECT_NEAR(v.m[0][2], 0.1 / len, 1e-6);
    EXPECT_NEAR(v.m[2][2], 10 / len, 1e-6);
    EXPECT_NEAR(v.m[0][0], 10 / len, 1e-6);
    EXPECT_NEAR(v.m[2][0], -0.1 / len, 1e-6);

    // No horizontal direction (or eye on the target): the view stays as it was.
    plat::Mat4 before = kv::ViewMatrix;
    kv::SetupCamera(5, 5, 5, 5, 5, 5);
    kv::SetupCamera(5, 100, 5, 5, 0, 5);
    EXPECT_EQ(std::memcmp(&before, &kv::ViewMatrix, sizeof before), 0);

    const plat::Mat4& p = rec.device.GetTransform(plat::TransformType::Projection);
    double cot = 1 / std::tan(1.0471976 / 2);
    EXPECT_NEAR(p.m[0][0], 0.75 * cot, 1e-6);
    EXPECT_NEAR(p.m[1][1], cot, 1e-6);
    EXPECT_NEAR(p.m[2][2], 10000.0 / 9999.0, 1e-6);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -10000.0 / 9999.0, 1e-6);
    EXPECT_EQ(p.m[3][3], 0.0f);
    EXPECT_EQ(p.m[0][1], 0.0f);
    EXPECT_EQ(rec.device.GetTransform(plat::TransformType::World).m[3][0], 0.0f);
    rec.device.SetViewport({0, 0, 1600, 900});
    kv::SetupCamera(0, 0, 0, 0, 0, 10);
    EXPECT_NEAR(rec.device.GetTransform(plat::TransformType::Projection).m[0][0], 900.0 / 1600 * cot, 1e-6);
}

TEST_F(CameraTest, WantedCameraBehindTheCraftNorthAndVictoryOrbit) {
    kv::Ships.assign(2, kv::TShip{});
    kv::TShip& s = kv::Ships[1];
    s.X = 1000;
    s.Y = 50;
    s.Z = 2000;
    s.WantedYaw = M_PI / 2;
    s.Yaw = 0.3; // the shown yaw lags behind; the view follows the wanted one
    kv::UpdateCameraTarget(1);
    EXPECT_NEAR(kv::Camera.WantedEyeX, 800, 1e-9);
    EXPECT_NEAR(kv::Camera.WantedEyeZ, 2000, 1e-9);
    EXPECT_EQ(kv::Camera.WantedEyeY, 50);
    EXPECT_EQ(kv::Camera.WantedTargetX, 1000);
    EXPECT_THROW(kv::UpdateCameraTarget(2), kv::GameError);

    kv::Settings.HeadNorth = 1;
    kv::UpdateCameraTarget(1);
    EXPECT_EQ(kv::Camera.WantedEyeZ, 1770);
    EXPECT_EQ(kv::Camera.WantedTargetZ, 2770);
    EXPECT_EQ(kv::Camera.WantedEyeX, 1000);

    // A lost game, or the angle alone, is no victory.
    kv::GameEndState.Defeat = 1;
    kv::GameEndState.VictoryAngle = 90;
    kv::UpdateCameraTarget(1);
    EXPECT_EQ(kv::Camera.WantedTargetZ, 2770);

    kv::GameEndState.Victory = 1;
    kv::AlienCity.X = 100;
    kv::AlienCity.Y = 20;
    kv::AlienCity.Z = 300;
    kv::UpdateCameraTarget(1);
    EXPECT_NEAR(kv::Camera.WantedEyeX, 350, 1e-9);
    EXPECT_NEAR(kv::Camera.WantedEyeZ, 300, 1e-9);
    EXPECT_EQ(kv::Camera.WantedEyeY, 270);
    EXPECT_EQ(kv::Camera.WantedTargetZ, 300);
    kv::GameEndState.VictoryAngle = 180;
    kv::UpdateCameraTarget(1);
    EXPECT_NEAR(kv::Camera.WantedEyeX, 100, 1e-9);
    EXPECT_NEAR(kv::Camera.WantedEyeZ, 50, 1e-9);
}

TEST_F(CameraTest, SpaceMapFocusLaterMembersWin) {
    kv::PlanetAt(2).OrbitX = 300;
    kv::PlanetAt(2).OrbitZ = -100;
    kv::PlanetAt(2).OrbitAngle = 2.5;
    kv::PlanetAt(4).OrbitX = 10;
    kv::Ships.assign(3, kv::TShip{});
    kv::Ships[2].SpaceX = 2500;
    kv::Ships[2].SpaceY = 1700;
    kv::Ships[2].X = 7; // its planet position is not the map's
    kv::Ships[2].Z = 8;
    kv::TDefenceMissile& m = kv::DefenceMissiles[1][2];
    m.Active = 1;
    m.Planet = -1;
    m.Target = 2;
    m.SpaceX = 900;
    m.SpaceY = 950;
    m.X = 11;
    m.Z = 12;
    kv::DefenceMissiles[2][1].SpaceX = 5; // a neighbour slot, to catch a swapped index
    struct Case {
        kv::TSpaceMapSelection sel;
        double x, z;
    };
    const Case cases[] = {
        {{2, -1, -1, -1}, 1500, 1100}, {{4, -1, -1, -1}, 4010, 2200}, {{0, -1, -1, -1}, 1200, 1200},
        {{2, 2, -1, -1}, 2500, 1700},  {{2, 2, 1, 2}, 900, 950},
    };
    for (const Case& c : cases) {
        kv::TCamera cam{};
        kv::FocusSpaceMapCamera(c.sel, cam);
        EXPECT_EQ(cam.WantedEyeX, c.x);
        EXPECT_EQ(cam.EyeX, c.x);
        EXPECT_EQ(cam.WantedEyeY, 2400);
        EXPECT_EQ(cam.EyeY, 2400);
        EXPECT_EQ(cam.EyeZ, c.z - 1200);
        EXPECT_EQ(cam.WantedEyeZ, c.z - 1200);
        EXPECT_EQ(cam.TargetX, c.x);
        EXPECT_EQ(cam.WantedTargetY, 0);
        EXPECT_EQ(cam.TargetZ, c.z);
        EXPECT_EQ(cam.WantedTargetZ, c.z);
    }
    // A selection that names no such record is an error, not a read past the lists.
    const kv::TSpaceMapSelection bad[] = {{5, -1, -1, -1}, {-1, 3, -1, -1}, {-1, -1, 4, 0}, {-1, -1, 0, 3}};
    for (const auto& sel : bad) {
        kv::TCamera cam{};
        EXPECT_THROW(kv::FocusSpaceMapCamera(sel, cam), kv::GameError);
    }
}

TEST_F(CameraTest, Heading) {
    struct Case {
        double dx, dz;
        bool north;
        int degrees;
        double radians;
    };
    const Case cases[] = {
        {0, 5, false, 180, 0},
        {0, -5, false, 180, 0},
        {3, 3, true, 180, 0},
        {1, 1, false, 225, M_PI / 4},
        {-1, -1, false, 45, -3 * M_PI / 4},
        {1, 0, false, 270, M_PI / 2},
        {-1e-9, 1, false, 180, -1e-9},
    };
    for (const Case& c : cases) {
        kv::Settings.HeadNorth = c.north;
        kv::Camera = kv::TCamera{};
        kv::Camera.EyeX = 10;
        kv::Camera.EyeZ = 20;
        kv::Camera.TargetX = 10 + c.dx;
        kv::Camera.TargetZ = 20 + c.dz;
        EXPECT_EQ(kv::GetCameraHeadingDegrees(), c.degrees) << c.dx << "," << c.dz;
        EXPECT_NEAR(kv::GetCameraHeadingRadians(), c.radians, 1e-12);
    }
}

} // namespace

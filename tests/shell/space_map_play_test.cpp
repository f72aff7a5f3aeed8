// The space map played through the real loop with scripted mouse input, headless: a new game,
// the pointer moved by mouse-look onto a planet, a click, the fly button; back on the map an alien
// in flight selected and a defence missile launched at it. The back buffer is kept as PNG at each stage (also
// under $KORVANTH_SHOTS when set, for a look at the scene).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/input_state.h"
#include "gui/picture_collection.h"
#include "platform/app.h"
#include "render/camera.h"
#include "render/planet_entry.h"
#include "render/space_map.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "shell/program.h"
#include "simulation/contamination.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace {

namespace fs = std::filesystem;
using kv::GameWindow;

class SpaceMapPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kvtest::SystemDir() + "/GFX/SystemGFX.dat"))
            GTEST_SKIP() << "the pictures are not built";
        dir = kvtest::MakeTempDir("space_map_play");
        fs::copy(kvtest::SystemDir(), fs::path(dir) / "System", fs::copy_options::recursive);
        for (const char* file : {"settings.dat", "keyboard.dat", "window.dat"})
            fs::remove(fs::path(dir) / "System/Data" / file);
        kvtest::AppHarness::Options options;
        options.exeFolder = dir;
        app = std::make_unique<kvtest::AppHarness>(options);
        app->Start([] { return kv::ProgramEntry(); });
        ASSERT_FALSE(app->Finished());
        app->RunTicks(3);
    }
    void TearDown() override {
        if (!app) return;
        app->CloseWindow();
        EXPECT_EQ(app->Wait(), 0);
        EXPECT_TRUE(app->ErrorBoxes().empty()) << app->ErrorBoxes().front();
    }

    void Shot(const std::string& name) {
        app->SaveScreenshot(dir + "/" + name + ".png");
        if (const char* shots = std::getenv("KORVANTH_SHOTS"))
            app->SaveScreenshot(std::string(shots) + "/" + name + ".png");
    }
    // Mouse-look moves the pointer 5 map units a pixel, z against the mouse's y.
    void PointAt(double x, double z) {
        const kv::TSpaceMapPointer p = kv::SpaceMapPointer;
        app->MouseMove(500, 400, 0, 0); // the first move after a capture only places the mouse
        app->MouseMove(500, 400, int((x - p.X) / 5), int((p.Z - z) / 5));
        app->RunTicks(1);
    }
    void PressAndRelease(int x, int y) {
        app->MouseDown(plat::MouseButton::Left, x, y);
        app->RunTicks(1);
        app->MouseUp(plat::MouseButton::Left, x, y);
        app->RunTicks(1);
    }
    int W() const { return GameWindow.DXDisplay->Width(); }
    int H() const { return GameWindow.DXDisplay->Height(); }

    std::string dir;
    std::unique_ptr<kvtest::AppHarness> app;
};

TEST_F(SpaceMapPlay, SelectAPlanetFlyThereThenLaunchAtAnAlienInFlight) {
    int alien = -1;
    app->OnLoopThread([&alien] {
        kv::SetDefaultGameSetup();
        kv::StartNewGame(false);
        // Send one alien on its way to planet 0, between the two stars. Planet 0 stands east of
        // its star, so its missile's way to the alien keeps clear of the star's heat.
        for (std::size_t i = 0; i < kv::Ships.size() && alien < 0; ++i)
            if (kv::Ships[i].IsCraft == 0) alien = static_cast<int>(i);
        kv::TShip& s = kv::ShipAt(alien);
        s.Planet = -1;
        s.TargetPlanet = 0;
        s.SpaceX = 2700;
        s.SpaceY = 1500;
        s.Yaw = -1.2;
        kv::Planets[0].OrbitAngle = M_PI / 2;
    });
    ASSERT_GE(alien, 0);
    ASSERT_EQ(kv::DefenceMissiles[0][0].Active, 1);
    app->RunTicks(30);
    EXPECT_EQ(kv::GameState, 3);
    Shot("space_map_browsing");

    double px = 0, pz = 0;
    kv::GetPlanetSpacePosition(0, px, pz);
    PointAt(px, pz);
    PressAndRelease(500, 400);
    ASSERT_EQ(kv::SpaceMapSelection.Planet, 0);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 1);
    app->RunTicks(30);
    Shot("space_map_planet_selected");

    // What the planet's statistics count: the player's crafts standing on it.
    app->RunUntil([] { return kv::SecondsCounter != 0; });
    kv::PanelPlanetStats.Crafts = 0;
    for (const kv::TShip& s : kv::Ships)
        kv::PanelPlanetStats.Crafts += s.IsCraft != 0 && s.Planet == 0 && s.Destroyed == 0;
    ASSERT_GE(kv::PanelPlanetStats.Crafts, 1);
    app->MouseMove(W() - 175, H() - 75);
    PressAndRelease(W() - 175, H() - 75);
    EXPECT_EQ(kv::GameState, 2);
    EXPECT_EQ(kv::CurrentPlanet, 0);

    // Back on the map, the back button leaves the planet, and the alien in flight is picked.
    app->OnLoopThread([] { kv::LeaveToSpaceMap(); });
    app->RunTicks(2);
    ASSERT_EQ(kv::GameState, 3);
    app->MouseMove(W() - 75, H() - 75);
    PressAndRelease(W() - 75, H() - 75);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 0);
    app->RunTicks(30);
    const kv::TShip& s = kv::ShipAt(alien);
    PointAt(s.SpaceX, s.SpaceY);
    PressAndRelease(500, 400);
    EXPECT_EQ(kv::SpaceMapSelection.Ship, alien);
    EXPECT_EQ(kv::SpaceMapSelection.Planet, -1);
    app->RunTicks(30);
    Shot("space_map_alien_selected");

    // LAUNCH: the first missile of the alien's destination takes it, climbs off its planet and
    // flies out after it.
    ASSERT_GE(kv::PanelPlanetStats.ArmedMissiles, 1);
    app->MouseMove(W() - 175, H() - 75);
    PressAndRelease(W() - 175, H() - 75);
    const kv::TDefenceMissile& missile = kv::DefenceMissiles[0][0];
    ASSERT_EQ(missile.Target, alien);
    EXPECT_EQ(kv::LaunchButtonArmed, 0);
    EXPECT_EQ(kv::DefenceMissiles[0][1].Target, -1);
    for (int i = 0; i < 40 && missile.Planet != -1; ++i)
        app->RunTicks(10);
    ASSERT_EQ(missile.Planet, -1) << "the missile is still on its planet";
    app->RunTicks(2);
    const double away = missile.TargetDistance;
    app->RunTicks(20);
    EXPECT_EQ(missile.Active, 1);
    EXPECT_LT(missile.TargetDistance, away - 40) << "the missile does not close on the alien";
    Shot("space_map_missile_in_flight");
}

// Turning the globe drags in mouse-look. The position the relative motion reports may wander
// anywhere over the window, but the drag must not press the buttons it crosses: releasing it
// over ENTER or BACK neither flies to the planet nor leaves it.
TEST_F(SpaceMapPlay, TurningTheGlobeCrossesNoButton) {
    app->OnLoopThread([] {
        kv::SetDefaultGameSetup();
        kv::StartNewGame(false);
    });
    app->RunTicks(30);
    double px = 0, pz = 0;
    kv::GetPlanetSpacePosition(0, px, pz);
    PointAt(px, pz);
    PressAndRelease(500, 400);
    ASSERT_EQ(kv::SpaceMapSelection.Planet, 0);
    app->RunUntil([] { return kv::SecondsCounter != 0; });
    ASSERT_GE(kv::PanelPlanetStats.Crafts, 1);

    const int y = H() - 75;
    for (int endX : {W() - 175, W() - 75}) {
        const double spin = kv::Planets[0].SpinWanted[2];
        app->MouseMove(W() - 275, y);
        app->MouseDown(plat::MouseButton::Left, W() - 275, y);
        app->RunTicks(1);
        ASSERT_EQ(kv::RotateButtonArmed, 1);
        app->MouseMove(W() / 2, H() / 2); // the first move after the capture only places the mouse
        app->RunTicks(1);
        for (int x = W() - 265; x <= endX; x += 10) {
            app->MouseMove(x, y, 10, 0);
            app->RunTicks(1);
        }
        app->MouseUp(plat::MouseButton::Left, endX, y);
        app->RunTicks(2);
        EXPECT_EQ(kv::GameState, 3);
        EXPECT_EQ(kv::SpaceMapSelection.Planet, 0);
        EXPECT_EQ(kv::SpaceMapSelectionActive, 1);
        EXPECT_EQ(kv::RotateButtonArmed, 0);
        EXPECT_NE(kv::Planets[0].SpinWanted[2], spin) << "the drag did not turn the globe";
    }
}

} // namespace

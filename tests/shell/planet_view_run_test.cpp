// A new game entered on planet 0, on the real loop and display: the craft takes off under the
// player's keys, and the frame is written as a PNG for people to look at (KORVANTH_SHOTS names
// the folder; a temporary one otherwise).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/planet_entry.h"
#include "shell/new_game.h"
#include "shell/program.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/ship_records.h"

namespace {

namespace fs = std::filesystem;

TEST(PlanetViewRun, NewGameOnPlanetZeroTakesOffAndDraws) {
    if (!fs::exists(fs::path(kvtest::SystemDir()) / "GFX/SystemGFX.dat")) GTEST_SKIP() << "no built pictures";
    kvtest::AppHarness::Options options;
    options.exeFolder = kvtest::MakeTempDir("planet_view_run");
    fs::copy(kvtest::SystemDir(), fs::path(options.exeFolder) / "System", fs::copy_options::recursive);
    kvtest::AppHarness app(options);
    app.Start([] { return kv::ProgramEntry(); });
    ASSERT_FALSE(app.Finished());
    app.RunTicks(5);
    app.OnLoopThread([] {
        kv::SetDefaultGameSetup();
        kv::StartNewGame(false);
        kv::EnterPlanet(0);
    });
    app.RunTicks(30);
    ASSERT_EQ(kv::GameState, kv::kGameStatePlanetView);
    ASSERT_GE(kv::PlayerShip, 0);
    const kv::TShip& craft = kv::ShipAt(kv::PlayerShip);
    EXPECT_EQ(craft.Planet, 0);
    EXPECT_EQ(craft.Landed, 1);
    const double ground = craft.Y;

    const char* shots = std::getenv("KORVANTH_SHOTS");
    const std::string folder = shots ? std::string(shots) + "/" : kvtest::MakeTempDir("planet_view_shots");
    app.SaveScreenshot(folder + "planet0_landed.png");

    app.KeyDown(kv::KeyThrust);
    app.RunTicks(40);
    app.KeyUp(kv::KeyThrust);
    app.RunTicks(5);
    EXPECT_EQ(craft.Landed, 0);
    EXPECT_GT(craft.Y, ground + 20);
    app.SaveScreenshot(folder + "planet0_flying.png");

    EXPECT_TRUE(app.ErrorBoxes().empty()) << app.ErrorBoxes().front();
    app.CloseWindow();
    EXPECT_EQ(app.Wait(), 0);
}

} // namespace

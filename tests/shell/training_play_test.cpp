// The training played through the real loop, headless, like a player would: TRAINING clicked in
// the main menu, the briefing closed with its OK button, and then every objective flown with the
// player's keys (the rotate, thrust, fire, lock, launch and transport keys): the first site, the
// radar station burnt with the gun, the first drone destroyed with a defence missile, the downed
// drone carried aboard, the landing at the base, and the corner icon back to the main menu.
// The back buffer is kept as PNG at each stage (also under $KORVANTH_SHOTS when set).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/random.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "shell/program.h"
#include "simulation/training.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace {

namespace fs = std::filesystem;
using kv::GameWindow;

constexpr double kDegree = M_PI / 180.0;

class TrainingPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kvtest::SystemDir() + "/GFX/SystemGFX.dat"))
            GTEST_SKIP() << "the pictures are not built";
        dir = kvtest::MakeTempDir("training_play");
        fs::copy(kvtest::SystemDir(), fs::path(dir) / "System", fs::copy_options::recursive);
        for (const char* file : {"settings.dat", "keyboard.dat", "window.dat"})
            fs::remove(fs::path(dir) / "System/Data" / file);
        kvtest::AppHarness::Options options;
        options.exeFolder = dir;
        app = std::make_unique<kvtest::AppHarness>(options);
        app->Start([] { return kv::ProgramEntry(); });
        ASSERT_FALSE(app->Finished());
        app->RunTicks(3);
        // The game seeds itself from the clock; a fixed seed makes every run the same flight.
        kv::SetRandSeed(20261219);
    }
    void TearDown() override {
        if (!app) return;
        app->CloseWindow();
        EXPECT_EQ(app->Wait(), 0);
        EXPECT_TRUE(app->ErrorBoxes().empty()) << app->ErrorBoxes().front();
    }

    void Shot(const std::string& name) {
        RecordProperty(name, app->Ticks()); // where the ticks of the game go
        app->SaveScreenshot(dir + "/" + name + ".png");
        if (const char* shots = std::getenv("KORVANTH_SHOTS"))
            app->SaveScreenshot(std::string(shots) + "/" + name + ".png");
    }
    int W() const { return GameWindow.DXDisplay->Width(); }
    int H() const { return GameWindow.DXDisplay->Height(); }
    void ClickAt(int x, int y) {
        app->MouseMove(x, y);
        app->RunTicks(1);
        app->MouseDown(plat::MouseButton::Left, x, y);
        app->RunTicks(1);
        app->MouseUp(plat::MouseButton::Left, x, y);
        app->RunTicks(2);
    }

    // The player's hands: the keys held through the next tick.
    void Hold(int vk, bool on) {
        if (on == (held.count(vk) > 0)) return;
        if (on) {
            app->KeyDown(vk);
            held.insert(vk);
        } else {
            app->KeyUp(vk);
            held.erase(vk);
        }
    }
    void ReleaseAll() {
        for (int vk : std::set<int>(held))
            Hold(vk, false);
    }
    static const kv::TShip& Craft() { return kv::ShipAt(kv::PlayerShip); }
    static double Ground(double x, double z) {
        const double limit = (kv::PlanetAt(0).Size - 1) * 20.0;
        return kv::GetGroundHeight(0, int(std::clamp(x, 0.0, limit)), int(std::clamp(z, 0.0, limit)));
    }
    static double Horizontal(double x, double z) { return std::hypot(x - Craft().X, z - Craft().Z); }

    // One tick of flying toward (x, z) at `alt` above the ground, slowing down to stop over it:
    // turn to face it, tilt forward or back to the wanted speed, thrust to keep the height.
    void Steer(double x, double z, double alt) {
        const kv::TShip& c = Craft();
        const double dx = x - c.X, dz = z - c.Z, dist = std::hypot(dx, dz);
        double turn = std::remainder(std::atan2(dx, dz) - c.WantedYaw, 2 * M_PI);
        if (dist < 3) turn = 0; // over the spot: keep the heading
        Hold(kv::KeyRotateClockwise, turn > 2 * kDegree);
        Hold(kv::KeyRotateAnticlockwise, turn < -2 * kDegree);
        // Speeds in velocity units: a tenth of them per tick.
        const double along = c.VelX * std::sin(c.WantedYaw) + c.VelZ * std::cos(c.WantedYaw);
        const double wanted = std::abs(turn) > 30 * kDegree ? 0.0 : std::min(40.0, dist * 0.25);
        const double aheadX = c.X + c.VelX * 4, aheadZ = c.Z + c.VelZ * 4;
        const double floor = std::max(Ground(c.X, c.Z), Ground(aheadX, aheadZ));
        const double height = c.Y - floor;
        // A steep tilt is fast but lifts little: only while the height is safe.
        const double most = (height < alt * 0.6 || c.VelY < -3 ? 30 : 75) * kDegree;
        const double tilt = std::clamp((wanted - along) * 8 * kDegree, -most, most);
        const double now = c.WantedPitch + M_PI / 2;
        Hold(kv::KeyRotateDown, tilt - now > 2.6 * kDegree);
        Hold(kv::KeyRotateUp, tilt - now < -2.6 * kDegree);
        // Thrust whenever the climb is slower than the height asks for.
        const bool lift = c.VelY < std::clamp((alt - height) * 0.1, -3.0, 3.0);
        Hold(kv::KeyThrust, lift);
        app->RunTicks(1);
    }
    // Flies until `done` holds; false when it has not after maxTicks.
    bool FlyUntil(double x, double z, double alt, const std::function<bool()>& done, int maxTicks) {
        for (int t = 0; t < maxTicks; ++t) {
            if (done()) return true;
            Steer(x, z, alt);
        }
        return done();
    }
    bool FlyTo(double x, double z, double within, double alt, int maxTicks) {
        return FlyUntil(
            x, z, alt, [&] { return Horizontal(x, z) < within; }, maxTicks);
    }
    // Settles over (x, z): close and nearly still.
    bool Settle(double x, double z, double within, double alt, int maxTicks) {
        return FlyUntil(
            x, z, alt,
            [&] { return Horizontal(x, z) < within && std::hypot(Craft().VelX, Craft().VelZ) < 2; },
            maxTicks);
    }
    // The nose brought to a pitch by the pitch keys, the craft left to fall meanwhile.
    void PitchTo(double wantedPitch) {
        Hold(kv::KeyThrust, false);
        Hold(kv::KeyRotateClockwise, false);
        Hold(kv::KeyRotateAnticlockwise, false);
        for (int t = 0; t < 40; ++t) {
            const double d = wantedPitch - Craft().WantedPitch;
            Hold(kv::KeyRotateDown, d > 2.6 * kDegree);
            Hold(kv::KeyRotateUp, d < -2.6 * kDegree);
            if (std::abs(d) <= 2.6 * kDegree) break;
            app->RunTicks(1);
        }
        Hold(kv::KeyRotateDown, false);
        Hold(kv::KeyRotateUp, false);
    }
    bool Queued(const std::string& text) const {
        if (kv::MessageTicker.Text.Str() == text) return true;
        for (const auto& q : kv::MessageTicker.Queue)
            if (q.Str() == text) return true;
        return false;
    }

    std::string dir;
    std::unique_ptr<kvtest::AppHarness> app;
    std::set<int> held;
};

TEST_F(TrainingPlay, FromTheMainMenuThroughEveryObjectiveBackToTheMenu) {
    ASSERT_EQ(kv::GameState, kv::kGameStateMainMenu);
    ClickAt(W() / 2, H() / 2 + H() / 4 - 120 + 60 + 10); // TRAINING
    ASSERT_EQ(kv::GameState, kv::kGameStatePlanetView);
    EXPECT_EQ(kv::GameSetup.Training, 1);
    EXPECT_EQ(kv::TrainingStep, 0);
    ASSERT_EQ(kv::Ships.size(), 3u);
    ASSERT_TRUE(kv::IsWindowOpen("MISSIONINFO"));
    Shot("training_briefing");
    const double baseX = Craft().X, baseZ = Craft().Z;
    ClickAt(W() / 2 - 250 + 380 + 50, H() / 2 - 190 + 340 + 10); // OK
    ASSERT_FALSE(kv::IsWindowOpen(""));
    app->RunTicks(10);
    Shot("training_start");

    // The first site: near, then right over it.
    const kv::TTrainingSite& first = kv::kTrainingSites[0];
    ASSERT_TRUE(FlyTo(first.X, first.Z, 340, 70, 3000)) << Horizontal(first.X, first.Z);
    app->RunTicks(1);
    EXPECT_EQ(kv::TrainingStep, 1);
    Shot("training_first_site");
    ASSERT_TRUE(FlyUntil(
        first.X, first.Z, 70, [] { return kv::TrainingStep == 2; }, 2000))
        << Horizontal(first.X, first.Z);

    // The radar station: over it, the nose straight down, the gun.
    const kv::TRadarStation& st = kv::PlanetAt(0).RadarStations[kv::kTrainingRadarStation];
    const double sx = st.CellX * 20.0, sz = st.CellZ * 20.0;
    const kv::TPlanetCell& cell = kv::CellAt(0, st.CellX, st.CellZ);
    ASSERT_TRUE(FlyUntil(
        sx, sz, 70, [] { return kv::TrainingStep == 3; }, 3000))
        << Horizontal(sx, sz);
    // The marker swings over the station; the radar key shows the site on the radar.
    Hold(kv::KeyInfo, true);
    app->RunTicks(1);
    Shot("training_marker_radar");
    Hold(kv::KeyInfo, false);
    const double overTop = cell.ObjectHeight - Ground(sx, sz) + 25;
    for (int attempt = 0; attempt < 5 && cell.Burning == 0; ++attempt) {
        ASSERT_TRUE(Settle(sx, sz, 4, overTop, 2000)) << Horizontal(sx, sz);
        PitchTo(0.0);
        Hold(kv::KeyFire, true);
        app->RunTicks(20);
        Hold(kv::KeyFire, false);
        PitchTo(-M_PI / 2);
    }
    ASSERT_NE(cell.Burning, 0);
    app->RunTicks(2);
    EXPECT_EQ(kv::TrainingStep, 4);
    Shot("training_radar_burning");

    // The first drone: near it, the lock key held and the launch key pressed with it.
    const kv::TShip& drone = kv::ShipAt(1);
    ASSERT_TRUE(FlyUntil(
        drone.X, drone.Z, 70, [&] { return Horizontal(drone.X, drone.Z) < 100; }, 3000))
        << Horizontal(drone.X, drone.Z);
    Hold(kv::KeyLockTarget, true);
    app->RunTicks(1);
    EXPECT_EQ(kv::MissileLock.Target, 1);
    Hold(kv::KeyLaunchMissile, true);
    app->RunTicks(1);
    Hold(kv::KeyLaunchMissile, false);
    Hold(kv::KeyLockTarget, false);
    EXPECT_TRUE(Queued("DEFENCE MISSILE LAUNCHED AT " + kv::PlanetAt(0).Name.Str()));
    // While the missile flies, on to the downed drone.
    const kv::TShip& wreck = kv::ShipAt(2);
    ASSERT_TRUE(FlyUntil(
        wreck.X, wreck.Z, 70, [&] { return drone.Destroyed != 0; }, 3000));
    app->RunTicks(2);
    EXPECT_EQ(kv::TrainingStep, 5);
    Shot("training_drone_destroyed");

    // Low over it, the transport key held until it is aboard.
    ASSERT_TRUE(Settle(wreck.X, wreck.Z, 6, 25, 3000)) << Horizontal(wreck.X, wreck.Z);
    Hold(kv::KeyTransport, true);
    ASSERT_TRUE(FlyUntil(
        wreck.X, wreck.Z, 25, [] { return kv::AliensOnBoard > 0; }, 1500))
        << "progress " << Craft().TransportProgress;
    Hold(kv::KeyTransport, false);
    app->RunTicks(2);
    EXPECT_EQ(kv::TrainingStep, 6);
    Shot("training_transport");

    // Home: over the landing site and down slowly onto it.
    ASSERT_TRUE(Settle(baseX, baseZ, 3, 40, 4000)) << Horizontal(baseX, baseZ);
    // Aiming below the ground: the descent slows toward it but does not stop short of it.
    ASSERT_TRUE(FlyUntil(
        baseX, baseZ, -15, [] { return Craft().Landed != 0; }, 1000));
    ReleaseAll();
    app->RunTicks(2);
    EXPECT_EQ(kv::TrainingStep, 7);
    EXPECT_EQ(kv::AliensOnBoard, 0);
    EXPECT_EQ(kv::AliensCaptured, 1);
    EXPECT_TRUE(Queued("Great, guided training completed."));
    Shot("training_completed");

    // The icon at the bottom right corner opens the options, and they lead back to the menu.
    ClickAt(W() - 75, H() - 75);
    ASSERT_TRUE(kv::IsWindowOpen("OPTIONSWINDOW"));
    ClickAt(W() / 2 - 150 + 20 + 130, H() / 2 - 100 + 40 + 10);
    EXPECT_EQ(kv::GameState, kv::kGameStateMainMenu);
}

} // namespace

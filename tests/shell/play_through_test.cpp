// Whole games played through the real loop, headless: the program started from a folder of the
// built data, driven by mouse clicks and keys as a player would, the frames really drawn. Where a
// step would take a long game to reach by play, the test says so and sets the least state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/record_file.h"
#include "files/settings.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "platform/app.h"
#include "render/planet_entry.h"
#include "render/space_map.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "shell/program.h"
#include "simulation/alien_travel.h"
#include "support/app_harness.h"
#include "support/game_state.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace {

namespace fs = std::filesystem;
using kv::GameWindow;

constexpr int kThrust = 32;  // space
constexpr int kFire = 17;    // control
constexpr int kOptions = 27; // escape

class PlayThrough : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kvtest::SystemDir() + "/GFX/SystemGFX.dat"))
            GTEST_SKIP() << "the pictures are not built";
        kvtest::ResetAllGameState();
        kv::ResetGUIForTests();
        dir = kvtest::MakeTempDir(std::string("play_through_") +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::copy(kvtest::SystemDir(), fs::path(dir) / "System", fs::copy_options::recursive);
        for (const char* file : {"settings.dat", "keyboard.dat", "window.dat"})
            fs::remove(fs::path(dir) / "System/Data" / file);
        WriteSettings(640, 480);
        kvtest::AppHarness::Options options;
        options.exeFolder = dir;
        app = std::make_unique<kvtest::AppHarness>(options);
        app->Start([] { return kv::ProgramEntry(); });
        ASSERT_FALSE(app->Finished());
        app->RunUntil([] { return kv::GUIObjectExists("START"); });
    }
    void TearDown() override {
        if (app && !app->Finished()) {
            app->CloseWindow();
            EXPECT_EQ(app->Wait(), 0);
        }
        if (app) EXPECT_TRUE(app->ErrorBoxes().empty()) << app->ErrorBoxes().front();
        app.reset();
        kv::ResetGUIForTests();
        kv::Settings = kv::TSettings{};
    }

    // The player's settings: the defaults in a window of the given size, and the default keys.
    void WriteSettings(int32_t width, int32_t height) const {
        kv::TSettings s{};
        kv::SetDefaultSettings(s);
        s.DisplayWidth = width;
        s.DisplayHeight = height;
        s.FullScreen = 0;
        const std::string data = dir + "System/Data/";
        kv::WriteRecord(data + "settings.dat", s);
        const int32_t keys[12] = {37, 39, 38, 40, 27, 84, 32, 17, 77, 82, 16, 112};
        kv::WriteRecord(data + "keyboard.dat", keys);
    }
    int W() const { return GameWindow.DXDisplay->Width(); }
    int H() const { return GameWindow.DXDisplay->Height(); }
    void Shot(const std::string& name) {
        app->SaveScreenshot(dir + name + ".png");
        if (const char* shots = std::getenv("KORVANTH_SHOTS"))
            app->SaveScreenshot(std::string(shots) + "/" + name + ".png");
    }

    // A press and a release with frames between: the GUI reacts one frame behind the mouse.
    void ClickAt(int x, int y, bool ends = false) {
        app->MouseMove(x, y);
        app->RunTicks(3);
        app->MouseDown(plat::MouseButton::Left, x, y);
        app->RunTicks(2);
        app->MouseUp(plat::MouseButton::Left, x, y);
        if (!ends) app->RunTicks(3);
    }
    void ClickObject(const std::string& name, bool ends = false) {
        const int32_t i = kv::FindLastGUIObject(name);
        ASSERT_GE(i, 0) << name;
        const kv::TGUIObject& o = kv::GUIObjects[static_cast<std::size_t>(i)];
        const bool small = o.Kind == kv::KindCheckBox || o.Kind == kv::KindRadioButton;
        ClickAt(small ? o.X + 6 : o.X + o.Width / 2, small ? o.Y + 6 : o.Y + 10, ends);
    }
    // START A NEW GAME, a level from the list, START: the game begins in the space map.
    void StartNewGameAtLevel(int level) {
        ClickObject("START");
        ASSERT_TRUE(kv::IsWindowOpen("NEWGAMESETTINGS"));
        const int32_t i = kv::FindLastGUIObject("GAMELEVELCOMBO");
        ASSERT_GE(i, 0);
        const kv::TGUIObject combo = kv::GUIObjects[static_cast<std::size_t>(i)];
        ClickAt(combo.X + 40, combo.Y + 10); // opens the list
        ClickAt(combo.X + 40, combo.Y + 22 + 14 * level + 7);
        ASSERT_EQ(kv::GetGUISelectedIndex("GAMELEVELCOMBO"), level);
        ClickObject("NEWGAMESETTINGSOK");
        app->RunUntil([] { return kv::GameState == kv::kGameStateSpaceMap; });
        ASSERT_FALSE(kv::IsWindowOpen(""));
    }
    // Mouse-look moves the space map's pointer 5 map units a pixel, z against the mouse's y, and
    // only so far from the camera: where it stops, a click on empty space centres the view on it.
    // The pointer follows the orbiting planet.
    void PointAtPlanet(int32_t planet) {
        app->MouseMove(500, 400, 0, 0); // the first move after a capture only places the mouse
        for (int stroke = 0; stroke < 200; ++stroke) {
            double x = 0, z = 0;
            kv::GetPlanetSpacePosition(planet, x, z);
            const kv::TSpaceMapPointer p = kv::SpaceMapPointer;
            const int dx = std::clamp(int((x - p.X) / 5), -40, 40),
                      dy = std::clamp(int((p.Z - z) / 5), -40, 40);
            if (dx == 0 && dy == 0) break;
            app->MouseMove(500, 400, dx, dy);
            app->RunTicks(1);
            if (kv::SpaceMapPointer.X == p.X && kv::SpaceMapPointer.Z == p.Z) {
                PressAndRelease(500, 400);
                app->RunTicks(30);
            }
        }
    }
    void PressAndRelease(int x, int y) {
        app->MouseMove(x, y);
        app->MouseDown(plat::MouseButton::Left, x, y);
        app->RunTicks(1);
        app->MouseUp(plat::MouseButton::Left, x, y);
        app->RunTicks(1);
    }
    // A corner button of the bottom edge, 0 the rightmost.
    void PressCornerButton(int n) { PressAndRelease(W() - 75 - 100 * n, H() - 75); }
    // The game options of an ended game: the bottom-right button of the end.
    void OpenOptionsAtTheEnd() {
        PressCornerButton(0);
        app->RunTicks(2);
        ASSERT_TRUE(kv::IsWindowOpen("OPTIONSWINDOW"));
    }
    void ExitToWindows() {
        ClickObject("EXITTOWINDOWS");
        ASSERT_TRUE(kv::GUIObjectExists("QUERYBUTTON1_EXIT TO WINDOWS?_YES"));
        ClickObject("QUERYBUTTON1_EXIT TO WINDOWS?_YES", true);
        EXPECT_EQ(app->Wait(), 0);
    }
    // Runs until the ticker types the message out.
    void RunUntilTickerShows(const std::string& text) {
        app->RunUntil([&text] { return kv::MessageTicker.Text.View() == text; });
    }
    // The mission-info rows as one text: the wrapping keeps every character but the line breaks.
    static std::string MissionText() {
        std::string out;
        for (int32_t r = 0; r < kv::MissionInfo.RowCount; ++r)
            out += kv::MissionInfo.Rows[r].Str();
        return out;
    }

    // Holds the player's craft hovering at a point, aimed at a target, with the fire key held
    // (unless fire is false), until done() or the tick limit. A script cannot hold a craft still in the air
    // by its keys: the pilot's hovering is set, again every few ticks, as position, rest and aim.
    struct TPoint {
        double X, Y, Z;
    };
    void FireFrom(const TPoint& from, const std::function<TPoint()>& target,
                  const std::function<bool()>& done, int limit, bool fire = true) {
        if (fire) app->KeyDown(kFire);
        for (int t = 0; t < limit && !done(); t += 6) {
            const TPoint to = target();
            kv::TShip& s = kv::ShipAt(kv::PlayerShip);
            s.X = from.X;
            s.Y = from.Y;
            s.Z = from.Z;
            s.VelX = s.VelY = s.VelZ = 0;
            s.Landed = 0;
            const double dx = to.X - from.X, dy = to.Y - from.Y, dz = to.Z - from.Z;
            s.WantedYaw = s.Yaw = std::atan2(dx, dz);
            s.WantedPitch = s.Pitch = std::atan2(-dy, std::hypot(dx, dz)) - M_PI / 2;
            app->RunTicks(6);
        }
        if (fire) app->KeyUp(kFire);
        app->RunTicks(1);
    }

    std::string dir;
    std::unique_ptr<kvtest::AppHarness> app;
};

TEST_F(PlayThrough, ADefeatTheFinalAttackCountdownRunsOut) {
    StartNewGameAtLevel(2); // NORMAL
    Shot("defeat_space_map");

    // The alien world launches its ships over a long game until only its home guard stays. Stands
    // in for those launches: every alien beyond the guard leaves for a home planet now.
    int32_t home = 0;
    for (std::size_t i = 0; i < kv::Ships.size(); ++i) {
        kv::TShip& s = kv::Ships[i];
        if (s.IsCraft != 0 || s.Planet != kv::kAlienWorld) continue;
        if (++home > kv::GameSetup.HomeDefenders) kv::LaunchShipToSpace(static_cast<int32_t>(i), 0);
    }
    // The periodic check reaches the alien world after the four home planets and starts the
    // countdown. Stands in for the twenty seconds of the home planets' checks: the alien world next.
    kv::PlanetCheck = {kv::kAlienWorld, 20};
    RunUntilTickerShows("5 MINUTES REMAINING...");
    EXPECT_EQ(kv::GameSetup.FinalAttackWarned, 1);
    EXPECT_NE(MissionText().find("INTELLIGENCE REPORT"), std::string::npos);
    EXPECT_NE(MissionText().find("final alien attack will commence within 5 minutes."), std::string::npos);
    EXPECT_EQ(kv::GameEndState.Defeat, 0);

    // Stands in for five minutes of play: the countdown at its last seconds.
    kv::GameSetup.FinalAttackSeconds = 3;
    app->RunUntil([] { return kv::GameEndState.Defeat != 0; });
    EXPECT_EQ(kv::GameState, kv::kGameStateSpaceMap);
    EXPECT_EQ(kv::GameEndState.Victory, 0);
    const std::string text = MissionText();
    for (const char* part :
         {"GAME OVER", "You failed to capture enough Aliens within allowed timeframe.",
          "Final Alien attack has commenced, all Alien Space Crafts have been launched",
          "Aliens will colonize all the planets in Sol-system and extract all the resources.",
          "you have failed to save the Sol-system."})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("INTELLIGENCE REPORT"), std::string::npos) << "the store was emptied first";
    RunUntilTickerShows("GAME OVER, FINAL ALIEN ATTACK INITIATED.");
    // The final attack: every alien of the alien world on its way, every home planet contaminated.
    for (const kv::TShip& s : kv::Ships)
        if (s.IsCraft == 0 && s.Destroyed == 0 && s.Downed == 0) EXPECT_NE(s.Planet, kv::kAlienWorld);
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_NE(kv::Planets[p].Lost, 0) << p;
    app->RunTicks(30);
    Shot("defeat_overview");

    // The game's end: its corner button opens the game options; back to the main menu without a
    // question (nothing is left to lose), and out.
    OpenOptionsAtTheEnd();
    Shot("defeat_options");
    ClickObject("MAINMENU");
    EXPECT_EQ(kv::GameState, kv::kGameStateMainMenu);
    ASSERT_TRUE(kv::GUIObjectExists("EXITTOWINDOWS"));
    ExitToWindows();
}

TEST_F(PlayThrough, AVictoryOnTheAlienWorldPowerUnitsCityAndMotherAlien) {
    StartNewGameAtLevel(3); // CHALLENGING: four power units, a city to shoot down, the mother alien
    const kv::TGameSetup& g = kv::GameSetup;
    ASSERT_EQ((std::array{int(g.PowerUnits), int(g.CityMustBeShot), int(g.MotherAlien)}),
              (std::array{4, 1, 1}));

    // Stands in for the campaign of a long game: the aliens captured that open the flight to the
    // alien world, and the research that built the new weapons.
    kv::AliensCaptured = g.AliensNeeded;
    kv::GameSetup.NewWeapons = 1;

    // On the map: the alien world selected, the fastest weapon chosen, and the flight there.
    PointAtPlanet(kv::kAlienWorld);
    PressAndRelease(500, 400);
    ASSERT_EQ(kv::SpaceMapSelection.Planet, kv::kAlienWorld);
    app->RunTicks(30);
    Shot("victory_alien_world_selected");
    PressCornerButton(3);
    ASSERT_TRUE(kv::IsWindowOpen("SHIPCONFIG"));
    ClickObject("WEAPON1");
    ClickObject("SHIPCONFIGOK");
    EXPECT_EQ(kv::GameSetup.Weapon, 4);
    PressCornerButton(1);
    ASSERT_EQ(kv::GameState, kv::kGameStatePlanetView);
    ASSERT_EQ(kv::CurrentPlanet, kv::kAlienWorld);

    // The craft comes in from the sky over the alien world.
    app->RunTicks(10);
    EXPECT_EQ(kv::ShipAt(kv::PlayerShip).Landed, 0);
    Shot("victory_arrival");

    // The power units, one after the other; the flight across the world to each is left out.
    kv::TAlienCity& city = kv::AlienCity;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const TPoint unit{city.PowerUnitX[k], city.PowerUnitY[k], city.PowerUnitZ[k]};
        const double toCity = std::atan2(city.X - unit.X, city.Z - unit.Z);
        FireFrom(
            {unit.X + 50 * std::sin(toCity), unit.Y + 25, unit.Z + 50 * std::cos(toCity)},
            [unit] { return unit; }, [&city, k] { return city.PowerUnitHP[k] < 0; }, 1500);
        ASSERT_LT(city.PowerUnitHP[k], 0);
        if (k == 0) Shot("victory_power_unit");
    }
    EXPECT_EQ(city.ShieldUp, 0);
    EXPECT_EQ(city.CityDestroyed, 0) << "this city must be shot down";
    EXPECT_NE(MissionText().find("Alien City did not self destruct as our intelligence showed."),
              std::string::npos);

    // The city, from 200 units off.
    const TPoint centre{city.X, city.Y, city.Z};
    const TPoint post{centre.X + 200, centre.Y + 60, centre.Z};
    FireFrom(
        post,
        [centre] {
            return TPoint{centre.X, centre.Y + 40, centre.Z};
        },
        [&city] { return city.CityDestroyed != 0; }, 1500);
    ASSERT_EQ(city.CityDestroyed, 1);
    EXPECT_EQ(kv::GameEndState.Victory, 0) << "the mother alien lives";
    EXPECT_NE(MissionText().find("the alien city was just a container for mother alien."), std::string::npos);

    // The mother alien rises out of the ruins; then its eyes are shot, the left one first, from
    // close by, where no alien flies between.
    const TPoint near{centre.X + 110, centre.Y + 60, centre.Z};
    FireFrom(
        near,
        [centre] {
            return TPoint{centre.X, centre.Y + 60, centre.Z};
        },
        [&city] { return city.Rise == 30; }, 400, false);
    Shot("victory_mother_alien");
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye);
        FireFrom(
            near,
            [&city, eye] {
                const kv::TEyePosition& e = eye == 0 ? city.LeftEye : city.RightEye;
                return TPoint{e.X, e.Y + city.Rise, e.Z};
            },
            [&city, eye] { return city.EyeHP[eye] < 0; }, 2000);
        ASSERT_LT(city.EyeHP[eye], 0);
    }
    EXPECT_EQ(kv::GameEndState.Victory, 1);
    EXPECT_EQ(kv::GameEndState.Defeat, 0);
    EXPECT_EQ(city.VictoryReached, 1);
    const std::string text = MissionText();
    EXPECT_NE(text.find("VICTORY!<img id=217>"), std::string::npos);
    EXPECT_NE(text.find("Brain Alien has been killed, all alien threat has been neutralized. Sol-system is "
                        "saved. Good job!."),
              std::string::npos);
    RunUntilTickerShows("GAME OVER, ALIEN THREAT NEUTRALIZED.");
    app->RunTicks(60);
    Shot("victory_orbit");

    // The end: the corner button's game options, and out.
    OpenOptionsAtTheEnd();
    ExitToWindows();
}

} // namespace

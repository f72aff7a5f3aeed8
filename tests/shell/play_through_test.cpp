// Whole games played through the real loop, headless: the program started from a folder of the
// built data, driven by mouse clicks and keys as a player would, the frames really drawn. Where a
// step would take a long game to reach by play, the test says so and sets the least state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/record_file.h"
#include "files/save_slots.h"
#include "files/settings.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "platform/app.h"
#include "render/camera.h"
#include "render/planet_entry.h"
#include "render/space_map.h"
#include "screens/file_selector.h"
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
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace {

namespace fs = std::filesystem;
using kv::GameWindow;

constexpr int kThrust = 32;    // space
constexpr int kFire = 17;      // control
constexpr int kOptions = 27;   // escape
constexpr int kTransport = 82; // R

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
        if (app) {
            EXPECT_TRUE(app->ErrorBoxes().empty()) << app->ErrorBoxes().front();
        }
        app.reset();
        kv::ResetGUIForTests();
        kv::Settings = kv::TSettings{};
    }

    // The player's settings: the defaults in a window of the given size (a small one draws
    // quickly under the software renderer), and the default keys.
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
    // The pointer follows its moving goal (x, z).
    void PointAt(const std::function<std::pair<double, double>()>& goal) {
        app->MouseMove(500, 400, 0, 0); // the first move after a capture only places the mouse
        for (int stroke = 0; stroke < 200; ++stroke) {
            const auto [x, z] = goal();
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
    void PointAtPlanet(int32_t planet) {
        PointAt([planet] {
            double x = 0, z = 0;
            kv::GetPlanetSpacePosition(planet, x, z);
            return std::pair{x, z};
        });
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
    // The point may move with what it follows.
    void FireFrom(const std::function<TPoint()>& at, const std::function<TPoint()>& target,
                  const std::function<bool()>& done, int limit, bool fire = true) {
        if (fire) app->KeyDown(kFire);
        for (int t = 0; t < limit && !done(); ++t) {
            if (t % 6 == 0) {
                const TPoint from = at(), to = target();
                kv::TShip& s = kv::ShipAt(kv::PlayerShip);
                s.X = from.X;
                s.Y = from.Y;
                s.Z = from.Z;
                s.VelX = s.VelY = s.VelZ = 0;
                s.Landed = 0;
                const double dx = to.X - from.X, dy = to.Y - from.Y, dz = to.Z - from.Z;
                s.WantedYaw = s.Yaw = std::atan2(dx, dz);
                s.WantedPitch = s.Pitch = std::atan2(-dy, std::hypot(dx, dz)) - M_PI / 2;
            }
            app->RunTicks(1);
        }
        if (fire) app->KeyUp(kFire);
        app->RunTicks(1);
    }
    void FireFrom(const TPoint& from, const std::function<TPoint()>& target,
                  const std::function<bool()>& done, int limit, bool fire = true) {
        FireFrom([from] { return from; }, target, done, limit, fire);
    }

    // A row of the open file selector, 0 to 3 from the top.
    void ClickSlotRow(int row) {
        const kv::TGUIPoint w = kv::GetGUIPos("FILESELECTOR");
        ClickAt(w.X + 200, w.Y + 30 + 75 * row + 40);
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
    for (const kv::TShip& s : kv::Ships) {
        if (s.IsCraft == 0 && s.Destroyed == 0 && s.Downed == 0) {
            EXPECT_NE(s.Planet, kv::kAlienWorld);
        }
    }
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

// What a save keeps of a game, for the comparison after loading it.
struct TSavedGame {
    int32_t GameState = 0, CurrentPlanet = 0, PlayerShip = 0, AliensCaptured = 0, AliensOnBoard = 0;
    kv::TGameSetup GameSetup{};
    kv::TGameEndState GameEndState{};
    kv::TAlienCity AlienCity{};
    kv::TCamera SpaceMapCamera{};
    kv::TSpaceMapPointer Pointer;
    kv::TSpaceMapSelection Selection;
    uint8_t SelectionActive = 0;
    kv::TPlanetCheck PlanetCheck{};
    std::vector<kv::TShip> Ships;
    std::vector<kv::TParticle> Particles;
    kv::TDefenceMissile Missiles[4][3]{};
    std::unique_ptr<kv::TMissionInfo> Info = std::make_unique<kv::TMissionInfo>();

    void Take() {
        GameState = kv::GameState;
        CurrentPlanet = kv::CurrentPlanet;
        PlayerShip = kv::PlayerShip;
        AliensCaptured = kv::AliensCaptured;
        AliensOnBoard = kv::AliensOnBoard;
        GameSetup = kv::GameSetup;
        GameEndState = kv::GameEndState;
        AlienCity = kv::AlienCity;
        SpaceMapCamera = kv::SpaceMapCamera;
        Pointer = kv::SpaceMapPointer;
        Selection = kv::SpaceMapSelection;
        SelectionActive = kv::SpaceMapSelectionActive;
        PlanetCheck = kv::PlanetCheck;
        Ships = kv::Ships;
        Particles = kv::Particles;
        std::memcpy(Missiles, kv::DefenceMissiles, sizeof Missiles);
        *Info = kv::MissionInfo;
    }
};

template <class T> bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_F(PlayThrough, ANewGameFlownFoughtSavedLoadedAndLeft) {
    StartNewGameAtLevel(2); // NORMAL
    EXPECT_EQ(kv::GameSetup.AliensNeeded, 10);

    // The space map: planet 0 selected, and the flight there.
    PointAtPlanet(0);
    PressAndRelease(500, 400);
    ASSERT_EQ(kv::SpaceMapSelection.Planet, 0);
    app->RunTicks(20);
    PressCornerButton(1);
    ASSERT_EQ(kv::GameState, kv::kGameStatePlanetView);
    ASSERT_EQ(kv::CurrentPlanet, 0);
    const kv::TShip base = kv::ShipAt(kv::PlayerShip);
    ASSERT_EQ(base.Landed, 1);

    // Take-off.
    app->KeyDown(kThrust);
    app->RunUntil([&base] { return kv::ShipAt(kv::PlayerShip).Y > base.Y + 30; });
    app->KeyUp(kThrust);
    EXPECT_EQ(kv::ShipAt(kv::PlayerShip).Landed, 0);
    Shot("game_take_off");

    // A drone comes to planet 0. Stands in for its launch from the alien world and its flight.
    int32_t drone = -1;
    for (std::size_t i = 0; i < kv::Ships.size() && drone < 0; ++i)
        if (kv::Ships[i].Kind == kv::kKindDrone && kv::Ships[i].Planet == kv::kAlienWorld)
            drone = static_cast<int32_t>(i);
    ASSERT_GE(drone, 0);
    kv::LaunchShipToSpace(drone, 0);
    kv::ArriveAtPlanet(drone, 0);
    const auto droneAt = [drone](double dx, double dy) {
        const kv::TShip& d = kv::ShipAt(drone);
        return TPoint{d.X + dx, d.Y + dy, d.Z};
    };
    // Shot down from close by, the craft kept at its side (the chase is left out), so that no
    // more shots are under way when it goes down.
    FireFrom([&] { return droneAt(22, 11); }, [&] { return droneAt(0, 11); },
             [drone] { return kv::ShipAt(drone).Downed != 0; }, 1500);
    ASSERT_EQ(kv::ShipAt(drone).Downed, 1);
    EXPECT_EQ(kv::ShipAt(drone).Destroyed, 0);
    Shot("game_drone_down");
    // It falls to the ground; the craft hovers over it with the transport beam on.
    FireFrom([&] { return droneAt(40, 40); }, [&] { return droneAt(0, 0); },
             [drone] { return kv::ShipAt(drone).Landed != 0; }, 1500, false);
    ASSERT_EQ(kv::ShipAt(drone).Landed, 1);
    const kv::TShip wreck = kv::ShipAt(drone);
    const double ground = kv::GetGroundHeight(0, int32_t(wreck.X), int32_t(wreck.Z));
    app->KeyDown(kTransport);
    FireFrom(
        {wreck.X, ground + 30, wreck.Z},
        [&] {
            return TPoint{wreck.X, ground + 30, wreck.Z + 10};
        },
        [] { return kv::AliensOnBoard != 0; }, kv::GameSetup.TransportTicks + 100, false);
    app->KeyUp(kTransport);
    ASSERT_EQ(kv::AliensOnBoard, 1);
    EXPECT_EQ(kv::ShipAt(drone).Destroyed, 1) << "taken on board";

    // Back over the base (the flight is left out), level and at rest just above it: it sets down
    // and the alien goes to the base.
    {
        kv::TShip& s = kv::ShipAt(kv::PlayerShip);
        s.X = base.X;
        s.Z = base.Z;
        s.Y = base.Y + 2;
        s.VelX = s.VelY = s.VelZ = 0;
        s.WantedPitch = s.Pitch = -M_PI / 2;
    }
    app->RunUntil([] { return kv::ShipAt(kv::PlayerShip).Landed != 0; });
    EXPECT_EQ(kv::ShipAt(kv::PlayerShip).Downed, 0);
    EXPECT_EQ(kv::AliensOnBoard, 0);
    EXPECT_EQ(kv::AliensCaptured, 1);
    RunUntilTickerShows("Alien transferred to base, 9 more needed.");
    Shot("game_landed");

    // Leave for the space map by the landed craft's corner button; the map's own back button
    // leaves the planet's selection.
    PressCornerButton(0);
    ASSERT_EQ(kv::GameState, kv::kGameStateSpaceMap);
    app->RunTicks(5);
    PressCornerButton(0);
    ASSERT_EQ(kv::SpaceMapSelectionActive, 0);

    // An alien in flight to planet 1. Stands in for the alien world's launch and the first part
    // of the flight: it is between the stars now.
    int32_t alien = -1;
    for (std::size_t i = 0; i < kv::Ships.size() && alien < 0; ++i)
        if (kv::Ships[i].IsCraft == 0 && kv::Ships[i].Planet == kv::kAlienWorld)
            alien = static_cast<int32_t>(i);
    ASSERT_GE(alien, 0);
    kv::LaunchShipToSpace(alien, 1);
    kv::ShipAt(alien).SpaceX = 2700;
    kv::ShipAt(alien).SpaceY = 1500;
    PointAt([alien] { return std::pair{kv::ShipAt(alien).SpaceX, kv::ShipAt(alien).SpaceY}; });
    PressAndRelease(500, 400);
    ASSERT_EQ(kv::SpaceMapSelection.Ship, alien);
    app->RunTicks(10);
    PressCornerButton(1); // launch a missile at it
    bool launched = false;
    for (const kv::TDefenceMissile& m : kv::DefenceMissiles[1])
        launched = launched || m.Target == alien;
    EXPECT_TRUE(launched);
    Shot("game_missile_launched");

    // GAME OPTIONS, SAVE CURRENT GAME, the first slot: chosen, and a second click saves.
    app->KeyPress(kOptions);
    app->RunTicks(2);
    ASSERT_TRUE(kv::IsWindowOpen("OPTIONSWINDOW"));
    ClickObject("SAVEGAME");
    ASSERT_TRUE(kv::IsWindowOpen("FILESELECTOR"));
    ASSERT_EQ(kv::FileSelectorSaving, 1);
    ClickSlotRow(0);
    ASSERT_EQ(kv::SelectedSlot, 0);
    Shot("game_save_slot_chosen");
    ClickSlotRow(0);
    EXPECT_FALSE(kv::IsWindowOpen("FILESELECTOR"));
    EXPECT_FALSE(kv::IsWindowOpen("QUERYWINDOW")) << "no SAVE ERROR";
    ASSERT_TRUE(kv::IsWindowOpen("OPTIONSWINDOW")) << "the game waits paused";
    for (const char* file : kv::kSaveFileNames)
        EXPECT_TRUE(fs::exists(kv::SaveSlotFolder(0) + file)) << file;
    TSavedGame saved;
    saved.Take();

    // LOAD OLD GAME from the same options: the slot shows the game, a click chooses it, LOAD.
    ClickObject("LOADGAME");
    ASSERT_TRUE(kv::IsWindowOpen("FILESELECTOR"));
    EXPECT_EQ(kv::SaveSlots[0].Used, 1);
    EXPECT_EQ(kv::SaveSlots[0].SavedState, kv::kGameStateSpaceMap);
    EXPECT_EQ(kv::SaveSlots[0].SavedWithSelection, 1);
    ClickSlotRow(0);
    Shot("game_load_slot_chosen");
    ClickObject("FILE_LOAD");
    app->RunTicks(3);
    EXPECT_FALSE(kv::IsWindowOpen("QUERYWINDOW")) << "no LOAD ERROR";
    ASSERT_TRUE(kv::IsWindowOpen("OPTIONSWINDOW")) << "a loaded game waits paused";
    Shot("game_loaded");

    // The loaded game is the saved one; its ships went through the load's one ship pass.
    EXPECT_EQ(kv::GameState, saved.GameState);
    EXPECT_EQ(kv::CurrentPlanet, saved.CurrentPlanet);
    EXPECT_EQ(kv::PlayerShip, saved.PlayerShip);
    EXPECT_EQ(kv::AliensCaptured, saved.AliensCaptured);
    EXPECT_EQ(kv::AliensOnBoard, saved.AliensOnBoard);
    EXPECT_TRUE(SameBytes(kv::GameSetup, saved.GameSetup));
    EXPECT_TRUE(SameBytes(kv::GameEndState, saved.GameEndState));
    EXPECT_TRUE(SameBytes(kv::AlienCity, saved.AlienCity));
    // The map's camera follows the selected alien, which the ship pass moved on.
    EXPECT_NEAR(kv::SpaceMapCamera.WantedTargetX, saved.SpaceMapCamera.WantedTargetX, 20.0);
    EXPECT_NEAR(kv::SpaceMapCamera.WantedTargetZ, saved.SpaceMapCamera.WantedTargetZ, 20.0);
    EXPECT_EQ(kv::SpaceMapPointer.X, saved.Pointer.X);
    EXPECT_EQ(kv::SpaceMapPointer.Z, saved.Pointer.Z);
    EXPECT_TRUE(SameBytes(kv::SpaceMapSelection, saved.Selection));
    EXPECT_EQ(kv::SpaceMapSelectionActive, saved.SelectionActive);
    EXPECT_EQ(kv::PlanetCheck.Planet, saved.PlanetCheck.Planet);
    EXPECT_EQ(kv::PlanetCheck.Countdown, saved.PlanetCheck.Countdown);
    EXPECT_EQ(std::memcmp(kv::DefenceMissiles, saved.Missiles, sizeof saved.Missiles), 0);
    EXPECT_TRUE(SameBytes(kv::MissionInfo, *saved.Info));
    ASSERT_EQ(kv::Particles.size(), saved.Particles.size());
    for (std::size_t i = 0; i < saved.Particles.size(); ++i)
        EXPECT_TRUE(SameBytes(kv::Particles[i], saved.Particles[i])) << "particle " << i;
    ASSERT_EQ(kv::Ships.size(), saved.Ships.size());
    for (std::size_t i = 0; i < kv::Ships.size(); ++i) {
        SCOPED_TRACE(i);
        const kv::TShip &a = kv::Ships[i], &b = saved.Ships[i];
        using Six = std::array<int32_t, 6>;
        EXPECT_EQ((Six{a.Kind, a.IsCraft, a.Planet, a.TargetPlanet, a.Destroyed, a.Downed}),
                  (Six{b.Kind, b.IsCraft, b.Planet, b.TargetPlanet, b.Destroyed, b.Downed}));
        if (a.Planet != -1) {
            EXPECT_NEAR(a.X, b.X, 20.0);
            EXPECT_NEAR(a.Z, b.Z, 20.0);
        } else {
            EXPECT_NEAR(a.SpaceX, b.SpaceX, 20.0);
            EXPECT_NEAR(a.SpaceY, b.SpaceY, 20.0);
        }
    }

    // EXIT TO WINDOWS, YES.
    ExitToWindows();
}

} // namespace

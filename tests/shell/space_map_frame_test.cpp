// The space map's frame routine: pointer clamps, selecting and deselecting, the corner buttons'
// presses and releases, the globe drag, the page keys, the lost game and the options key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game_window_fakes.h"
#include "platform/draw2d.h"
#include "render/render_fixture.h"
#include "render/space_map.h"
#include "screens/info_panels.h"
#include "shell/frames.h"
#include "simulation/contamination.h"

namespace {

using kv::GameWindow;
using kv::InputState;
using kv::Planets;
using kv::SpaceMapCamera;

// Drives kv::SpaceMapFrame one call at a time: a test sets the mouse, keys, selection and map
// pointer in global state, runs a frame, then checks the cameras, the armed flags and the log kept
// by the fakes. The mouse button is a level, not an event, so a corner button arms in one frame
// and acts in a later one that finds LeftDown cleared. Because the state is global, the fixture
// resets it before each test, and tables inside a test put back what their rows change. The
// pointer clamps are tested apart, by direct calls without the fixture.
constexpr int W = 1024, H = 768;
// The middle of each corner button's box on a 1024 x 768 display.
constexpr int kBack = W - 75, kMiddle = W - 175, kRotate = W - 275, kConfig = W - 375, kButtonY = H - 75;

// Movement counts five map units a pixel, with dy reversed: (4, -10) takes (1000, 1000) to (1020,
// 1050). The map and the eye then limit the result. The sideways limit widens with depth, the
// pointer's z less the eye's: in the default row depth 1200 gives a half-width of 1500 + 416 =
// 1916, so x, which would reach 6200, is held at 1200 + 1916 = 3116.
TEST(SpaceMapPointer, ClampsByDisplayAndView) {
    struct Case {
        const char* name;
        int width, height;
        double x, z; // pointer before
        int dx, dy;  // mouse movement
        double eyeX, eyeZ;
        double wantX, wantZ;
    } cases[] = {
        {"5 units per pixel", 1024, 768, 1000, 1000, 4, -10, 1200, 0, 1020, 1050},
        {"z kept on the map", 1024, 768, 1000, 2990, 0, -10, 1200, 0, 1000, 3000},
        {"z pulled back to the eye + 3500", 1024, 768, 1000, 3000, 0, -1, 1200, -1000, 1000, 2500},
        {"z held at the eye - 25", 1024, 768, 1000, 100, 0, 10, 1200, 500, 1000, 475},
        {"x kept on the map", 1024, 768, 1200, 1200, -1000, 0, 1200, 0, 0, 1200},
        // half-width b + Trunc(depth / 3600 * k) at depth 1200
        {"default row", 1024, 768, 1200, 1200, 1000, 0, 1200, 0, 1200 + 1500 + 416, 1200},
        {"720 x 480", 720, 480, 1200, 1200, 1000, 0, 1200, 0, 1200 + 1750 + 446, 1200},
        {"1280 x 768", 1280, 768, 1200, 1200, 1000, 0, 1200, 0, 1200 + 1950 + 508, 1200},
        {"1680 x 1050", 1680, 1050, 1200, 1200, 1000, 0, 1200, 0, 1200 + 1950 + 508, 1200},
        {"1280 x 1024 takes the default", 1280, 1024, 1200, 1200, 1000, 0, 1200, 0, 1200 + 1500 + 416, 1200},
        {"left of the eye", 1024, 768, 1200, 1200, -300, 0, 3500, 0, 3500 - 1916, 1200},
        {"no movement, no clamp", 1024, 768, 4900, 1200, 0, 0, 1200, 0, 4900, 1200},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kv::TSpaceMapPointer p{k.x, k.z};
        // With both deltas zero the clamps do not run: the last row keeps x at 4900, although a
        // moving pointer would be held at 3116 there.
        kv::MoveSpaceMapPointer(p, k.dx, k.dy, k.eyeX, k.eyeZ, k.width, k.height);
        EXPECT_DOUBLE_EQ(p.X, k.wantX);
        EXPECT_DOUBLE_EQ(p.Z, k.wantZ);
    }
}

// Gives each test a reset world, a main window wired to fakes, a memory canvas to draw on and a
// view at rest over the home star. Tests then change only what they are about.
class SpaceMapFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        // The reset starts the main window over; the fakes go back in.
        GameWindow.DXDisplay = &game.display;
        // These pointers lead into the fixture object, which GoogleTest builds anew for each test,
        // so they have to be set each time and not once for the suite.
        GameWindow.SystemTimer = &game.timer;
        GameWindow.Host = &game.host;
        GameWindow.Calls = &game.calls;
        kvtest::MakeTestPictures(8);
        kv::DataFolder = kvtest::BuildDir() + "/System/Data/";
        kv::LoadGraphics3D();
        kv::ClearGUI();
        kv::ResetSpaceMap();
        kv::SetDrawTarget(&canvas);
        // State 3 is the space map; entering a planet changes it to 2, which Entered looks for.
        kv::GameState = 3;
        // A fixed angle gives the planets known places, so a test can ask for a position and click
        // there. Orbit coordinates count from the home star at (1200, 1200).
        for (int p = 0; p < 5; ++p) {
            Planets[p].Size = 100;
            Planets[p].OrbitForward = 1;
            Planets[p].OrbitAngle = 0;
        }
        // Browsing over the home star.
        SpaceMapCamera = kv::TCamera{1200, 2400, 0, 1200, 0, 1200, 1200, 2400, 0, 1200, 0, 1200};
        // SpaceMapCamera holds the browsing view, and Camera is the one that leaves it for a
        // close-up. They start equal, and the present and wanted halves of each agree, so nothing
        // is in motion at the first frame.
        kv::Camera = SpaceMapCamera;
        kv::PanelPlanetStats = kv::TPlanetStats{};
        // A marker: picking a planet sets it to 0 and the ship and missile pick sets it to -1, so
        // a changed value shows that the pick ran.
        kv::PanelRevealWidth = 99;
        // Past the second in which a shown planet's statistics are refreshed every frame.
        kv::SecondsCounter = 1;
        // The rotate test expects the cursor back at this position after a drag.
        game.host.cursorX = 300;
        game.host.cursorY = 200;
    }
    void TearDown() override {
        // The canvas and its pixels die with the fixture, so the global draw target must let go of
        // them first.
        kv::SetDrawTarget(nullptr);
        kv::ClearGUI();
    }

    static void Frame() { kv::SpaceMapFrame(); }
    // Holds the button down at a display position. It stays down over later frames until a frame
    // uses the press up or the test clears it.
    static void Press(int x, int y) {
        InputState.MouseX = x;
        InputState.MouseY = y;
        InputState.LeftDown = 1;
    }
    static void Release() { InputState.LeftDown = 0; }
    // A planet shown and its buttons offered as the map's own click leaves them.
    static void SelectPlanet(int planet) {
        // The four numbers are planet, ship, missile planet and missile slot, with -1 for none.
        kv::SpaceMapSelection = {planet, -1, -1, -1};
        kv::SpaceMapSelectionActive = 1;
        kv::PanelPlanetStats.Planet = planet;
        kv::PanelPlanetStats.Crafts = 1;
        kv::PanelPlanetStats.ArmedMissiles = 1;
    }
    // Puts an alien between the planets: Planet is -1, and the map's z goes into SpaceY. The
    // reference points into kv::Ships, so a later push_back can invalidate it; use it at once or
    // index the list instead.
    static kv::TShip& AlienInSpace(double x, double z, int target) {
        kv::TShip s{};
        s.Kind = kv::kKindDrone;
        s.Planet = -1;
        s.TargetPlanet = target;
        s.SpaceX = x;
        s.SpaceY = z;
        kv::Ships.push_back(s);
        return kv::Ships.back();
    }
    static void OpenOptionsWindow() {
        kv::CreateGUIObject(0, "OPTIONSWINDOW", 0, 0, "OPTIONS", "", "", "", false, 100, 100);
    }
    // Looks for the whole entry anywhere in the log and says nothing about order. Clear the log
    // first where an older entry could match.
    bool Logged(const std::string& entry) const {
        return std::find(game.log.begin(), game.log.end(), entry) != game.log.end();
    }
    // The planet view of that planet is shown.
    static bool Entered(int planet) { return kv::GameState == 2 && kv::CurrentPlanet == planet; }

    kvtest::FakeGame game;
    kvtest::RecorderScope rec;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H);
    // Members are built in the order declared, so this must come after pixels, whose memory it
    // takes. Resizing the vector later would leave the canvas on freed memory.
    plat::CpuDraw2D canvas{pixels.data(), W, H};
};

TEST_F(SpaceMapFrame, ABrowseClickCentresTheViewAndPicksWhatLiesThere) {
    // Empty space: nothing selected, the view centred on the pointer, the press used up.
    kv::SpaceMapPointer = {2500, 2600};
    // This display position is clear of the corner buttons. What gets picked depends on
    // SpaceMapPointer, not on the position, which is why the same one serves for different picks.
    Press(500, 400);
    Frame();
    EXPECT_EQ(InputState.LeftDown, 0);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 0);
    EXPECT_EQ(kv::SpaceMapSelection.Planet, -1);
    EXPECT_EQ(SpaceMapCamera.WantedEyeX, 2500);
    EXPECT_EQ(SpaceMapCamera.WantedEyeY, 2400);
    // The eye keeps 1200 behind the target in z: 2600 - 1200 = 1400.
    EXPECT_EQ(SpaceMapCamera.WantedEyeZ, 1400);
    EXPECT_EQ(SpaceMapCamera.WantedTargetZ, 2600);

    // On planet 1 (at angle 0 it stands 600 north of the home star): selected, mouse released.
    double px = 0, pz = 0;
    kv::GetPlanetSpacePosition(1, px, pz);
    kv::SpaceMapPointer = {px, pz};
    // Turned beforehand, so the zeros below show that selecting a planet resets its wanted tilt
    // and turn.
    Planets[1].SpinWanted[0] = 0.5;
    Planets[1].SpinWanted[2] = 0.7;
    kv::RotateButtonArmed = 0;
    game.log.clear();
    Press(500, 400);
    Frame();
    EXPECT_EQ(kv::SpaceMapSelection.Planet, 1);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 1);
    EXPECT_EQ(Planets[1].SpinWanted[0], 0.0);
    EXPECT_EQ(Planets[1].SpinWanted[2], 0.0);
    EXPECT_EQ(kv::PanelPlanetStats.Planet, 1);
    EXPECT_EQ(kv::PanelRevealWidth, 0);
    EXPECT_TRUE(Logged("Relative(0)"));

    // The next frame pulls the camera in close on the planet.
    Frame();
    // The close-up is an offset from the browsing view, which itself only recentres on the planet.
    // Eye and target both move 85 in x, which keeps the viewing direction in x, and the eye comes
    // down from 2400 to 240.
    EXPECT_DOUBLE_EQ(kv::Camera.WantedEyeX, SpaceMapCamera.WantedEyeX - 85);
    EXPECT_DOUBLE_EQ(kv::Camera.WantedEyeY, 2400 - 2160);
    EXPECT_DOUBLE_EQ(kv::Camera.WantedEyeZ, SpaceMapCamera.WantedEyeZ + 1190);
    EXPECT_DOUBLE_EQ(kv::Camera.WantedTargetX, SpaceMapCamera.WantedTargetX - 85);
    EXPECT_DOUBLE_EQ(SpaceMapCamera.WantedTargetX, Planets[1].OrbitX + 1200);
    EXPECT_DOUBLE_EQ(SpaceMapCamera.WantedTargetZ, Planets[1].OrbitZ + 1200);
}

TEST_F(SpaceMapFrame, AShipAndAMissilePickedTogetherRunBothCases) {
    AlienInSpace(3000, 300, 2);
    // The missile lies 20 and 10 units from the alien, near enough for one click to take both. Its
    // two array indexes come back as MissilePlanet and MissileSlot.
    kv::TDefenceMissile& m = kv::DefenceMissiles[1][2];
    m.Active = 1;
    m.Planet = -1;
    m.Target = 0;
    m.SpaceX = 3020;
    m.SpaceY = 310;
    kv::SpaceMapPointer = {3000, 300};
    Press(500, 400);
    Frame();
    const kv::TSpaceMapSelection& sel = kv::SpaceMapSelection;
    EXPECT_EQ(sel.Ship, 0);
    EXPECT_EQ(sel.MissilePlanet, 1);
    EXPECT_EQ(sel.MissileSlot, 2);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 1);
    EXPECT_EQ(kv::PanelPlanetStats.Planet, 2) << "the statistics of the alien's destination";
    EXPECT_EQ(kv::PanelRevealWidth, -1);

    // An alien heading nowhere has no destination to show.
    kv::Ships[0].TargetPlanet = -1;
    // Back to browsing, since with a selection active a press off the buttons would deselect
    // instead of pick. The missile is switched off so that the alien is found alone.
    kv::SpaceMapSelection = {-1, -1, -1, -1};
    kv::SpaceMapSelectionActive = 0;
    m.Active = 0;
    kv::SpaceMapPointer = {3000, 300};
    // A leftover value: the -1 below then has to come from this click, not from the earlier state.
    kv::PanelPlanetStats.Planet = 3;
    Press(500, 400);
    Frame();
    EXPECT_EQ(kv::SpaceMapSelection.Ship, 0);
    EXPECT_EQ(kv::PanelPlanetStats.Planet, -1);
}

TEST_F(SpaceMapFrame, PageKeysRaiseTheViewUntilTheNextClick) {
    // Each frame uses the key up, so it is set again every time. Ten steps of 100 raise the eye
    // from 2400 to 3400.
    for (int i = 0; i < 10; ++i) {
        kv::KeyTable.Keys[33].Down = 1;
        Frame();
        EXPECT_EQ(kv::KeyTable.Keys[33].Down, 0);
    }
    EXPECT_EQ(SpaceMapCamera.WantedEyeY, 3400);
    kv::KeyTable.Keys[34].Down = 1;
    Frame();
    EXPECT_EQ(SpaceMapCamera.WantedEyeY, 3300);
    kv::SpaceMapPointer = {2500, 2600};
    Press(500, 400);
    Frame();
    EXPECT_EQ(SpaceMapCamera.WantedEyeY, 2400);
}

// Each row starts from unarmed buttons and replays its mouse steps, one frame per step. The flags,
// the selection and the outcome are compared only after the last step, so a row shows where a
// press ends up, not the states on the way.
TEST_F(SpaceMapFrame, CornerButtonPressesAndReleases) {
    struct Step {
        int x, y;
        bool down;
    };
    struct Case {
        const char* name;
        kv::TSpaceMapSelection sel;
        std::vector<Step> steps;
        bool stillSelected;
        // The armed flags expected at the end. A 1 after a release means the button could not act
        // and still holds the press; the next press elsewhere then only clears it, without
        // deselecting.
        uint8_t back, launch, enter;
        bool entered, launched;
    };
    // Still pressed but on no button. As a first step it is a click that deselects; after an armed
    // button it spends that button's press and the planet stays selected.
    const Step outside{400, 300, true};
    const std::vector<Case> cases = {
        {"back pressed and dragged out is spent",
         {1, -1, -1, -1},
         {{kBack, kButtonY, true}, outside, {400, 300, false}},
         true,
         0,
         0,
         0,
         false,
         false},
        {"back released deselects",
         {1, -1, -1, -1},
         {{kBack, kButtonY, true}, {kBack, kButtonY, false}},
         false,
         0,
         0,
         0,
         false,
         false},
        {"a press off the buttons deselects", {1, -1, -1, -1}, {outside}, false, 0, 0, 0, false, false},
        {"fly released enters the planet",
         {1, -1, -1, -1},
         {{kMiddle, kButtonY, true}, {kMiddle, kButtonY, false}},
         true,
         0,
         0,
         0,
         true,
         false},
        {"fly to the alien world waits for the captures",
         {4, -1, -1, -1},
         {{kMiddle, kButtonY, true}, {kMiddle, kButtonY, false}},
         true,
         0,
         0,
         1,
         false,
         false},
        {"an unavailable fly button spends the next press",
         {4, -1, -1, -1},
         {{kMiddle, kButtonY, true}, {kMiddle, kButtonY, false}, outside},
         true,
         0,
         0,
         0,
         false,
         false},
        {"launch released at an alien in flight",
         {-1, 0, -1, -1},
         {{kMiddle, kButtonY, true}, {kMiddle, kButtonY, false}},
         true,
         0,
         0,
         0,
         false,
         true},
        {"launch over a destroyed alien stays armed",
         {-1, 1, -1, -1},
         {{kMiddle, kButtonY, true}, {kMiddle, kButtonY, false}},
         true,
         0,
         1,
         0,
         false,
         false},
        {"then the next press elsewhere is spent",
         {-1, 1, -1, -1},
         {{kMiddle, kButtonY, true}, {kMiddle, kButtonY, false}, outside},
         true,
         0,
         0,
         0,
         false,
         false},
        {"missile: back only", {-1, -1, 0, 0}, {{kMiddle, kButtonY, true}}, false, 0, 0, 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Rows share the globals. The fly row leaves the game in the planet view of planet 1, so
        // the state is put back before each row.
        kv::CurrentPlanet = -1;
        kv::GameState = 3;
        kv::BackButtonArmed = kv::LaunchButtonArmed = kv::EnterButtonArmed = 0;
        kv::Ships.clear();
        // The order matters, because rows select ships by index: 0 is the alien in flight, 1 the
        // destroyed one, and the craft follows as 2.
        AlienInSpace(2000, 500, 1);
        AlienInSpace(2100, 600, 1).Destroyed = 1;
        // A craft of the player's on planet 1 to fly.
        kv::TShip craft{};
        craft.IsCraft = 1;
        craft.Planet = 1;
        craft.X = craft.Z = 500;
        craft.Y = 20;
        kv::Ships.push_back(craft);
        // The missile row selects planet 0, slot 0, so an active missile has to be there.
        kv::DefenceMissiles[0][0] = kv::TDefenceMissile{1, {}, -1, 0, 0, 0, 0, 0, 0, 800, 900};
        kv::DefenceMissiles[0][0].Target = 0;
        // One capture of the three needed keeps planet 4 closed, so releasing the fly button there
        // leaves it armed.
        kv::AliensCaptured = 1;
        kv::GameSetup.AliensNeeded = 3;
        // Activates the selection and fills the panel; the row's own selection then replaces the
        // one set here. Ship rows pass -1, so the panel starts without a planet and a 1 in it
        // afterwards can only come from a launch.
        SelectPlanet(k.sel.Planet);
        kv::SpaceMapSelection = k.sel;
        for (const Step& s : k.steps) {
            InputState.MouseX = s.x;
            InputState.MouseY = s.y;
            InputState.LeftDown = s.down;
            Frame();
        }
        EXPECT_EQ(kv::SpaceMapSelectionActive != 0, k.stillSelected);
        EXPECT_EQ(kv::BackButtonArmed, k.back);
        EXPECT_EQ(kv::LaunchButtonArmed, k.launch);
        EXPECT_EQ(kv::EnterButtonArmed, k.enter);
        // For ship and missile rows the planet is -1, the same as the reset CurrentPlanet, so it
        // is the game state alone that makes this false.
        EXPECT_EQ(Entered(k.sel.Planet), k.entered);
        // A launch refreshes the statistics of the alien's destination.
        EXPECT_EQ(kv::PanelPlanetStats.Planet == 1 && k.sel.Ship >= 0, k.launched);
        if (!k.stillSelected) {
            EXPECT_EQ(kv::SpaceMapSelection.Planet, -1);
            EXPECT_EQ(kv::SpaceMapSelection.Ship, -1);
            EXPECT_EQ(kv::SpaceMapSelection.MissilePlanet, -1);
            // Back where the selected object was.
            EXPECT_EQ(kv::SpaceMapPointer.X, SpaceMapCamera.WantedTargetX);
            EXPECT_EQ(kv::SpaceMapPointer.Z, SpaceMapCamera.WantedTargetZ);
        }
    }
}

TEST_F(SpaceMapFrame, ALaunchGoesOnlyToAHomePlanetsMissiles) {
    struct Case {
        // The alien's destination decides whose missile goes: the first number in the log entry is
        // the same planet.
        int targetPlanet;
        const char* launch; // "" none
    } cases[] = {
        {0, "LaunchDefenceMissile(0,0)"},
        {3, "LaunchDefenceMissile(3,0)"},
        {-1, ""}, // heading nowhere
        {4, ""},  // the alien world has no missiles
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.targetPlanet);
        kv::Ships.clear();
        game.log.clear();
        AlienInSpace(2000, 500, k.targetPlanet);
        kv::SpaceMapSelection = {-1, 0, -1, -1};
        kv::SpaceMapSelectionActive = 1;
        Press(kMiddle, kButtonY);
        Frame();
        // The button arms for all four destinations, even those without missiles; whether one is
        // launched is settled at the release.
        ASSERT_EQ(kv::LaunchButtonArmed, 1);
        Release();
        Frame();
        // Launch entries are joined, so a second launch would fail the comparison as well, and an
        // empty string stands for none.
        std::string launched;
        for (const std::string& entry : game.log)
            if (entry.rfind("LaunchDefenceMissile(", 0) == 0) launched += entry;
        EXPECT_EQ(launched, k.launch);
        // Either way the press is used up and the alien stays selected.
        EXPECT_EQ(kv::LaunchButtonArmed, 0);
        EXPECT_EQ(kv::SpaceMapSelection.Ship, 0);
    }
}

TEST_F(SpaceMapFrame, ShipConfigurationOnlyOverTheAlienWorld) {
    kv::GameSetup.NewWeapons = 1;
    kv::GameSetup.AliensNeeded = 2;
    // With NewWeapons set and both needed aliens captured, the planet is the only thing that
    // differs between the two presses below.
    kv::AliensCaptured = 2;
    // Planet 1 meets every other condition; its configuration box is empty space, so deselects.
    SelectPlanet(1);
    Press(kConfig, kButtonY);
    Frame();
    EXPECT_EQ(kv::ShipConfigButtonArmed, 0);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 0);
    SelectPlanet(4);
    Press(kConfig, kButtonY);
    Frame();
    EXPECT_EQ(kv::ShipConfigButtonArmed, 1);
    // A leftover name that the release has to clear; without it, the empty string below would
    // prove nothing.
    InputState.GUIEventName = "STALE";
    Release();
    Frame();
    EXPECT_EQ(kv::ShipConfigButtonArmed, 0);
    EXPECT_EQ(InputState.GUIEventName.Str(), "");
    EXPECT_EQ(kv::SpaceMapSelectionActive, 1);
}

TEST_F(SpaceMapFrame, DraggingTheRotateButtonTurnsTheGlobe) {
    SelectPlanet(2);
    kv::TPlanet& p = Planets[2];
    Press(kRotate, kButtonY);
    Frame();
    // The press only starts the drag: it centres the cursor in the window and turns relative mode
    // on. The globe turns in later frames, from their deltas.
    EXPECT_EQ(kv::RotateButtonArmed, 1);
    EXPECT_TRUE(Logged(kvtest::Fmt("SetCursorPos(%ld,%ld)", game.host.left + W / 2, game.host.top + H / 2)));
    EXPECT_TRUE(Logged("Relative(1)"));

    // The drag: Delta / 40 radians, the tilt held within a quarter turn, a full turn wrapped on both.
    InputState.DeltaX = 80;
    // Both deltas are subtracted after the division: 80 / 40 brings the turn to -2, and -20 / 40
    // brings the tilt to 0.5.
    InputState.DeltaY = -20;
    Frame();
    EXPECT_DOUBLE_EQ(p.SpinWanted[2], -2.0);
    EXPECT_DOUBLE_EQ(p.SpinWanted[0], 0.5);
    // The tilt would reach 0.5 + 5 = 5.5 and is held at a quarter turn. DeltaX is still 80, so the
    // turn goes on as well, which is why it is set afresh below.
    InputState.DeltaY = -200;
    Frame();
    EXPECT_DOUBLE_EQ(p.SpinWanted[0], M_PI / 2);
    // The coming frame subtracts 40 / 40 = 1, giving -2 pi - 0.5. That is past a full turn, so 2
    // pi is added and -0.5 is left.
    p.SpinWanted[2] = -2 * M_PI + 0.5;
    // The shown turn first covers an eighth of its gap to the wanted one: the gap is about 0.217,
    // so -6 becomes about -5.973. Adding the same 2 pi gives about 0.310. Shifting both angles
    // together keeps the globe from spinning back a whole turn.
    p.Spin[2] = -6.0;
    InputState.DeltaX = 40;
    InputState.DeltaY = 0;
    Frame();
    EXPECT_DOUBLE_EQ(p.SpinWanted[2], -0.5);
    // The turn eased first (at the frame's start), then shifted with the wanted angle.
    EXPECT_NEAR(p.Spin[2], -6.0 + (-2 * M_PI + 0.5 + 6.0) / 8 + 2 * M_PI, 1e-9);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 1) << "a drag is no click";

    // The release: relative mode ends, then the cursor goes back where it was.
    InputState.DeltaX = 0;
    // The press logged cursor moves and mode changes too; clearing leaves only what the release
    // does.
    game.log.clear();
    Release();
    Frame();
    EXPECT_EQ(kv::RotateButtonArmed, 0);
    auto relOff = std::find(game.log.begin(), game.log.end(), "Relative(0)");
    auto back = std::find(game.log.begin(), game.log.end(), "SetCursorPos(300,200)");
    ASSERT_NE(relOff, game.log.end());
    ASSERT_NE(back, game.log.end());
    // Both iterators point into the same log, so comparing them compares the order of the two
    // calls.
    EXPECT_LT(relOff, back);
    EXPECT_EQ(kv::SpaceMapSelectionActive, 1);
}

TEST_F(SpaceMapFrame, ALostGameShowsTheOverviewAndDeselectsWithoutCapture) {
    SelectPlanet(0);
    kv::GameEndState.Defeat = 1;
    Frame();
    EXPECT_EQ(SpaceMapCamera.WantedEyeX, 2200);
    EXPECT_EQ(SpaceMapCamera.WantedEyeY, 2400);
    // The overview replaces the selected planet's view but keeps the usual 1200 between eye and
    // target: 1000 - 1200 = -200.
    EXPECT_EQ(SpaceMapCamera.WantedEyeZ, -200);
    EXPECT_EQ(SpaceMapCamera.WantedTargetZ, 1000);
    game.log.clear();
    Press(400, 300);
    Frame();
    EXPECT_EQ(kv::SpaceMapSelectionActive, 0);
    EXPECT_FALSE(Logged("Relative(1)"));
    // From then on the view stays on the overview: a click neither centres nor picks.
    kv::SpaceMapPointer = {1200, 1600};
    Press(400, 300);
    Frame();
    // A pick moves Camera to its close-up only in the frame after the click, so one frame alone
    // could miss it.
    Frame();
    EXPECT_EQ(kv::SpaceMapSelection.Planet, -1);
    EXPECT_EQ(kv::Camera.WantedEyeX, 2200);
    EXPECT_EQ(kv::Camera.WantedEyeZ, -200);
}

TEST_F(SpaceMapFrame, WithAWindowOpenThePressBelongsToTheWindow) {
    OpenOptionsWindow();
    struct Case {
        const char* name;
        bool selected;
    } cases[] = {{"browsing", false}, {"a planet selected", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kv::SpaceMapSelection = {-1, -1, -1, -1};
        kv::SpaceMapSelectionActive = 0;
        if (k.selected) SelectPlanet(1);
        double px = 0, pz = 0;
        kv::GetPlanetSpacePosition(0, px, pz);
        // The inputs tempt both modes: the pointer rests on planet 0, which a browsing click would
        // pick, and the press falls on the back button, which would arm with a planet selected.
        kv::SpaceMapPointer = {px, pz};
        InputState.DeltaX = 30;
        Press(kBack, kButtonY);
        Frame();
        // The press is left in place for the window's own handling; using it up here would make
        // the window deaf to clicks.
        EXPECT_EQ(InputState.LeftDown, 1);
        EXPECT_EQ(kv::BackButtonArmed, 0);
        EXPECT_EQ(kv::SpaceMapSelection.Planet, k.selected ? 1 : -1);
        EXPECT_EQ(kv::SpaceMapSelectionActive, k.selected);
        EXPECT_EQ(kv::SpaceMapPointer.X, px) << "the pointer stays too";
        EXPECT_EQ(SpaceMapCamera.WantedEyeY, 2400);
    }
}

TEST_F(SpaceMapFrame, TheOptionsKeyClosesItsWindowAndCapturesAgain) {
    OpenOptionsWindow();
    kv::KeyTable.Keys[kv::KeyOptions].Down = 1;
    // An armed fly button's release in the same frame waits: the frame ends with the close.
    SelectPlanet(1);
    // Armed with the mouse button up is how a release looks to the frame, so no press is needed to
    // set this up.
    kv::EnterButtonArmed = 1;
    kv::SpaceMapSelectionActive = 0;
    Frame();
    EXPECT_EQ(kv::KeyTable.Keys[kv::KeyOptions].Down, 0);
    EXPECT_FALSE(kv::IsWindowOpen("OPTIONSWINDOW"));
    EXPECT_TRUE(Logged("Relative(1)"));
    EXPECT_EQ(kv::EnterButtonArmed, 1);
    EXPECT_FALSE(Entered(1));
    // With no window open it asks for the options and frees the mouse.
    game.log.clear();
    // The frame above used the key up, so it is pressed anew. The same key now takes the other
    // branch, because its window is closed.
    kv::KeyTable.Keys[kv::KeyOptions].Down = 1;
    Frame();
    EXPECT_TRUE(Logged("Relative(0)"));
    EXPECT_FALSE(Entered(1));
}

} // namespace

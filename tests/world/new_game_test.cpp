/*
 * Starts new games from a known set-up and checks the state they leave behind: ships, planets,
 * missiles, the alien city, the locator lists, the map and mission screens and the progress
 * display. The fixture fills in the set-up and a recording graphics device; a test then overrides
 * single settings or plants leftovers before it calls StartNewGame. All results are read from
 * shared global state, so each start overwrites the one before it. Tests that compare or pin
 * random results must seed the generator right before the start.
 */
#include <gtest/gtest.h>

#include "world/game_setup.h"

#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/picture_collection.h"
#include "platform/device3d_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/random.h"
#include "render/camera.h"
#include "render/planet_maps.h"
#include "render/space_map.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "simulation/ship_update.h"
#include "support/paths.h"
#include "world/ground_height.h"
#include "world/progress_display.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class NewGame : public ::testing::Test {
  protected:
    void SetUp() override {
        // The set-up reloads the 3D graphics: give it the built pictures and a recording device.
        static plat::RecordingDevice3D recorder;
        // The recorder is static because the device set here stays in place after the test body
        // ends, so the object must outlive the fixture.
        plat::SetDevice(&recorder);
        // The pictures are loaded once per process; later tests find the collection filled and
        // skip the file.
        if (SystemGFX.Count() == 0) SystemGFX.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
        kvtest::ResetWorldState();
        ResetGameWindow();
        ClearGUI();
        DataFolder = kvtest::SystemDir() + "/Data/";
        // These fields are written again before each test, so a test may change them without
        // affecting the next. The expected population follows from them: 4 planets * 2 crafts + 1
        // craft on the alien world + 20 + 5 aliens = 34 ships.
        TGameSetup& gs = GameSetup;
        gs.PlanetCount = 4;
        gs.StartAliens = 20;
        gs.HomeDefenders = 5;
        gs.AlienSpeed = 15;
        gs.CraftsPerPlanet = 2;
        gs.MissilesPerPlanet = 3;
        gs.CityHP = 500;
        gs.EyeHP = 40;
        gs.CityTimer = 900;
        gs.SalvoReload = 120;
        gs.PowerUnits = 4;
        gs.PowerUnitHP = 60;
    }
};

} // namespace

TEST_F(NewGame, FixedSeedGivesTheSameGame) {
    // Pins the order of every draw: orbits, city, power units, spawning, craft headings. The
    // value changes when the ship pass and the camera behind their stand-ins land.
    SetRandSeed(2024);
    StartNewGame(false);
    // The hash covers the raw bytes of the ships, so a changed layout of TShip moves the value
    // just as a changed draw does. Each later call continues from the hash so far, which makes the
    // order of the calls part of the value.
    uint64_t h = kvtest::Fnv1a(Ships.data(), Ships.size() * sizeof(TShip));
    h = kvtest::Fnv1a(&AlienCity, sizeof AlienCity, h);
    h = kvtest::Fnv1a(DefenceMissiles, sizeof DefenceMissiles, h);
    for (const TPlanet& p : Planets)
        h = kvtest::Fnv1a(&p.OrbitAngle, sizeof p.OrbitAngle, h);
    EXPECT_EQ(h, 16602759278608217713ull);
    EXPECT_EQ(Ships.size(), 4u * 2 + 1 + 25);
}

TEST_F(NewGame, EndsInTheSpaceMapWithEveryShipListedOnce) {
    // Leftovers of an earlier game.
    GameEndState.Victory = 1;
    GameEndState.Defeat = 1;
    GameEndState.VictoryAngle = 80;
    CurrentPlanet = 3;
    AliensCaptured = 4;
    Ships.assign(40, TShip{});
    // Index 39 fits the 40 old ships but not the 34 new ones, so an entry that survived would fail
    // the range check in the locator loop below.
    AddShipToLocator(39, 4, 10, 10);
    GameState = 2;
    SpaceMapPointer = {40, 50};
    SpaceMapSelection = {2, 5, 1, 1};
    SpaceMapSelectionActive = 1;
    EndButtonArmed = LaunchButtonArmed = CraftButtonArmed = BackButtonArmed = 1;
    RotateButtonArmed = EnterButtonArmed = ShipConfigButtonArmed = 1;
    PlanetCheck = {3, 5};
    // Twelve different values fill the camera: the first six are the position it is sent to, the
    // last six, from EyeX on, the one it has now. The checks below can thus tell a replaced half
    // from a kept one.
    const f64 oldCamera[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::memcpy(&SpaceMapCamera, oldCamera, sizeof oldCamera);
    MissionInfo.NewInfo = 1;
    MissionInfo.ScrollPos = 30;
    MissionInfo.RowCount = 40;
    MissionInfo.Rows[0] = "Old text";
    MissionInfo.Rows[500] = "Last row";
    MissionInfo.RowNew[0] = 1;
    StarAngle = 123.4;
    RadarUpdatePlanet = 2;
    RadarUpdates[1].push_back({3, 4, 5, 6});
    RadarUpdates[4].push_back({7, 8, 9, 10});
    NoCraftOnPlanet[0] = NoCraftOnPlanet[3] = 1;
    SetRandSeed(7);
    CreateGUIObject(0, "OPTIONSWINDOW", 0, 0, "OPTIONS", "", "", "", false, 100, 100);
    // The display has to exist before the start, since it records the events that occur while the
    // game is set up.
    kvtest::ProgressDisplay display;
    StartNewGame(false);
    EXPECT_EQ(GameState, 3);
    // The main window starts over: pointer, selection, buttons and the planet check.
    EXPECT_EQ(SpaceMapPointer.X, 0.0);
    EXPECT_EQ(SpaceMapPointer.Z, 0.0);
    EXPECT_EQ(SpaceMapSelection.Planet, -1);
    EXPECT_EQ(SpaceMapSelection.Ship, -1);
    EXPECT_EQ(SpaceMapSelection.MissilePlanet, -1);
    EXPECT_EQ(SpaceMapSelection.MissileSlot, -1);
    EXPECT_EQ(SpaceMapSelectionActive, 0);
    // All seven flags were set to 1 above, so one that was not reset lifts the sum above 0.
    EXPECT_EQ(EndButtonArmed + LaunchButtonArmed + CraftButtonArmed + BackButtonArmed + RotateButtonArmed +
                  EnterButtonArmed + ShipConfigButtonArmed,
              0);
    EXPECT_EQ(PlanetCheck.Planet, 0);
    EXPECT_EQ(PlanetCheck.Countdown, 300);
    // The map camera is sent over the home star; where it stands now is kept.
    const f64 wanted[6] = {1200, 2400, 0, 1200, 0, 1200};
    // The bytes are compared, not the numbers, so even a negative zero would count as a
    // difference.
    EXPECT_EQ(std::memcmp(&SpaceMapCamera, wanted, sizeof wanted), 0);
    EXPECT_EQ(std::memcmp(&SpaceMapCamera.EyeX, oldCamera + 6, 6 * sizeof(f64)), 0);
    // The mission info holds the briefing alone, from the top, marked new.
    EXPECT_EQ(MissionInfo.NewInfo, 1);
    EXPECT_EQ(MissionInfo.ScrollPos, 0);
    // The length of the briefing is left open; more than two rows shows that text follows the
    // heading.
    EXPECT_GT(MissionInfo.RowCount, 2);
    EXPECT_EQ(MissionInfo.Rows[0], "Mission briefing:");
    // Row 500 lies far beyond the old row count of 40, so this fails if just the rows in use are
    // emptied.
    EXPECT_EQ(MissionInfo.Rows[500].len, 0);
    EXPECT_EQ(MissionInfo.RowNew[0], 1);
    // The space map's stars, the map queues and the ship pass's planet flags start over.
    EXPECT_EQ(StarAngle, 0.0);
    EXPECT_EQ(RadarUpdatePlanet, 0);
    for (const TRadarUpdateList& queue : RadarUpdates)
        EXPECT_TRUE(queue.empty());
    for (u8 none : NoCraftOnPlanet)
        EXPECT_EQ(none, 0);
    EXPECT_EQ(CurrentPlanet, 0);
    EXPECT_EQ(PlayerShip, 0);
    EXPECT_EQ(GameEndState.Victory, 0);
    EXPECT_EQ(GameEndState.Defeat, 0);
    EXPECT_EQ(GameEndState.VictoryAngle, 0);
    EXPECT_EQ(AliensCaptured, 0);
    // 20 from StartAliens plus 5 from HomeDefenders: at the start the whole fleet counts as being
    // at home.
    EXPECT_EQ(AlienCounts.AliensAtHome, 25);
    EXPECT_EQ(AlienCounts.AliensAway, 0);
    EXPECT_EQ(AlienCounts.LaunchTimer, 0);
    EXPECT_EQ(InputState.Captured, 1);
    // Without progress no GUI object is made or cleared and nothing reaches the display.
    EXPECT_TRUE(GUIObjectExists("OPTIONSWINDOW"));
    EXPECT_FALSE(GUIObjectExists("LOADING"));
    EXPECT_FALSE(GUIObjectExists("PROGE"));
    EXPECT_TRUE(display.Events.empty());

    // The population: 2 crafts on each home planet, one on the alien world, 20 destroyers and
    // 5 drones or infiltrators, all with their starting values.
    ASSERT_EQ(Ships.size(), 4u * 2 + 1 + 25);
    // The order in Ships is fixed: 0 to 7 are the home crafts, two per planet, so i / 2 gives the
    // planet (5 / 2 = 2). Ship 8 is the craft on planet 4, 9 to 28 are destroyers and 29 to 33 the
    // drones or infiltrators.
    for (std::size_t i = 0; i < Ships.size(); ++i) {
        const TShip& s = Ships[i];
        SCOPED_TRACE(i);
        if (i < 9) {
            EXPECT_EQ(s.Kind, kKindCraft);
            EXPECT_EQ(s.IsCraft, 1);
            EXPECT_EQ(s.Planet, i < 8 ? static_cast<i32>(i) / 2 : 4);
            EXPECT_EQ(s.HitPoints, GameSetup.CraftHP);
            EXPECT_EQ(s.Landed, 1);
        } else {
            EXPECT_EQ(s.Planet, 4);
            EXPECT_EQ(s.IsCraft, 0);
            EXPECT_EQ(s.Landed, 0);
            if (i < 29) {
                EXPECT_EQ(s.Kind, kKindDestroyer);
            } else {
                EXPECT_TRUE(s.Kind == kKindDrone || s.Kind == kKindInfiltrator);
            }
            const i32 hp = s.Kind == kKindDestroyer ? GameSetup.DestroyerHP
                           : s.Kind == kKindDrone   ? GameSetup.DroneHP
                                                    : GameSetup.InfiltratorHP;
            EXPECT_EQ(s.HitPoints, hp);
            // Aliens begin in the air at their own hover height, whereas crafts begin landed.
            EXPECT_EQ(s.Y, s.HoverHeight);
        }
        EXPECT_GE(s.DownThreshold, 1);
        EXPECT_EQ(s.BurstShots, GameSetup.BurstShots);
        EXPECT_EQ(s.DownedCountdown, GameSetup.DownedTicks);
        EXPECT_EQ(s.TargetPlanet, -1);
    }

    // Counts how often each ship turns up in the lists: a forgotten ship stays at 0 and one listed
    // twice reaches 2.
    std::vector<int> listed(Ships.size(), 0);
    for (i32 p = 0; p < kPlanetCount; ++p)
        for (i32 x = 0; x < kGridSize; ++x)
            for (i32 z = 0; z < kGridSize; ++z)
                for (i32 i : LocationAt(p, x, z).Ships) {
                    // These two checks abort the test, because i is used as an index right after
                    // them.
                    ASSERT_GE(i, 0);
                    ASSERT_LT(i, static_cast<i32>(Ships.size()));
                    EXPECT_EQ(Ships[i].Planet, p);
                    EXPECT_EQ(Ships[i].CellX, x);
                    EXPECT_EQ(Ships[i].CellZ, z);
                    ++listed[i];
                }
    for (std::size_t i = 0; i < Ships.size(); ++i)
        EXPECT_EQ(listed[i], 1) << i;
}

TEST_F(NewGame, PlanetsInPlayAndTheirMissiles) {
    // Planet 0 is in play whatever the count says, and the others while their index is below it. A
    // count of 0 or -3 therefore leaves one planet in play, and 9 gives the same four as 4.
    struct Case {
        i32 planetCount, missiles;
        bool inGame[4];
    } cases[] = {{0, 3, {true, false, false, false}},
                 {2, 2, {true, true, false, false}},
                 {4, 0, {true, true, true, true}},
                 {9, 3, {true, true, true, true}},
                 {-3, 1, {true, false, false, false}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "planets " << k.planetCount << " missiles " << k.missiles);
        GameSetup.PlanetCount = k.planetCount;
        GameSetup.MissilesPerPlanet = k.missiles;
        GameSetup.StartContamination = 2;
        // A slot left flying by an earlier game.
        for (auto& slots : DefenceMissiles)
            for (TDefenceMissile& m : slots) {
                m.Active = 1;
                m.Target = 33;
                m.Homing = 1;
            }
        StartNewGame(false);
        for (i32 p = 0; p < 4; ++p) {
            const TPlanet& pl = Planets[p];
            EXPECT_EQ(pl.NotInGame, !k.inGame[p]) << p;
            EXPECT_EQ(pl.SkyB, k.inGame[p] ? 180 : 20) << p;
            for (i32 slot = 0; slot < 3; ++slot) {
                const TDefenceMissile& m = DefenceMissiles[p][slot];
                // Slots are filled from the front: with 2 missiles, slots 0 and 1 of a planet in
                // play are armed and slot 2 is not. Planets out of play get none.
                const bool armed = k.inGame[p] && slot < k.missiles;
                EXPECT_EQ(m.Active, armed) << p << " " << slot;
                // Target and homing are checked before the skip below, so empty slots must lose
                // their leftovers too.
                EXPECT_EQ(m.Target, -1);
                EXPECT_EQ(m.Homing, 0);
                if (!armed) continue;
                // Base parts 5 to 7 carry the missiles; the crafts use parts 0 to 4.
                const TBasePart& part = pl.BaseParts[5 + slot];
                EXPECT_EQ(m.Planet, p);
                // A cell's centre lies at 20 times its index, so the missile stands in the middle
                // of its part's cell.
                EXPECT_EQ(m.X, 20.0 * part.X);
                EXPECT_EQ(m.Z, 20.0 * part.Z);
                EXPECT_EQ(m.Y, pl.Cells[part.X][part.Z].Height + 4.02);
                EXPECT_EQ(m.Pitch, -M_PI / 2);
                EXPECT_EQ(m.WantedPitch, -M_PI / 2);
            }
            const i32 crafts = static_cast<i32>(std::count_if(
                Ships.begin(), Ships.end(), [&](const TShip& s) { return s.IsCraft && s.Planet == p; }));
            EXPECT_EQ(crafts, k.inGame[p] ? 2 : 0) << p;
        }
        // The alien world is flagged as not in game with any planet count, although the aliens
        // start there.
        EXPECT_EQ(Planets[4].NotInGame, 1);
        EXPECT_EQ(Planets[4].SkyR, 20);
        // A whole degree drawn, then one frame of orbit along the planet's direction.
        for (i32 p = 0; p < kPlanetCount; ++p) {
            const TPlanet& pl = Planets[p];
            // Taking the frame's 0.05 degrees back off must leave the whole degree that was drawn:
            // a draw of 123 on a forward orbit is stored as 123.05. The tolerance covers the
            // rounding of the conversion to radians and back.
            const f64 degrees = pl.OrbitAngle / (M_PI / 180.0) - (pl.OrbitForward ? 0.05 : -0.05);
            EXPECT_NEAR(degrees, std::round(degrees), 1e-9) << p;
            // The orbits of planets 0 to 3 have radii of 400, 600, 800 and 1000; planet 4 has 400,
            // like planet 0.
            const f64 r = p == 4 ? 400 : (p + 1) * 200 + 200;
            EXPECT_DOUBLE_EQ(pl.OrbitX, std::sin(pl.OrbitAngle) * r) << p;
            EXPECT_DOUBLE_EQ(pl.OrbitZ, std::cos(pl.OrbitAngle) * r) << p;
        }
    }
    // A planet count whose "less one" overflows is an error, not four planets in play.
    GameSetup.PlanetCount = INT32_MIN;
    EXPECT_THROW(StartNewGame(false), GameError);
}

TEST_F(NewGame, CraftsStandOnTheirBases) {
    // Seven crafts are more than the five base parts that hold crafts, so the last three share
    // part 4.
    GameSetup.CraftsPerPlanet = 7;
    GameSetup.PlanetCount = 2;
    StartNewGame(false);
    const i32 expectedPart[7] = {0, 1, 2, 3, 4, 4, 4};
    for (i32 p : {0, 1}) {
        i32 n = 0;
        for (const TShip& s : Ships) {
            if (!s.IsCraft || s.Planet != p) continue;
            // n counts the crafts of this planet in the order of Ships, which must match the order
            // in which they were given their parts.
            const TBasePart& part = Planets[p].BaseParts[expectedPart[n++]];
            EXPECT_EQ(s.X, 20.0 * part.X);
            EXPECT_EQ(s.Z, 20.0 * part.Z);
            EXPECT_EQ(s.Y, Planets[p].Cells[part.X][part.Z].Height + 1.02);
            EXPECT_EQ(s.Landed, 1);
            EXPECT_EQ(s.WantedPitch, -M_PI / 2);
            const f64 degrees = s.WantedYaw / (M_PI / 180.0);
            EXPECT_NEAR(degrees, std::round(degrees), 1e-9);
            // The craft stands on the cell's centre, so its derived cell is the part's own: (20 *
            // 7 + 10) / 20 = 7.5 gives 7.
            EXPECT_EQ(s.CellX, part.X);
        }
        // Without this count the loop would also pass if the planet had no craft at all.
        EXPECT_EQ(n, 7);
    }
    const auto alienCraft =
        std::find_if(Ships.begin(), Ships.end(), [](const TShip& s) { return s.IsCraft && s.Planet == 4; });
    ASSERT_NE(alienCraft, Ships.end());
    EXPECT_EQ(alienCraft->X, 0.0);
    EXPECT_EQ(alienCraft->Z, 0.0);
    EXPECT_EQ(alienCraft->Landed, 1);
}

TEST_F(NewGame, TheAlienCityAndItsPowerUnits) {
    // 0 is among the cases because the first unit exists even then.
    for (i32 units : {1, 2, 3, 4, 0}) {
        GameSetup.PowerUnits = units;
        SetRandSeed(11);
        StartNewGame(false);
        SCOPED_TRACE(units);
        // The city sits on a cell centre; 1000 to 3980 are the centres of cells 50 to 199.
        EXPECT_EQ(std::fmod(AlienCity.X, 20.0), 0.0);
        EXPECT_GE(AlienCity.X, 1000.0);
        EXPECT_LE(AlienCity.X, 3980.0);
        EXPECT_EQ(AlienCity.Y, GetGroundHeight(4, Trunc(AlienCity.X), Trunc(AlienCity.Z)));
        EXPECT_EQ(AlienCity.CityHP, 500);
        EXPECT_EQ(AlienCity.ShieldUp, 1);
        EXPECT_EQ(AlienCity.EyeHP[1], 40);
        EXPECT_EQ(AlienCity.Rise, -120);
        EXPECT_EQ(AlienCity.EventTimer, 900);
        EXPECT_EQ(AlienCity.SalvoPattern, -1);
        EXPECT_EQ(AlienCity.SalvoTimer, 120);
        for (i32 u = 0; u < 4; ++u) {
            // A unit that is not in use is marked by -1 hit points. Its position is still drawn,
            // so the placement checks below hold for all four units whatever the setting.
            EXPECT_EQ(AlienCity.PowerUnitHP[u], (u == 0 || u < units) ? 60 : -1) << u;
            const f64 x = AlienCity.PowerUnitX[u], z = AlienCity.PowerUnitZ[u];
            // A cell 10 to 39 cells in from an edge of the alien world.
            const i32 cx = Trunc(x / 20), cz = Trunc(z / 20);
            EXPECT_EQ(20.0 * cx, x);
            EXPECT_TRUE(cx >= 10 && cx <= 240 && cz >= 10 && cz <= 240) << u;
            // The check above keeps both coordinates at least 10 cells from the edges; this one
            // wants at least one of them in the outer band. With 250 cells a side, 211 mirrors 39
            // and 240 mirrors 10.
            EXPECT_TRUE(cx <= 39 || cx >= 211 || cz <= 39 || cz >= 211) << u;
            EXPECT_EQ(AlienCity.PowerUnitY[u], GetGroundHeight(4, Trunc(x), Trunc(z)) + 45.0);
        }
    }
    // The draws do not depend on the number of units.
    GameSetup.PowerUnits = 1;
    SetRandSeed(11);
    StartNewGame(false);
    // This is a copy, since the next start rebuilds Ships. The last ship is spawned after the
    // power units are drawn, so a draw skipped for an unused unit would shift its values.
    const TShip first = Ships.back();
    GameSetup.PowerUnits = 4;
    SetRandSeed(11);
    StartNewGame(false);
    EXPECT_EQ(std::memcmp(&first, &Ships.back(), sizeof(TShip)), 0);
}

TEST_F(NewGame, ProgressWindowAndFrames) {
    // Three aliens and four defenders make seven alien steps, enough to push the bar past its
    // maximum of 10.
    GameSetup.StartAliens = 3;
    GameSetup.HomeDefenders = 4;
    // The 600 x 80 window is centred with whole-number division: (1024 - 600) / 2 = 212 and (768 -
    // 80) / 2 = 344. The odd size 1025 x 769 drops the half and gives the same corner.
    struct Case {
        i32 width, height, left, top;
    } cases[] = {{1024, 768, 212, 344}, {800, 600, 100, 260}, {1025, 769, 212, 344}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height);
        ClearGUI();
        CreateGUIObject(0, "OPTIONSWINDOW", 0, 0, "OPTIONS", "", "", "", false, 100, 100);
        kvtest::ProgressDisplay display(k.width, k.height);
        StartNewGame(true);
        // The GUI was cleared and the progress window is still open for the caller to clear.
        EXPECT_FALSE(GUIObjectExists("OPTIONSWINDOW"));
        // The size is asserted because both objects are fetched by index below, the window first
        // and then the bar.
        ASSERT_EQ(GUIObjects.size(), 2u);
        const TGUIObject& win = GUIObjects[0];
        EXPECT_EQ(win.Name.View(), "LOADING");
        EXPECT_EQ(win.Kind, KindWindow);
        EXPECT_EQ(win.Caption.View(), "STARTING A NEW GAME");
        EXPECT_EQ(win.Modal, 1);
        EXPECT_EQ(win.X, k.left);
        EXPECT_EQ(win.Y, k.top);
        EXPECT_EQ(win.Width, 600);
        EXPECT_EQ(win.Height, 80);
        EXPECT_EQ(win.PartStates[0], -1);
        const TGUIObject& bar = GUIObjects[1];
        EXPECT_EQ(bar.Name.View(), "PROGE");
        EXPECT_EQ(bar.Kind, KindProgressBar);
        EXPECT_EQ(bar.Parent.View(), "LOADING");
        // (20, 40) inside the window.
        EXPECT_EQ(bar.X, k.left + 20);
        EXPECT_EQ(bar.Y, k.top + 40);
        EXPECT_EQ(bar.Width, 560);
        EXPECT_EQ(bar.Height, 90);
        EXPECT_EQ(bar.ShowText, 1);
        EXPECT_EQ(bar.Min, 0);
        EXPECT_EQ(bar.Max, 3 + 7);

        // First step, one per planet, one per alien (passing the maximum of 3 + 7), the last; each
        // frame shows the bar where its step set it, the fill clamped to the maximum.
        const i32 positions[] = {1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 12, 10};
        std::vector<kvtest::ProgressFrame> expected;
        // The planets take the bar from 2 to 6 and the aliens start again at 6, hence the repeated
        // value. The fill is a whole number of the 556 inner pixels: position 1 gives 55, position
        // 6 gives 333, and 10, 11 and 12 all give 556.
        for (i32 p : positions)
            expected.push_back({p, std::min(p, 10) * (560 - 4) / 10});
        EXPECT_EQ(display.Frames, expected);
        // The back buffer is blacked once before the first frame, then before every frame.
        std::vector<std::string> events{"Fill(000000)"};
        // Each of the 14 frames adds a fill and a flip, so with the opening fill 29 events are
        // expected.
        for (std::size_t n = 0; n < expected.size(); ++n) {
            events.push_back("Fill(000000)");
            events.push_back("Flip");
        }
        EXPECT_EQ(display.Events, events);
    }
}

TEST_F(NewGame, AMissingWorldFileFails) {
    // The new folder holds no world data. The path is changed after the fixture has set it, and
    // the next test's set-up puts the usual one back.
    DataFolder = kvtest::MakeTempDir("new_game_noworld");
    EXPECT_THROW(StartNewGame(false), GameError);
}

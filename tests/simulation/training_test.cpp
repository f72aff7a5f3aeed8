// The training game: its rules over the defaults, its three-ship world on planet 0, and the chain
// of objectives with its ticker messages, mission-info paragraphs and swinging marker.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "render/model_drawing.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "sim_fixture.h"
#include "simulation/training.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/ship_locators.h"

using namespace kv;

namespace {

// Drives the training game one frame at a time by setting the conditions that its objectives look
// at: craft position, a burning radar cell, destroyed ships and aliens on board. After each
// UpdateTrainingObjectives call the tests read back TrainingStep, the ticker queue, the
// mission-info store and the marker model caught by the recording device. SetupTrainingWorld
// rebuilds Ships, so a test calls it before it moves the craft or marks a drone. StoreGained
// checks the texts by replaying the expected additions on a snapshot taken before the frame.
constexpr i32 kBaseX = 37, kBaseZ = 44; // base part 0 of the test planet

// Fixture that lays the training site over the small flat world of SimTest. The helpers work on
// the global records, so a test has to put the world in place before using them.
class Training : public kvtest::SimTest {
  protected:
    // The base class runs first because it resets the world and would wipe what is placed here. At
    // 20 units a cell, its 30 cells reach only 600, while the sites go beyond x = 2400; 150 cells
    // reach 3000. The radar cell (45, 105) is at (900, 2100), next to the third site. The defaults
    // come before the training rules because those replace only some of the fields.
    void SetUp() override {
        SimTest::SetUp();
        // Planet 0 as large as the real one, so every site lies on it.
        kvtest::TestWorld(0, 150).BaseStructure(kBaseX, kBaseZ).BaseStructure(kBaseX + 1, kBaseZ);
        TPlanet& p = PlanetAt(0);
        p.BaseParts[0] = {kBaseX, kBaseZ};
        p.BaseParts[1] = {kBaseX + 1, kBaseZ};
        p.RadarStations[kTrainingRadarStation].CellX = 45;
        p.RadarStations[kTrainingRadarStation].CellZ = 105;
        // The objective texts contain key names, so the key table and the bindings have to be
        // filled before an objective is passed.
        InitKeyTable();
        GameWindow.SetDefaultKeyBindings();
        SetDefaultGameSetup();
        SetTrainingGameSetup();
        GameSetup.Training = 1;
        GameState = kGameStateSpaceMap; // as the new game leaves it
        TrainingStep = 0;
    }
    // Looks the craft up on each call, since SetupTrainingWorld replaces the ships and a kept
    // reference could go stale.
    static TShip& Craft() { return ShipAt(PlayerShip); }
    // Moves the craft in the plane only and leaves its height alone. The derived values must be
    // refreshed afterwards, or they would still describe the old position.
    static void PutCraft(f64 x, f64 z) {
        Craft().X = x;
        Craft().Z = z;
        UpdateShipDerivedValues(PlayerShip);
    }
    // Planet 0's cell lists that hold an index of `from` or more, on any planet.
    static int EntriesFrom(i32 from) {
        // Counts entries rather than cells: a list holding 3 and 5 adds two when `from` is 3.
        int n = 0;
        for (i32 p = 0; p < kPlanetCount; ++p)
            for (i32 x = 0; x < kGridSize; ++x)
                for (i32 z = 0; z < kGridSize; ++z)
                    for (i32 s : ShipLocators[p][x][z].Ships)
                        n += s >= from;
        return n;
    }
    // Counts the entries for one ship over all the planets. A result of 1 means it is listed
    // exactly once; 2 would mean that an old entry stayed behind after a move, and 0 that the ship
    // was lost from the grid.
    static int Listed(i32 ship) {
        int n = 0;
        for (i32 p = 0; p < kPlanetCount; ++p)
            for (i32 x = 0; x < kGridSize; ++x)
                for (i32 z = 0; z < kGridSize; ++z)
                    for (i32 s : ShipLocators[p][x][z].Ships)
                        n += s == ship;
        return n;
    }
    // Whether the store is what `before` becomes when these paragraphs are added as the training
    // adds them: without opening the window, the earlier new marks cleared.
    static ::testing::AssertionResult StoreGained(const TMissionInfo& before,
                                                  const std::vector<std::string>& paragraphs) {
        // Sets the real store aside, rewinds to `before`, adds the paragraphs itself and compares
        // the bytes. With no paragraphs this checks that the store did not change at all.
        auto got = std::make_unique<TMissionInfo>(MissionInfo);
        MissionInfo = before;
        if (!paragraphs.empty()) AddMissionInfo(paragraphs, false, true);
        const bool same = std::memcmp(&MissionInfo, got.get(), sizeof(TMissionInfo)) == 0;
        // Puts the real store back, so the check leaves no trace and the next step goes on from
        // what the game wrote.
        MissionInfo = *got;
        if (IsWindowOpen("MISSIONINFO")) return ::testing::AssertionFailure() << "the window opened";
        if (!same) return ::testing::AssertionFailure() << "the store differs";
        return ::testing::AssertionSuccess();
    }
    // Returns the first drawing of model 45, or null when there is none. The pointer refers into
    // device.calls, so it must not be used after the device is cleared or has recorded more. Clear
    // the device before the frame of interest, or an older marker is found first.
    const plat::RecordingDevice3D::Call* Marker() const {
        for (const auto& c : device.calls)
            if (c.kind == plat::RecordingDevice3D::Kind::Model && c.a == 45) return &c;
        return nullptr;
    }
};

// Compares the whole record as bytes, so a change to a field that is not listed here fails as
// well.
TEST_F(Training, RulesDifferFromTheDefaultsOnlyInTheTrainingFields) {
    SetDefaultGameSetup();
    // Fills the reserved bytes with a visible pattern before the defaults are set again. The
    // expected record has zeros there, so the training rules must end with them cleared whether or
    // not the defaults do so.
    std::memset(GameSetup.Reserved4, 0xAB, sizeof GameSetup.Reserved4);
    SetDefaultGameSetup();
    TGameSetup expected = GameSetup;
    std::memset(expected.Reserved4, 0, sizeof expected.Reserved4);
    expected.StartAliens = 0;
    expected.ContaminationStep = 1;
    expected.MissilesPerPlanet = 3;
    expected.PlanetCount = 1;
    expected.CityMustBeShot = 0;
    expected.MotherAlien = 0;
    expected.DownedTicks = 500;
    expected.AliensNeeded = 1;
    expected.Training = 1;
    // Kept before the training rules overwrite GameSetup, for the inequality checks below. Without
    // those, a default that already equalled the training value would let the byte comparison pass
    // even if the field were never set.
    const TGameSetup defaults = GameSetup;
    SetTrainingGameSetup();
    EXPECT_EQ(std::memcmp(&GameSetup, &expected, sizeof expected), 0);
    // Each of those fields really is a change, and the values read later keep their defaults.
    EXPECT_NE(defaults.StartAliens, 0);
    EXPECT_NE(defaults.ContaminationStep, 1);
    EXPECT_NE(defaults.MissilesPerPlanet, 3);
    EXPECT_NE(defaults.PlanetCount, 1);
    EXPECT_NE(defaults.CityMustBeShot, 0);
    EXPECT_NE(defaults.MotherAlien, 0);
    EXPECT_NE(defaults.DownedTicks, 500);
    EXPECT_NE(defaults.AliensNeeded, 1);
    EXPECT_EQ(GameSetup.PlanetsToSurvive, 3);
    EXPECT_EQ(GameSetup.FinalAttackSeconds, 120);
    EXPECT_EQ(GameSetup.FuelUse, 0.5) << "the TRAINING start sets the fuel use itself";
}

TEST_F(Training, WorldHoldsTheCraftAndTwoDronesWithNoStaleLocators) {
    // The new game before it: seven ships listed on planets 0 and 4, a reservation on planet 4.
    for (i32 i = 0; i < 7; ++i)
        kvtest::AddShip(i == 0 ? 0 : 4, 20.0 * i, 10, 0);
    // Ship i stands at x = 20 * i and is listed in cell (i, 0) of planet 4, so the old lists are
    // consistent before the rebuild and full of indexes that the new world must drop.
    AddShipToLocator(0, 0, kBaseX, kBaseZ);
    for (i32 i = 1; i < 7; ++i)
        AddShipToLocator(i, 4, i, 0);
    LocationAt(4, 3, 3).Reserved = 1;
    PlayerShip = 0;
    // The first drone's western neighbour point stands higher than the others.
    kvtest::TestWorld::On(0).Height(123, 24, 40);

    SetupTrainingWorld();

    // Fatal, because the checks below index the ships directly.
    ASSERT_EQ(Ships.size(), 3u);
    // With three ships, an index of 3 or more in any cell would point past the end of Ships.
    EXPECT_EQ(EntriesFrom(3), 0);
    for (i32 x = 0; x < kGridSize; ++x)
        for (i32 z = 0; z < kGridSize; ++z)
            ASSERT_TRUE(ShipLocators[4][x][z].Ships.empty() && ShipLocators[4][x][z].Reserved == 0);
    EXPECT_EQ(Listed(0), 1) << "the craft once, in its base cell";
    // Compares the whole list, so a drone left in the base cell would fail too.
    EXPECT_EQ(LocationAt(0, kBaseX, kBaseZ).Ships, std::vector<i32>{0});

    const TShip& craft = Ships[0];
    EXPECT_EQ(craft.Kind, kKindCraft);
    EXPECT_EQ(craft.IsCraft, 1);
    EXPECT_EQ(craft.Planet, 0);
    // The base cell (37, 44) gives x = 740 and z = 880. The ground there is 10, so the craft rests
    // at 11.02.
    EXPECT_EQ(craft.X, 20.0 * kBaseX);
    EXPECT_EQ(craft.Z, 20.0 * kBaseZ);
    EXPECT_EQ(craft.Y, 10 + 1.02);
    EXPECT_EQ(craft.Landed, 1);
    EXPECT_EQ(craft.WantedPitch, -M_PI / 2);
    // The yaw is not fixed to one value; it only has to lie within one full turn, with the upper
    // end excluded.
    EXPECT_GE(craft.WantedYaw, 0.0);
    EXPECT_LT(craft.WantedYaw, 2 * M_PI);

    // The first drone's position divided by 20 is (123.65, 23.55), nearest to grid point (124,
    // 24), whose western neighbour (123, 24) was raised to 40. It must take that height and not
    // the flat 10. Nothing is raised around the second, so it gets 10.
    struct Drone {
        i32 ship;
        f64 x, z, landing;
        u8 downed;
    } drones[] = {{1, 2473, 471, 40.0, 0}, {2, 1935, 1188, 10.0, 1}};
    for (const Drone& d : drones) {
        SCOPED_TRACE(d.ship);
        const TShip& s = Ships[d.ship];
        EXPECT_EQ(s.Kind, kKindDrone);
        EXPECT_EQ(s.IsCraft, 0);
        EXPECT_EQ(s.Planet, 0);
        EXPECT_EQ(s.X, d.x);
        EXPECT_EQ(s.Z, d.z);
        EXPECT_EQ(s.Y, 500.0) << "keeps the arrival height";
        EXPECT_EQ(s.LandingHeight, d.landing);
        EXPECT_EQ(s.Downed, d.downed);
        EXPECT_EQ(s.Relocate, 1) << "listed where it arrived until its first move";
        EXPECT_EQ(Listed(d.ship), 1);
    }
    EXPECT_EQ(AlienCounts.AliensAway, 1) << "the downed drone does not count";
    EXPECT_EQ(AlienCounts.AliensAtHome, 0);
}

// The whole chain, one objective after another; each step first sees a frame where its
// objective is not met yet.
TEST_F(Training, ScriptedRunWalksEveryObjectiveWithItsTexts) {
    SetupTrainingWorld();
    PlayerShip = 0;
    // The new world starts the craft landed. It has to be in the air here, since landing belongs
    // to the last objective.
    Craft().Landed = 0;
    const TRadarStation& st = PlanetAt(0).RadarStations[kTrainingRadarStation];
    // `notYet` brings the world just short of the objective and `meet` completes it. The two lists
    // hold what the completing frame must add to the ticker and to the mission info, in order; an
    // empty list means nothing is added.
    struct Step {
        std::function<void()> notYet, meet;
        std::vector<std::string> messages, paragraphs;
    };
    // The positions bracket the distances. For the first site 351 away is too far; for the closer
    // approach 30 is too far and (20, 5), about 20.6 away, is enough. At the radar 150 along one
    // axis fails, while (100, 100), about 141.4 away, passes. In the missile step, destroying the
    // downed drone, ship 2, must not count; only ship 1 does.
    const Step steps[] = {
        {[] { PutCraft(2188 + 351, 1457); },
         [] { PutCraft(2188 + 20, 1457 + 5); },
         {"Good, now approach closer to the target site."},
         {}},
        {[] { PutCraft(2188 + 30, 1457); },
         [] { PutCraft(2188 + 20, 1457 + 5); },
         {"Excellent, new target has been set. Fly to the target area."},
         {"OBJECTIVE 2<br>Fly to the new target area shown in the radar and destroy the radar shown below "
          "with your primary gun.<br><img id=187><br>"}},
        {[] { PutCraft(903 + 150, 2097); },
         [] { PutCraft(903 + 100, 2097 + 100); },
         {"Destroy the radar with your primary weapon."},
         {}},
        {[] {},
         [&st] { CellAt(0, st.CellX, st.CellZ).Burning = 1; },
         {"Good, New target has been set. Fly to the target area."},
         {"OBJECTIVE 3<br>Fly to the new target area shown in the radar and destroy the alien by using "
          "defence missiles.<br><img id=188><br>To launch defence missile click targeting-key (T) and "
          "launch-key (M) simultaneously.",
          "You can see the defence missile to approach the target in radar. New objective will be added when "
          "the target has been destroyed.<br>"}},
        {[] { Ships[2].Destroyed = 1; },
         [] { Ships[1].Destroyed = 1; },
         {"New target has been set, fly near the target area."},
         {"OBJECTIVE 4<br>Fly to the new target area shown in radar and transport injured aliens to your "
          "ship.<br><img id=189><br>When you are hovering above the crashed UFO and click transport-key (R) "
          "the transport beam is shown.<br><img id=190><br>",
          "You will see the progress of the transport when beam is active."}},
        {[] {},
         [] { AliensOnBoard = 1; },
         {"Excellent, fly to home base and land to end the training."},
         {"OBJECTIVE 5<br>Fly to back to the base to end the training. When you land to the landing site the "
          "captured aliens are transported to you base.<br><img id=191><br>"}},
        {// Landed beside the base, then on it.
         [] {
             // Cell 40 is x = 800, outside the two base parts in cells 37 and 38. Landed stays set
             // for the second half, which only moves the craft to x = 760, so the place alone
             // decides.
             PutCraft(20.0 * (kBaseX + 3), 20.0 * kBaseZ);
             Craft().Landed = 1;
         },
         [] { PutCraft(20.0 * (kBaseX + 1), 20.0 * kBaseZ); },
         {"Great, guided training completed.",
          "Click the icon at the right bottom corner to exit training area."},
         {"<br>Training is now completed, you can continue training and flying freely<br>",
          "<br>To exit the training click [ESCAPE] or land your ship and you will see small icon at the "
          "bottom "
          "right of the screen. By clicking this icon you can return to main menu.<br><img id=173><br>"}},
    };
    FiveSecondAccumulator = 125; // a quarter swing: the marker turned by pi
    auto before = std::make_unique<TMissionInfo>();
    for (i32 n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        const Step& s = steps[n];
        s.notYet();
        // The ticker, the snapshot and the device are all reset after `notYet` has run, so what is
        // read next comes from UpdateTrainingObjectives alone.
        ResetMessageTicker();
        *before = MissionInfo;
        device.Clear();
        UpdateTrainingObjectives();
        EXPECT_EQ(TrainingStep, n);
        EXPECT_TRUE(Queued().empty());
        EXPECT_TRUE(StoreGained(*before, {}));
        const auto* mark = Marker();
        ASSERT_NE(mark, nullptr);
        const TTrainingSite& site = kTrainingSites[n];
        // The marker must have been placed with the very same matrix, at the site of the current
        // step and turned by pi; it is compared byte for byte.
        const plat::Mat4 want = PlacementMatrix(site.X, site.MarkerY, site.Z, 0, M_PI, 0);
        EXPECT_EQ(std::memcmp(&mark->matrix, &want, sizeof want), 0);

        s.meet();
        // Only the device is cleared here. The ticker and the snapshot carry over from the frame
        // before, which was just shown to add nothing, so the checks below see exactly what this
        // frame adds.
        device.Clear();
        UpdateTrainingObjectives();
        // The move to the next step takes a single frame, and conditions that already hold for
        // later steps must not carry it further.
        EXPECT_EQ(TrainingStep, n + 1) << "one step per frame";
        EXPECT_EQ(Queued(), s.messages);
        EXPECT_TRUE(StoreGained(*before, s.paragraphs));
        // The marker drawn is the one of the new step; the last step has none.
        if (n + 1 < kTrainingLastStep) {
            ASSERT_NE(Marker(), nullptr);
            const TTrainingSite& next = kTrainingSites[n + 1];
            const plat::Mat4 at = PlacementMatrix(next.X, next.MarkerY, next.Z, 0, M_PI, 0);
            EXPECT_EQ(std::memcmp(&Marker()->matrix, &at, sizeof at), 0);
        } else {
            EXPECT_EQ(Marker(), nullptr);
        }
    }
    // The guided part is over: nothing more happens and nothing is drawn.
    ResetMessageTicker();
    // Cleared so that a marker from an earlier frame cannot be mistaken for a new one.
    device.Clear();
    UpdateTrainingObjectives();
    EXPECT_EQ(TrainingStep, 7);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Marker(), nullptr);
}

// The conditions for steps 3 to 6 are all met at the start, so each case can set TrainingStep
// directly and pass that step in one call, without playing the steps before it.
TEST_F(Training, KeyNamesGoIntoTheObjectiveTexts) {
    SetupTrainingWorld();
    PlayerShip = 0;
    const TRadarStation& st = PlanetAt(0).RadarStations[kTrainingRadarStation];
    CellAt(0, st.CellX, st.CellZ).Burning = 1;
    Ships[1].Destroyed = 1;
    AliensOnBoard = 1;
    PutCraft(20.0 * kBaseX, 20.0 * kBaseZ);
    Craft().Landed = 1;
    const std::string obj3 =
        "OBJECTIVE 3<br>Fly to the new target area shown in the radar and destroy the alien by "
        "using defence missiles.<br><img id=188><br>To launch defence missile click "
        "targeting-key (";
    const std::string obj4 =
        "OBJECTIVE 4<br>Fly to the new target area shown in radar and transport injured "
        "aliens to your ship.<br><img id=189><br>When you are hovering above the crashed UFO "
        "and click transport-key (";
    const std::string exit = "<br>To exit the training click ";
    const std::string exitEnd =
        " or land your ship and you will see small icon at the bottom right of the "
        "screen. By clicking this icon you can return to main menu.<br><img id=173><br>";
    // Key codes with the names expected for them in the texts. Code 200 has no name of its own and
    // appears as KEY:200. Two actions may share a code, as the last case does.
    struct Case {
        i32 lock, launch, transport, options;
        std::string lockName, launchName, transportName, optionsName;
    } cases[] = {
        {84, 77, 82, 27, "T", "M", "R", "[ESCAPE]"},
        {200, 77, 82, 27, "KEY:200", "M", "R", "[ESCAPE]"},
        // The longest names: the paragraphs stay under 255, their picture tags whole.
        {145, 19, 19, 145, "[SCROLL LOCK]", "[PAUSE/BREAK]", "[PAUSE/BREAK]", "[SCROLL LOCK]"},
    };
    auto before = std::make_unique<TMissionInfo>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lockName);
        // Bound before the frames run, because the names are put into the text when the objective
        // is passed.
        KeyLockTarget = c.lock;
        KeyLaunchMissile = c.launch;
        KeyTransport = c.transport;
        KeyOptions = c.options;
        // One entry for each starting step in `from`. The third is empty because the text added
        // there names no key, so that step is only checked for moving on.
        const std::vector<std::string> texts[] = {
            {obj3 + c.lockName + ") and launch-key (" + c.launchName + ") simultaneously.",
             "You can see the defence missile to approach the target in radar. New objective will be added "
             "when the target has been destroyed.<br>"},
            {obj4 + c.transportName + ") the transport beam is shown.<br><img id=190><br>",
             "You will see the progress of the transport when beam is active."},
            {},
            {"<br>Training is now completed, you can continue training and flying freely<br>",
             exit + c.optionsName + exitEnd}};
        const i32 from[] = {3, 4, 5, 6};
        for (int k = 0; k < 4; ++k) {
            TrainingStep = from[k];
            *before = MissionInfo;
            // One call is enough, as the condition for this step was met before the loop.
            UpdateTrainingObjectives();
            EXPECT_EQ(TrainingStep, from[k] + 1);
            if (!texts[k].empty()) {
                EXPECT_TRUE(StoreGained(*before, texts[k])) << "from step " << from[k];
                EXPECT_LE(texts[k][0].size(), 255u);
            }
        }
        // The text around the transport key is 238 characters long. With a name of 13, such as
        // [PAUSE/BREAK], it comes to 251, within the limit of 255; a name longer than 17 would
        // pass it.
        EXPECT_EQ(texts[1][0].size() - c.transportName.size(), 238u);
    }
}

// The craft starts 10 units from the first site, inside both the wide and the close range. Each
// call still passes only one step, and both messages stay queued because the ticker is not reset
// between the calls.
TEST_F(Training, FlyingStraightIntoTheFirstSitePassesTwoStepsOnTwoFrames) {
    SetupTrainingWorld();
    PlayerShip = 0;
    PutCraft(2188, 1457 - 10);
    UpdateTrainingObjectives();
    EXPECT_EQ(TrainingStep, 1);
    UpdateTrainingObjectives();
    EXPECT_EQ(TrainingStep, 2);
    EXPECT_EQ(Queued(),
              (std::vector<std::string>{"Good, now approach closer to the target site.",
                                        "Excellent, new target has been set. Fly to the target area."}));
}

TEST_F(Training, MarkerSwingsOnceEveryFiveSeconds) {
    SetupTrainingWorld();
    PlayerShip = 0;
    // Starts at the radar step and parks the craft at the origin, far from its site at (903,
    // 2097), so the step does not advance and the same marker is drawn in each case.
    TrainingStep = 2;
    PutCraft(0, 0);
    const TTrainingSite& site = kTrainingSites[2];
    // The turns follow pi * sin(2 * pi * accumulator / 500). At 62.5, an eighth of the way, the
    // sine is about 0.707 and the turn about 2.22. That case shows the swing is not linear, which
    // would give pi / 2. Turns of pi and -pi place the model alike, so 125 and 375 cannot be told
    // apart here.
    const struct {
        f64 accumulator, turn;
    } cases[] = {{0, 0}, {125, M_PI}, {250, 0}, {375, -M_PI}, {62.5, M_PI * std::sqrt(0.5)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accumulator);
        FiveSecondAccumulator = c.accumulator;
        device.Clear();
        UpdateTrainingObjectives();
        ASSERT_NE(Marker(), nullptr);
        const plat::Mat4 want = PlacementMatrix(site.X, site.MarkerY, site.Z, 0, c.turn, 0);
        // Compared entry by entry with a small tolerance, because the sine is rounded: at 250 it
        // gives a tiny number and not exactly zero, which a byte comparison could reject.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(Marker()->matrix(r, k), want(r, k), 1e-3);
    }
}

} // namespace

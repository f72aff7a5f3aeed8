/*
 * Drives the planet view's frame routine tick by tick and checks flight, landing, fuel, weapons,
 * alien transport, research, HUD and buttons. Input goes in through KeyTable and InputState, one
 * PlanetViewFrame call is one tick, and results are read from the global ship, particle and game
 * setup records. Calls into other modules go through GameWindow.Calls, which the fixture points at
 * a recording fake for the length of a test. The fake logs calls as text in order, and its few
 * answers are set by the test beforehand. Since the state is global, the fixture rebuilds the
 * world before each test and many cases put the craft back by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/random.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/settings_record.h"
#include "screens/hud_fixture.h"
#include "screens/mission_info.h"
#include "shell/frames.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/ship_locators.h"
#include "world/test_world.h"

using namespace kv;

namespace {

// The routines of other modules as the frame calls them: recorded, and answered as a test says.
class FrameCalls final : public TGameCalls {
  public:
    // One text per logged call, in call order. Some tests compare the whole log or its last entry,
    // so a new entry or a changed format here can break them.
    std::vector<std::string> log;
    bool alienInReach = false;
    i32 nextCraft = -1; // what SelectPlayerCraft finds; -1 none
    i32 statsCrafts = 0;

    void DrawPlanetView() override { log.push_back("DrawPlanetView"); }
    // Left out of the log, so it does not show up where a test compares the complete list of
    // calls.
    void TurnRadarDishes(int32_t) override {}
    void CopyPlanetMapToRadar(int32_t) override { log.push_back("CopyPlanetMapToRadar"); }
    // Changes GameState as well as logging, so a test that goes on in the planet view afterwards
    // has to set it back to 2.
    void LeaveToSpaceMap() override {
        log.push_back("LeaveToSpaceMap");
        GameState = 3;
    }
    // PlayerShip is overwritten even when nothing is found. That lets the button test check that
    // the frame restores the current craft after a failed search.
    bool SelectPlayerCraft(int32_t) override {
        log.push_back("SelectPlayerCraft");
        PlayerShip = nextCraft; // as the real one: -1 first, then the craft it finds
        return nextCraft != -1;
    }
    // Rebuilds the whole panel record, so a craft count that a test wrote into it earlier is
    // replaced by statsCrafts as soon as the frame asks for fresh numbers.
    void UpdatePanelPlanetStats(int32_t planet) override {
        log.push_back("UpdatePanelPlanetStats");
        PanelPlanetStats = TPlanetStats();
        PanelPlanetStats.Planet = planet;
        PanelPlanetStats.Crafts = statsCrafts;
    }
    void DestroyShip(int32_t ship, bool downOnly) override {
        log.push_back("DestroyShip(" + std::to_string(ship) + "," + (downOnly ? "down" : "destroy") + ")");
    }
    // The answer does not depend on the position passed in; tests switch reach on and off with the
    // flag.
    bool FindTransportableAlien(int32_t, int32_t, int32_t, bool) override { return alienInReach; }
    bool TransportAlienToShip() override {
        log.push_back("TransportAlienToShip");
        ++AliensOnBoard;
        return true;
    }
    std::string GetResearchText(int32_t index) override { return "R" + std::to_string(index); }
    // Two texts without flags changed read as "AddMissionInfo(R2,R3)"; " open" is added when the
    // window is to open and " keep" when the new marks stay. The last text is recognised by its
    // address, so equal texts still get their comma, and an empty list skips the loop before
    // back() could be called.
    void AddMissionInfo(const std::vector<std::string>& texts, bool openWindow, bool clearNewMarks) override {
        std::string s = "AddMissionInfo(";
        for (const std::string& t : texts)
            s += t + (&t == &texts.back() ? "" : ",");
        log.push_back(s + ")" + (openWindow ? " open" : "") + (clearNewMarks ? "" : " keep"));
    }
    void AddAlienWorldObjective() override { log.push_back("AddAlienWorldObjective"); }
    void LaunchDefenceMissile(int32_t planet, int32_t target) override {
        log.push_back("Launch(" + std::to_string(planet) + "," + std::to_string(target) + ")");
    }
    void ShowShipConfig() override { log.push_back("ShowShipConfig"); }
    void ShowGameOptions() override { log.push_back("ShowGameOptions"); }
    // The suffix " always" marks a message that is also wanted after the game has ended; the usual
    // kind is logged bare.
    void AddMessage(const std::string& text, bool notAfterEnd) override {
        log.push_back("Message(" + text + ")" + (notAfterEnd ? "" : " always"));
    }
    void DrawImage(int32_t x, int32_t y, int32_t image, int32_t, int32_t) override {
        log.push_back("DrawImage(" + std::to_string(image) + "," + std::to_string(x) + "," +
                      std::to_string(y) + ")");
    }
    void DrawTextCentered(int32_t x, int32_t y, const std::string& text, int32_t font) override {
        log.push_back("Text(" + text + "," + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(font) + ")");
    }

    bool Logged(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
    int Count(const std::string& s) const { return static_cast<int>(std::count(log.begin(), log.end(), s)); }
};

constexpr f64 kBaseHeight = 10 + 1.15; // the flat planet's height on a base structure cell

class PlanetViewFrameTest : public ::testing::Test, public kvtest::HudFixture {
  protected:
    // Builds a flat 30 x 30 world at height 10 with a 5 x 5 base in cells 3 to 7, then puts an
    // intact craft at rest on it. The fake has to be in place before the first frame. The physics
    // numbers set here are what the expected values in the tests are worked out from, so changing
    // one means recalculating them.
    void SetUp() override {
        kvtest::MakeFlatWorld(30, 10);
        kvtest::TestWorld w = kvtest::TestWorld::On(0);
        for (i32 x = 3; x <= 7; ++x)
            for (i32 z = 3; z <= 7; ++z)
                w.BaseStructure(x, z);
        GameWindow.Calls = &calls;
        GameWindow.SetDefaultKeyBindings();
        GameState = 2;
        Blink = 0;
        CurrentPlanet = 0;
        InitKeyTable();
        InitInputState();
        ResetPlanetViewFrame();
        Settings.DrawRadar = 0;
        Settings.ShowInfo = 0;
        TGameSetup& gs = GameSetup;
        // PhysicsFactor 15 is the speed limit the landing, warning and transport cases are built
        // around: a quarter of it, 3.75, separates a stop from a bounce, and anything above 15 is
        // a crash outside training.
        gs.Physics = 20;
        gs.PhysicsFactor = 15;
        gs.FuelUse = 0.05;
        gs.Fuel = 100;
        gs.TransportTicks = 350;
        gs.CraftHP = 25;
        gs.AliensNeeded = 5;
        gs.Weapon = 0;
        MissileLock.Target = -1;
        PlayerShip = PlaceCraft(100, kBaseHeight, 100);
        Craft().Landed = 1;
        Craft().VelY = -0.2; // as gravity leaves a resting craft
        ClearGUI();
        PanelPlanetStats = TPlanetStats();
    }
    // The fake is a member and dies with the fixture, so the global pointer must go back to the
    // real calls first.
    void TearDown() override { GameWindow.Calls = &RealGameCalls(); }

    // Makes the new craft the player's as a side effect; a test that only wants a second craft has
    // to restore PlayerShip. A pitch of -pi/2 is level flight.
    static i32 PlaceCraft(f64 x, f64 y, f64 z) {
        const i32 i = kvtest::AddShip(0, x, y, z);
        Ships[i].IsCraft = 1;
        Ships[i].WantedPitch = Ships[i].Pitch = -M_PI / 2;
        PlayerShip = i;
        // The derived values come first because the locator entry below uses the cell they work
        // out from the position.
        UpdateShipDerivedValues(i);
        AddShipToLocator(i, 0, Ships[i].CellX, Ships[i].CellZ);
        return i;
    }
    static TShip& Craft() { return Ships[static_cast<std::size_t>(PlayerShip)]; }
    static void Hold(i32 key, bool down) { KeyTable.Keys[key].Down = down ? 1 : 0; }
    // The mouse movement is cleared after the frame, so a delta set by a test acts on exactly one
    // tick, while held keys stay down until released.
    static void Tick() {
        PlanetViewFrame();
        InputState.DeltaX = InputState.DeltaY = 0;
    }
    // The craft over the ground of its cell, falling at the given speed: the next frame's move
    // brings it just below the ground with exactly that Speed.
    static void FallOnto(f64 x, f64 z, f64 speed) {
        TShip& s = Craft();
        s.X = x;
        s.Z = z;
        s.Landed = 0;
        UpdateShipDerivedValues(PlayerShip);
        // The frame moves the craft by a tenth of its velocity. At speed 15 it starts 1.499 above
        // the ground, drops 1.5 and ends 0.001 below it, which is enough for a contact. The cell
        // values must be fresh here, hence the update two steps earlier.
        s.Y = GetCellGroundHeight(0, s.CellX, s.CellZ, s.SubCellX, s.SubCellZ) - 0.001 + speed / 10;
        s.VelX = s.VelZ = 0;
        s.VelY = -speed;
    }
    // An open window by that name is enough to hold the craft still in the frame, so tests also
    // use it to freeze a position.
    static void OpenWindow(const char* name) {
        CreateGUIObject(KindWindow, name, 100, 100, name, "", "", "", true, 300, 200);
    }

    FrameCalls calls;
};

// Take off from the base, fly out about 400 units, turn, fly back and land on the base: an
// autopilot that presses only the player's keys, one frame per tick.
TEST_F(PlanetViewFrameTest, TakeOffFlyOutAndBackThenLandAndRefuel) {
    // Travel is measured along Z from the start, and the cruise height is 51.15, 40 above the
    // base.
    const f64 z0 = Craft().Z, cruise = kBaseHeight + 40;
    enum Phase {
        Climb,
        TiltOut,
        Out,
        LevelOut,
        StopOut,
        Turn,
        TiltBack,
        Back,
        LevelBack,
        StopBack,
        Descend,
        Rest
    };
    Phase phase = Climb;
    i32 phaseTicks = 0, landedTicks = 0;
    f64 farthest = 0, fuelAtTouchdown = -1;
    for (int tick = 0; tick < 5000 && phase != Rest; ++tick) {
        const TShip& s = Craft();
        const f64 travelled = s.Z - z0;
        farthest = std::max(farthest, travelled);
        // Keeps the height in the phases before the descent: climb at up to about 3 while below
        // cruise, and catch the fall once it is faster than 1.5, whatever the height.
        bool thrust = (s.Y < cruise && s.VelY < 3) || s.VelY < -1.5;
        bool down = false, up = false, clockwise = false;
        // The counter is raised at the end of the same tick, so a new phase sees 1 on its first
        // tick and a test for 4 means four ticks with the key held.
        const auto next = [&](Phase p) {
            phase = p;
            phaseTicks = 0;
        };
        // Both horizontal axes must be nearly still, so the turn and the descent do not begin with
        // a sideways drift.
        const bool stopped = std::abs(s.VelX) < 0.2 && std::abs(s.VelZ) < 0.2;
        switch (phase) {
        case Climb:
            if (s.Y >= cruise - 2) next(TiltOut);
            break;
        // Four ticks at 5 degrees tilt the craft by 20 degrees, which is just the landing limit;
        // the level phases take the same four steps back.
        case TiltOut:
        case TiltBack:
            down = true;
            if (phaseTicks == 4) next(phase == TiltOut ? Out : Back);
            break;
        // At a VelZ of 20, for example, levelling begins at 300 units and the remaining 100 are
        // coasted.
        case Out:
            // Drag takes a tenth of a fiftieth per tick: level out five velocities before the mark.
            if (travelled >= 400 - 5 * s.VelZ) next(LevelOut);
            break;
        // VelZ is negative on the way home, so the right side is positive: at -20 levelling begins
        // with 100 units left to the start.
        case Back:
            if (travelled <= -5 * s.VelZ) next(LevelBack);
            break;
        case LevelOut:
        case LevelBack:
            up = true;
            if (phaseTicks == 4) next(phase == LevelOut ? StopOut : StopBack);
            break;
        case StopOut:
            if (stopped) next(Turn);
            break;
        // 72 ticks at 2.5 degrees make 180 degrees, the pi expected for the yaw at the end.
        case Turn:
            clockwise = true;
            if (phaseTicks == 72) next(TiltBack);
            break;
        case StopBack:
            if (stopped) next(Descend);
            break;
        case Descend:
            // Replaces the cruise rule, which would hold the craft up. Letting it fall at about 2
            // stays under the 3.75 at which a landing turns into a bounce.
            thrust = s.VelY < -2;
            if (s.Landed != 0) {
                // Taken once, on the first tick that finds the craft landed. The 120 ticks of rest
                // that follow outlast a refill from empty at one percent a tick.
                if (fuelAtTouchdown < 0) fuelAtTouchdown = GameSetup.Fuel;
                thrust = false;
                if (++landedTicks == 120) next(Rest);
            }
            break;
        case Rest:
            break;
        }
        Hold(KeyThrust, thrust);
        Hold(KeyRotateDown, down);
        Hold(KeyRotateUp, up);
        Hold(KeyRotateClockwise, clockwise);
        Tick();
        ++phaseTicks;
        // Checked inside the loop so that a crash is reported with its phase and tick instead of
        // as a flight that never came to rest.
        ASSERT_EQ(Craft().Downed, 0) << "phase " << phase << " tick " << tick;
    }
    ASSERT_EQ(phase, Rest);
    const TShip& s = Craft();
    EXPECT_GT(farthest, 380);
    EXPECT_LT(farthest, 440);
    EXPECT_NEAR(s.Z, z0, 50);
    EXPECT_NEAR(s.X, 100, 1);
    EXPECT_EQ(s.Landed, 1);
    // Exact equality is meant: contact sets the height to the ground's value and leaves no trace
    // of the small overshoot.
    EXPECT_EQ(s.Y, kBaseHeight);
    EXPECT_NEAR(s.WantedYaw, M_PI, 1e-9);
    EXPECT_DOUBLE_EQ(s.WantedPitch, -M_PI / 2);
    EXPECT_LT(fuelAtTouchdown, 99);
    EXPECT_EQ(GameSetup.Fuel, 100);
    EXPECT_EQ(s.VelX, 0);
    EXPECT_DOUBLE_EQ(s.VelY, -0.2); // stopped by the contact, then gravity
    // Listed in the cell it rests on, and nowhere else.
    int listed = 0;
    // Searches the whole map, because an entry left behind in a cell the craft crossed on its way
    // would not show in the cell it ended in.
    for (i32 x = 0; x < 30; ++x)
        for (i32 z = 0; z < 30; ++z) {
            const auto& cell = LocationAt(0, x, z).Ships;
            const int n = static_cast<int>(std::count(cell.begin(), cell.end(), PlayerShip));
            listed += n;
            if (n > 0) {
                EXPECT_TRUE(x == s.CellX && z == s.CellZ);
            }
        }
    EXPECT_EQ(listed, 1);
}

TEST_F(PlanetViewFrameTest, GroundContactStopsBouncesOrCrashes) {
    enum Outcome { Stop, Bounce, Crash };
    struct Case {
        const char* what;
        f64 x, z, speed, tilt; // tilt in degrees off level
        u8 training;
        Outcome outcome;
    };
    // The pairs sit on either side of a limit: 3.74 stops but 3.75 bounces, 15 bounces but 15.01
    // crashes, a tilt of 20 degrees lands but 20.5 crashes. Off the base even a touch at speed 0
    // is a crash. Training lifts the speed, tilt and place limits, yet still tells a stop from a
    // bounce.
    const Case cases[] = {
        {"slow on the base", 100, 100, 3.74, 0, 0, Stop},
        {"a quarter of the factor", 100, 100, 3.75, 0, 0, Bounce},
        {"at the factor", 100, 100, 15, 0, 0, Bounce},
        {"over the factor", 100, 100, 15.01, 0, 0, Crash},
        {"tilted to the limit", 100, 100, 1, 20, 0, Stop},
        {"tilted past the limit", 100, 100, 1, 20.5, 0, Crash},
        {"off the base at rest", 300, 300, 0, 0, 0, Crash},
        {"training off the base", 300, 300, 1, 30, 1, Stop},
        {"training, fast", 300, 300, 30, 0, 1, Bounce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.log.clear();
        GameSetup.Training = c.training;
        GameSetup.Fuel = 50;
        AliensOnBoard = 2;
        TShip& s = Craft();
        s.Downed = 0;
        FallOnto(c.x, c.z, c.speed);
        s.WantedPitch = -M_PI / 2 + DegToRad(c.tilt);
        // The cell is noted before the frame, as the checks and the clean-up below need the place
        // where the craft came down.
        const i32 cellX = s.CellX, cellZ = s.CellZ;
        const f64 ground = GetCellGroundHeight(0, cellX, cellZ, s.SubCellX, s.SubCellZ);
        Tick();
        EXPECT_EQ(s.Y, ground);
        EXPECT_EQ(s.Downed, c.outcome == Crash ? 1 : 0);
        EXPECT_EQ(s.Landed, c.outcome == Bounce ? 0 : 1);
        if (c.outcome == Bounce) {
            // A bounce returns two thirds of the speed upward and then loses one tick of gravity:
            // 15 becomes 10 - 0.2 = 9.8.
            EXPECT_DOUBLE_EQ(s.VelY, c.speed / 1.5 - 0.2);
            EXPECT_EQ(GameSetup.Fuel, 50);
        } else {
            EXPECT_DOUBLE_EQ(s.VelY, -0.2);
            // A stop refuels within the same frame, so the tank gains its one percent at once; a
            // crash leaves it as it was.
            EXPECT_EQ(GameSetup.Fuel, c.outcome == Stop ? 51 : 50);
        }
        EXPECT_EQ(calls.Logged("DestroyShip(" + std::to_string(PlayerShip) + ",down)"), c.outcome == Crash);
        EXPECT_EQ(calls.Logged("UpdatePanelPlanetStats"), c.outcome == Crash);
        if (c.outcome == Crash) {
            EXPECT_EQ(AliensOnBoard, 0);
            EXPECT_TRUE(LocationAt(0, cellX, cellZ).Ships.empty());
            EXPECT_DOUBLE_EQ(s.WantedPitch, -M_PI / 2 + DegToRad(c.tilt)); // a downed craft stays as it fell
        } else {
            EXPECT_DOUBLE_EQ(s.WantedPitch, -M_PI / 2);
        }
        // Put the craft back in its cell for the next case.
        LocationAt(0, cellX, cellZ).Ships.clear();
        AddShipToLocator(PlayerShip, 0, s.CellX, s.CellZ);
    }
}

TEST_F(PlanetViewFrameTest, FuelFillsWhileLandedAndBurnsWithThrust) {
    TGameSetup& gs = GameSetup;
    // Resting on the base: one percent a tick, up to 100.
    gs.Fuel = 97.5;
    // The third step would reach 100.5 and is cut to 100, where the fourth one stays.
    for (f64 expected : {98.5, 99.5, 100.0, 100.0}) {
        Tick();
        EXPECT_EQ(gs.Fuel, expected);
    }
    // An empty tank: no thrust, and the tank stays at 0.
    gs.Fuel = 0;
    Craft().Landed = 0;
    Craft().Y = 200;
    Craft().VelY = 0;
    Hold(KeyThrust, true);
    Tick();
    EXPECT_EQ(gs.Fuel, 0);
    // Gravity alone, 0.2 a tick. A level craft with thrust would have gained 1 on top of it.
    EXPECT_DOUBLE_EQ(Craft().VelY, -0.2);
    // The last drop still lifts, and the tank never goes below 0.
    gs.Fuel = 0.03;
    Tick();
    // The tick needs 0.05 and the tank has 0.03: the thrust is given in full and the remainder is
    // clamped to 0.
    EXPECT_EQ(gs.Fuel, 0);
    EXPECT_DOUBLE_EQ(Craft().VelY, -0.2 - 0.2 + 1);
    // The antimatter drive needs no fuel.
    gs.AntimatterDrive = 1;
    Tick();
    EXPECT_EQ(gs.Fuel, 0);
    // The sum carries on from the two ticks before: -0.2, then 0.6, then 1.4.
    EXPECT_DOUBLE_EQ(Craft().VelY, -0.2 - 0.2 + 1 - 0.2 + 1);
    // The right mouse button thrusts as the key does.
    Hold(KeyThrust, false);
    InputState.RightDown = 1;
    const f64 before = Craft().VelY;
    Tick();
    EXPECT_DOUBLE_EQ(Craft().VelY, before - 0.2 + 1);
}

TEST_F(PlanetViewFrameTest, PitchWrapsAndYawNeedsTheCraftInTheAir) {
    TShip& s = Craft();
    s.Landed = 0;
    s.Y = 300;
    struct Case {
        f64 pitch;
        i32 key;
        f64 wanted, pitchShift;
    };
    // WantedPitch is kept between -3 pi/2 and pi/2, about -4.712 to 1.571. 1.55 plus 5 degrees is
    // 1.637 and wraps to -4.646, while 1.45 ends at 1.537 and stays. Downwards, -4.68 goes to
    // -4.767 and wraps to 1.516, while -4.6 stops at -4.687 and stays.
    const Case cases[] = {
        {1.55, KeyRotateDown, 1.55 + DegToRad(5) - 2 * M_PI, -2 * M_PI},
        {1.45, KeyRotateDown, 1.45 + DegToRad(5), 0},
        {-4.68, KeyRotateUp, -4.68 - DegToRad(5) + 2 * M_PI, 2 * M_PI},
        {-4.6, KeyRotateUp, -4.6 - DegToRad(5), 0},
    };
    for (const Case& c : cases) {
        s.WantedPitch = c.pitch;
        // An arbitrary value that shows whether Pitch moves. It must shift by the same full turn
        // as WantedPitch, or the two would be a whole turn apart after a wrap.
        s.Pitch = 0.25;
        Hold(c.key, true);
        Tick();
        Hold(c.key, false);
        EXPECT_DOUBLE_EQ(s.WantedPitch, c.wanted) << c.pitch;
        EXPECT_DOUBLE_EQ(s.Pitch, 0.25 + c.pitchShift) << c.pitch;
    }
    EXPECT_NEAR(-4.646, 1.55 + DegToRad(5) - 2 * M_PI, 5e-4);

    // The mouse: down raises the nose by DeltaY / 40, right turns by DeltaX / 40.
    s.WantedPitch = -M_PI / 2;
    s.WantedYaw = 0;
    InputState.DeltaY = 40;
    InputState.DeltaX = -20;
    Tick();
    EXPECT_DOUBLE_EQ(s.WantedPitch, -M_PI / 2 - 1);
    EXPECT_DOUBLE_EQ(s.WantedYaw, -0.5);
    Hold(KeyRotateClockwise, true);
    Tick();
    // Only the key adds to the yaw here, since the mouse movement of the previous tick has been
    // cleared.
    EXPECT_DOUBLE_EQ(s.WantedYaw, -0.5 + DegToRad(2.5));

    // Landed: the pitch keys work (the contact levels the craft again), yaw and mouse do not.
    FallOnto(100, 100, 0);
    Tick();
    ASSERT_EQ(s.Landed, 1);
    // Read after the contact frame, because that frame begins with the craft in the air, where it
    // can still turn.
    const f64 yaw = s.WantedYaw;
    InputState.DeltaX = 30;
    Hold(KeyRotateAnticlockwise, true);
    Tick();
    EXPECT_EQ(s.WantedYaw, yaw);
}

TEST_F(PlanetViewFrameTest, AWindowFreezesTheCraftButNotTheDrawing) {
    Settings.DrawRadar = 1;
    Settings.ShowInfo = 1;
    TShip& s = Craft();
    s.Landed = 0;
    s.X = 300;
    s.Y = 200;
    s.Z = 300;
    s.VelX = 5;
    s.VelY = 3;
    UpdateShipDerivedValues(PlayerShip);
    OpenWindow("MISSIONINFO");
    Hold(KeyThrust, true);
    Hold(KeyRotateDown, true);
    Hold(KeyFire, true);
    GameSetup.ReloadTicks = 3;
    // A copy, while s refers to the live record, so the two can be compared after the frame.
    const TShip before = s;
    draws.clear();
    Tick();
    EXPECT_EQ(s.X, before.X);
    EXPECT_EQ(s.Y, before.Y);
    EXPECT_EQ(s.VelX, before.VelX);
    EXPECT_EQ(s.VelY, before.VelY);
    EXPECT_EQ(s.WantedPitch, before.WantedPitch);
    EXPECT_TRUE(Particles.empty());
    EXPECT_EQ(GameSetup.ReloadTicks, 2); // the reload runs on
    EXPECT_TRUE(calls.Logged("DrawPlanetView"));
    EXPECT_TRUE(calls.Logged("CopyPlanetMapToRadar"));
    EXPECT_EQ(Pictures().front().Image, 100);
    EXPECT_EQ(TextAt(8, 20, 768 - 20 - 44), "ENERGY : 0 %");
    EXPECT_EQ(TextAt(8, 20, 768 - 20 - 22), "FUEL : 100 %");
}

TEST_F(PlanetViewFrameTest, AfterVictoryTheCraftThrustsAndFallsButNeitherTurnsNorFires) {
    GameEndState.Victory = 1;
    TShip& s = Craft();
    s.Landed = 0;
    s.VelY = 0;
    s.Y = 200;
    UpdateShipDerivedValues(PlayerShip);
    Hold(KeyThrust, true);
    Hold(KeyRotateDown, true);
    Hold(KeyFire, true);
    InputState.DeltaX = 40;
    Particles.clear();
    GameSetup.ReloadTicks = 2;
    Tick();
    EXPECT_DOUBLE_EQ(s.WantedPitch, -M_PI / 2);
    EXPECT_EQ(s.WantedYaw, 0);
    EXPECT_DOUBLE_EQ(s.VelY, -0.2 + 1);
    // Neither the fire key nor the left button shoots once the reload has run out.
    InputState.LeftDown = 1;
    // Ten ticks are far more than the reload left over, so an empty particle list cannot be put
    // down to a weapon still loading.
    for (int tick = 0; tick < 10; ++tick) {
        s.Y = 200;
        Tick();
    }
    EXPECT_EQ(GameSetup.ReloadTicks, 0);
    EXPECT_TRUE(Particles.empty());
}

TEST_F(PlanetViewFrameTest, HeadUpLayoutByWidth) {
    Settings.DrawRadar = 0;
    Settings.ShowInfo = 0;
    // The info key shows both while it is held.
    Hold(KeyInfo, true);
    struct Case {
        i32 w, h, radar, step, font;
    };
    // The widths lie on both sides of the two steps. From 1280 the radar is 220 wide, from 1024 it
    // is 200, and below that it is 160 with the smaller line step of 16 and font 9.
    for (const Case& c :
         {Case{1280, 1024, 220, 22, 8}, Case{1279, 1024, 200, 22, 8}, Case{1024, 768, 200, 22, 8},
          Case{1023, 768, 160, 16, 9}, Case{800, 600, 160, 16, 9}}) {
        SetWidth(c.w, c.h);
        draws.clear();
        Tick();
        EXPECT_EQ(Pictures().front(), (TPictureDraw{100, 0, Rect(20, 20, 20 + c.radar, 20 + c.radar), 255}))
            << c.w;
        // Only the label is compared, its nine characters including the last space; the energy
        // figure is not at issue here.
        EXPECT_EQ(TextAt(c.font, 20, c.h - 20 - 2 * c.step).substr(0, 9), "ENERGY : ") << c.w;
        EXPECT_EQ(TextAt(c.font, 20, c.h - 20 - c.step), "FUEL : 100 %") << c.w;
    }
    Hold(KeyInfo, false);
    draws.clear();
    Tick();
    // With both settings off and the key released, the frame must draw no picture or text at all.
    EXPECT_TRUE(draws.empty());
}

TEST_F(PlanetViewFrameTest, WarningIcons) {
    TShip& s = Craft();
    struct Case {
        const char* what;
        f64 fuel;
        i32 blink;
        f64 y, velY, tilt;
        f64 x;
        const char* icon; // empty: none
    };
    // The fuel icon appears at 20 percent or less, the approach icon over the base below 50 when
    // the craft is sinking and is either past 20 degrees of tilt or faster than 15. Blink 16 shows
    // an icon and 15 hides it. When both warnings apply, as in the last case, the fuel icon takes
    // the place.
    const Case cases[] = {
        {"fuel at 20, blink on", 20, 16, 300, 0, 0, 100, "DrawImage(219,480,648)"},
        {"fuel at 20, blink off", 20, 15, 300, 0, 0, 100, ""},
        {"fuel at 20.5", 20.5, 16, 300, 0, 0, 100, ""},
        {"steep approach", 50, 16, kBaseHeight + 30, -10, 25, 100, "DrawImage(146,480,648)"},
        {"fast approach", 50, 16, kBaseHeight + 30, -16, 0, 100, "DrawImage(146,480,648)"},
        {"good approach", 50, 16, kBaseHeight + 30, -10, 0, 100, ""},
        {"fast, off the base", 50, 16, 10 + 30, -16, 0, 300, ""},
        {"fast, climbing", 50, 16, kBaseHeight + 30, 16, 0, 100, ""},
        {"fast but high", 50, 16, kBaseHeight + 60, -16, 0, 100, ""},
        {"fast and low on fuel", 10, 16, kBaseHeight + 30, -16, 0, 100, "DrawImage(219,480,648)"},
    };
    for (const Case& c : cases) {
        calls.log.clear();
        GameSetup.Fuel = c.fuel;
        Blink = c.blink;
        s.X = c.x;
        s.Z = c.x;
        s.Y = c.y;
        s.Landed = 0;
        s.VelX = s.VelZ = 0;
        s.VelY = c.velY;
        s.WantedPitch = -M_PI / 2 + DegToRad(c.tilt);
        UpdateShipDerivedValues(PlayerShip);
        OpenWindow("MISSIONINFO"); // holds the craft where the case puts it
        Tick();
        DestroyGUIObject("MISSIONINFO");
        // The icons are joined together, so a second one drawn in the same frame makes the
        // comparison fail too.
        std::string icon;
        for (const std::string& l : calls.log)
            if (l.rfind("DrawImage(", 0) == 0) icon += l;
        EXPECT_EQ(icon, c.icon) << c.what;
    }
}

TEST_F(PlanetViewFrameTest, WeaponCadenceOverThirtyHeldTicks) {
    struct Case {
        i32 weapon;
        std::vector<int> firingTicks;
        i32 shots;
    };
    // The gaps between shots are 6, 2, 4, 10 and 3 ticks for weapons 0 to 4. Weapon 2 releases
    // three particles at a time, and the unknown number 9 must behave like weapon 0.
    const Case cases[] = {
        {0, {1, 7, 13, 19, 25}, 1},
        {1, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}, 1},
        {2, {1, 5, 9, 13, 17, 21, 25, 29}, 3},
        {3, {1, 11, 21}, 1},
        {4, {1, 4, 7, 10, 13, 16, 19, 22, 25, 28}, 1},
        {9, {1, 7, 13, 19, 25}, 1}, // only a damaged save: the standard weapon
    };
    TShip& s = Craft();
    for (const Case& c : cases) {
        GameSetup.Weapon = c.weapon;
        // With nothing left to reload the first shot falls on tick 1, from which the listed ticks
        // are counted.
        GameSetup.ReloadTicks = 0;
        Particles.clear();
        s.Landed = 0;
        s.X = s.Z = 300;
        s.Y = 400;
        UpdateShipDerivedValues(PlayerShip);
        Hold(KeyFire, true);
        std::vector<int> fired;
        for (int tick = 1; tick <= 30; ++tick) {
            // Growth within the tick is measured, so shots from earlier ticks can stay in the
            // list.
            const std::size_t before = Particles.size();
            s.Y = 400; // stays in the air
            s.VelY = 0;
            Tick();
            if (Particles.size() > before) {
                fired.push_back(tick);
                EXPECT_EQ(Particles.size() - before, static_cast<std::size_t>(c.shots)) << c.weapon;
            }
        }
        EXPECT_EQ(fired, c.firingTicks) << "weapon " << c.weapon;
    }
    // The left button fires too; a landed craft does not.
    Hold(KeyFire, false);
    GameSetup.Weapon = 0;
    GameSetup.ReloadTicks = 0;
    InputState.LeftDown = 1;
    Particles.clear();
    Tick();
    EXPECT_EQ(Particles.size(), 1u);
    FallOnto(100, 100, 0);
    Tick();
    ASSERT_EQ(s.Landed, 1);
    // The contact frame begins in the air with the button down and may have fired, so the list is
    // emptied once the craft has landed.
    Particles.clear();
    GameSetup.ReloadTicks = 0;
    Tick();
    EXPECT_TRUE(Particles.empty());
}

TEST_F(PlanetViewFrameTest, ShotsLeaveAlongTheNoseWithTheCraftsVelocity) {
    TShip& s = Craft();
    s.Landed = 0;
    s.X = s.Z = 300;
    s.Y = 400;
    s.WantedYaw = M_PI / 2;
    UpdateShipDerivedValues(PlayerShip);
    Hold(KeyFire, true);

    // Level, standard weapon: 25 along +X, with the velocity of the craft as it fires (after this
    // frame's gravity and drag).
    s.VelX = 10;
    s.VelY = 0;
    s.VelZ = -5;
    Tick();
    ASSERT_EQ(Particles.size(), 1u);
    const TParticle& p = Particles[0];
    EXPECT_EQ(p.Kind, kParticlePlayerShot);
    EXPECT_EQ(p.Life, 100);
    EXPECT_EQ(p.Gravity, 0);
    EXPECT_EQ(p.Y, s.Y);
    // VelX is read after the frame and so already includes its gravity and drag, the same velocity
    // the shot inherited. A yaw of pi/2 points along +X, so the 25 goes into X alone.
    EXPECT_DOUBLE_EQ(p.VelX, s.VelX + 25);
    EXPECT_NEAR(p.VelY, s.VelY, 1e-12);
    EXPECT_NEAR(p.VelZ, s.VelZ, 1e-12);

    // The fan: yaw - 0.1, yaw, yaw + 0.1, in that order, at 25.
    Particles.clear();
    GameSetup.Weapon = 2;
    GameSetup.ReloadTicks = 0;
    s.VelX = s.VelY = s.VelZ = 0;
    Tick();
    ASSERT_EQ(Particles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Runs from pi/2 - 0.1 through pi/2 to pi/2 + 0.1. X takes the sine and Z the cosine, as
        // yaw 0 looks along +Z.
        const f64 yaw = M_PI / 2 + (i - 1) * 0.1;
        EXPECT_DOUBLE_EQ(Particles[i].VelX, s.VelX + 25 * std::sin(yaw)) << i;
        EXPECT_DOUBLE_EQ(Particles[i].VelZ, s.VelZ + 25 * std::cos(yaw)) << i;
    }

    // High velocity, nose tilted 30 degrees down, with the jitter drawn for x, then z, then y.
    Particles.clear();
    GameSetup.Weapon = 3;
    GameSetup.ReloadTicks = 0;
    s.VelX = s.VelY = s.VelZ = 0;
    s.WantedPitch = -M_PI / 2 + DegToRad(30);
    // The generator is seeded again after the frame and the same three draws are repeated. This
    // works only while the frame makes no other draw before the shot, and while the order x, z, y
    // is kept.
    SetRandSeed(1234);
    Tick();
    SetRandSeed(1234);
    const f64 jx = Random(5) - 2.5;
    const f64 jz = Random(5) - 2.5;
    const f64 jy = Random(5) - 2.5;
    ASSERT_EQ(Particles.size(), 1u);
    // The angle below the horizon, here 30 degrees. Of the 45 the shot gets about 38.97 forwards
    // and 22.5 downwards, before the jitter.
    const f64 e = s.WantedPitch + M_PI / 2;
    EXPECT_DOUBLE_EQ(Particles[0].VelX, s.VelX + 45 * std::cos(e) + jx);
    EXPECT_DOUBLE_EQ(Particles[0].VelY, s.VelY - 45 * std::sin(e) + jy);
    EXPECT_NEAR(Particles[0].VelZ, s.VelZ + 45 * std::cos(M_PI / 2) * std::cos(e) + jz, 1e-12);
    EXPECT_EQ(GameSetup.ReloadTicks, 10);
}

TEST_F(PlanetViewFrameTest, TransportNeedsTheBeamHeldForTicksPlusOne) {
    TShip& s = Craft();
    calls.alienInReach = true;
    // Repeated before each tick, because gravity would otherwise pull the craft away from its
    // place 30 above the ground.
    const auto hover = [&] {
        s.Landed = 0;
        s.X = s.Z = 300;
        s.Y = 10 + 30;
        s.VelX = s.VelY = s.VelZ = 0;
        s.WantedPitch = -M_PI / 2;
        UpdateShipDerivedValues(PlayerShip);
    };
    Hold(KeyTransport, true);
    int aboardAt = 0;
    for (int tick = 1; tick <= 600 && aboardAt == 0; ++tick) {
        hover();
        if (tick == 100) Hold(KeyTransport, false); // one tick off starts again
        Tick();
        // A single tick without the key must drop the whole progress of 99, not merely pause it.
        if (tick == 100) {
            EXPECT_EQ(s.TransportProgress, 0);
            EXPECT_EQ(s.TransportBeam, 0);
            Hold(KeyTransport, true);
        } else if (AliensOnBoard == 0) {
            EXPECT_EQ(s.TransportBeam, 1);
            EXPECT_EQ(s.TransportProgress, tick < 100 ? tick : tick - 100);
        }
        if (AliensOnBoard > 0) aboardAt = tick;
    }
    // The count begins afresh on tick 101. Progress reaches the required 350 on tick 450, and the
    // alien comes aboard on the tick after, 451.
    EXPECT_EQ(aboardAt, 100 + 351);
    EXPECT_EQ(calls.Count("TransportAlienToShip"), 1);
    EXPECT_EQ(s.TransportProgress, 0);
    EXPECT_TRUE(calls.Logged("Text(Transport in progress...,512,65,0)"));

    struct Refusal {
        const char* what;
        std::function<void()> spoil;
    };
    // Each entry spoils one condition of an otherwise good hover: 21 degrees against a limit of
    // 20, a speed of 15.5 against 15, and a height of 50.2 against 50.
    const Refusal refusals[] = {
        {"tilted past the limit", [&] { s.WantedPitch = -M_PI / 2 + DegToRad(21); }},
        {"faster than the factor", [&] { s.VelX = 15.5; }},
        {"50 above the ground", [&] { s.Y = 10 + 50 + 0.2; }},
        {"landed", [&] { s.Landed = 1; }},
        {"no alien in reach", [&] { calls.alienInReach = false; }},
        {"downed", [&] { s.Downed = 1; }},
    };
    for (const Refusal& r : refusals) {
        hover();
        calls.alienInReach = true;
        s.Downed = 0;
        // One good tick first brings the progress to 1, so the 0 checked afterwards comes from the
        // spoiled condition and not from a beam that had not started.
        Tick();
        ASSERT_EQ(s.TransportProgress, 1) << r.what;
        // The good tick has moved the craft a little, so it is put back before the one condition
        // is changed.
        hover();
        r.spoil();
        UpdateShipDerivedValues(PlayerShip);
        Tick(); // the move first refreshes the speed and the cell

        EXPECT_EQ(s.TransportProgress, 0) << r.what;
        EXPECT_EQ(s.TransportBeam, 0) << r.what;
    }
}

TEST_F(PlanetViewFrameTest, ResearchCreditOnUnloading) {
    struct Case {
        const char* what;
        u8 drive, weapons, notice;
        i32 points, delivered;
        u8 driveAfter, weaponsAfter, noticeAfter;
        i32 pointsAfter;
        std::vector<std::string> research;
    };
    // With neither invention built, 5 points bring just the notice and 10 bring both inventions
    // together: 4 + 6 = 10 is spent down to 0 and no notice is recorded. With the drive already
    // built, 5 + 1 = 6 buys the weapons and leaves 1. With both built, points simply add up.
    const Case cases[] = {
        {"4 points stay quiet", 0, 0, 0, 3, 1, 0, 0, 0, 4, {}},
        {"5 points: the notice", 0, 0, 0, 4, 1, 0, 0, 1, 5, {"AddMissionInfo(R1,R4,R5,R7)"}},
        {"notice given: nothing more", 0, 0, 1, 5, 1, 0, 0, 1, 6, {}},
        {"10 points at once: both", 0, 0, 0, 4, 6, 1, 1, 0, 0, {"AddMissionInfo(R0,R6)"}},
        {"drive built: the weapons", 1, 0, 1, 5, 1, 1, 1, 1, 1, {"AddMissionInfo(R2)"}},
        {"weapons built: the drive", 0, 1, 1, 5, 1, 1, 1, 1, 6, {"AddMissionInfo(R3)"}},
        {"both built", 1, 1, 1, 5, 3, 1, 1, 1, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.log.clear();
        TGameSetup& gs = GameSetup;
        gs.AntimatterDrive = c.drive;
        gs.NewWeapons = c.weapons;
        gs.ResearchNoticeShown = c.notice;
        gs.ResearchPoints = c.points;
        // High enough that no case meets the requirement, which would bring in the alien world
        // objective. 10 of 50 captured leaves 40, less the delivery, for the message.
        gs.AliensNeeded = 50;
        AliensCaptured = 10;
        AliensOnBoard = c.delivered;
        FallOnto(100, 100, 1);
        Tick();
        EXPECT_EQ(gs.AntimatterDrive, c.driveAfter);
        EXPECT_EQ(gs.NewWeapons, c.weaponsAfter);
        EXPECT_EQ(gs.ResearchNoticeShown, c.noticeAfter);
        EXPECT_EQ(gs.ResearchPoints, c.pointsAfter);
        EXPECT_EQ(AliensCaptured, 10 + c.delivered);
        EXPECT_EQ(AliensOnBoard, 0);
        std::vector<std::string> research;
        for (const std::string& l : calls.log)
            if (l.rfind("AddMissionInfo", 0) == 0) research.push_back(l);
        // The full list is compared, so a case with an empty list also proves that nothing was
        // announced.
        EXPECT_EQ(research, c.research);
        // The transfer message must come last, after whatever the research had to announce.
        EXPECT_EQ(calls.log.back(), "Message(Alien transferred to base, " + std::to_string(40 - c.delivered) +
                                        " more needed.)");
    }
}

TEST_F(PlanetViewFrameTest, MeetingTheRequirementReplacesTheMissionInfoOnce) {
    GameSetup.AliensNeeded = 5;
    GameSetup.ResearchNoticeShown = 1;
    AliensCaptured = 4;
    MissionInfo.RowCount = 3;
    AliensOnBoard = 3;
    FallOnto(100, 100, 1);
    Tick();
    EXPECT_EQ(MissionInfo.RowCount, 0); // cleared
    EXPECT_EQ(calls.Count("AddAlienWorldObjective"), 1);
    // 4 + 3 captured is two more than needed, and the message shows 0, not -2.
    EXPECT_EQ(calls.log.back(), "Message(Alien transferred to base, 0 more needed.)");

    calls.log.clear();
    MissionInfo.RowCount = 2;
    AliensOnBoard = 1;
    Tick(); // still resting: the next delivery
    // The count was already over 5 before this delivery, so the rows set just above must survive;
    // the mission text is replaced on crossing the requirement, not on being past it.
    EXPECT_EQ(MissionInfo.RowCount, 2);
    EXPECT_EQ(calls.Count("AddAlienWorldObjective"), 0);
    EXPECT_EQ(calls.log.back(), "Message(Alien transferred to base, 0 more needed.)");
    EXPECT_EQ(AliensCaptured, 8);

    // Training: only the count and its own message, on any base cell.
    calls.log.clear();
    GameSetup.Training = 1;
    AliensOnBoard = 2;
    Tick();
    EXPECT_EQ(AliensCaptured, 10);
    // Compares the complete log, so an extra research notice, objective or the normal transfer
    // message would be caught.
    EXPECT_EQ(calls.log,
              (std::vector<std::string>{"DrawPlanetView", "CopyPlanetMapToRadar",
                                        "Message(Good, Alien is now transferred to base from your ship.)"}));
}

TEST_F(PlanetViewFrameTest, LaunchKeyLaunchesOncePerPressAlsoUnderAWindow) {
    const i32 key = KeyLaunchMissile;
    MissileLock.Target = 7;
    Craft().Landed = 0;
    Craft().Y = 300;
    // Held through several frames, with the system's repeats setting the flag again: one launch.
    Hold(key, true);
    Tick();
    // Sets the key's flag again without a release in between, as a held key does. The frame has to
    // remember that this press has already been used.
    GameWindow.FormKeyDown(key); // a repeat
    Tick();
    Tick();
    EXPECT_EQ(calls.Count("Launch(0,7)"), 1);
    // Released and pressed again: the second launch, here with the options window open.
    GameWindow.FormKeyUp(key);
    // A frame must see the key up before the next press counts as a new one.
    Tick();
    OpenWindow("OPTIONSWINDOW");
    GameWindow.FormKeyDown(key);
    Tick();
    EXPECT_EQ(calls.Count("Launch(0,7)"), 2);
    // After the game has ended too.
    GameWindow.FormKeyUp(key);
    Tick();
    GameEndState.Defeat = 1;
    // Without a locked target the call is still made, with -1 passed on as it is.
    MissileLock.Target = -1;
    GameWindow.FormKeyDown(key);
    Tick();
    EXPECT_TRUE(calls.Logged("Launch(0,-1)"));
}

TEST_F(PlanetViewFrameTest, OptionsKey) {
    const i32 key = KeyOptions;
    TShip& s = Craft();
    s.Landed = 0;
    s.Y = 300;
    s.VelY = 0;
    UpdateShipDerivedValues(PlayerShip);
    // No window: the options open and the frame ends there (no gravity this tick).
    Hold(key, true);
    Tick();
    EXPECT_EQ(calls.Count("ShowGameOptions"), 1);
    EXPECT_EQ(KeyTable.Keys[key].Down, 0);
    // The velocity was 0 before the frame, so one step of gravity would show here as -0.2.
    EXPECT_EQ(s.VelY, 0);
    // MISSION INFO open: the key is only consumed and the frame goes on.
    OpenWindow("MISSIONINFO");
    Hold(key, true);
    Tick();
    EXPECT_EQ(KeyTable.Keys[key].Down, 0);
    // The count stays at the one opening from before. The open window keeps the craft frozen, so
    // VelY is still 0 for the last part of the test.
    EXPECT_EQ(calls.Count("ShowGameOptions"), 1);
    EXPECT_TRUE(GUIObjectExists("MISSIONINFO"));
    DestroyGUIObject("MISSIONINFO");
    // The options window open: the key closes it, takes the mouse back and ends the frame.
    OpenWindow("OPTIONSWINDOW");
    Hold(key, true);
    // Set to 0 so that the capture checked after closing can be told from the earlier state.
    InputState.Captured = 0;
    Tick();
    EXPECT_FALSE(IsWindowOpen("OPTIONSWINDOW"));
    EXPECT_EQ(InputState.Captured, 1);
    EXPECT_EQ(s.VelY, 0);
}

TEST_F(PlanetViewFrameTest, ContextButtonsOfALandedOrLostCraft) {
    const i32 w = 1024, h = 768;
    // A button arms in the frame that sees the press and acts in the frame that sees the release,
    // so a click takes two ticks.
    const auto click = [&](i32 x, i32 y) {
        InputState.MouseX = x;
        InputState.MouseY = y;
        InputState.LeftDown = 1;
        Tick();
        InputState.LeftDown = 0;
        Tick();
    };
    // Landed on the base: the space-map button.
    click(w - 75, h - 75);
    EXPECT_EQ(calls.Count("LeaveToSpaceMap"), 1);
    EXPECT_EQ(SpaceMapSelectionActive, 1);
    EXPECT_EQ(BackButtonArmed, 0);
    // The edges are outside.
    GameState = 2;
    // The box lies strictly between 120 and 30 from the right edge, so clicks exactly on either
    // line must miss.
    click(w - 120, h - 75);
    click(w - 30, h - 75);
    EXPECT_EQ(calls.Count("LeaveToSpaceMap"), 1);
    // A press dragged out of the box disarms and spends the press.
    InputState.MouseX = w - 75;
    InputState.MouseY = h - 75;
    InputState.LeftDown = 1;
    Tick();
    EXPECT_EQ(BackButtonArmed, 1);
    InputState.MouseX = w - 10;
    Tick();
    EXPECT_EQ(BackButtonArmed, 0);
    // With the press used up, moving back over the button with the mouse still held cannot arm it
    // again.
    EXPECT_EQ(InputState.LeftDown, 0);
    Tick();
    EXPECT_EQ(calls.Count("LeaveToSpaceMap"), 1);

    // Ship configuration once the new weapons exist (an intact craft).
    GameSetup.NewWeapons = 1;
    // The same place holds two buttons: the configuration for an intact craft, and the next craft
    // for a downed one.
    click(w - 175, h - 75);
    EXPECT_EQ(calls.Count("ShowShipConfig"), 1);

    // A downed craft: the next-craft button, whose count is taken afresh on release. With no
    // craft left to take, the current craft stays selected.
    const i32 current = PlayerShip;
    Craft().Downed = 1;
    calls.statsCrafts = 1;
    calls.nextCraft = -1;
    GameSetup.Fuel = 40;
    click(w - 175, h - 75);
    EXPECT_EQ(calls.Count("SelectPlayerCraft"), 1);
    // The fake search has just written -1 into PlayerShip, so an unchanged value means the frame
    // put the old craft back. The tank stays at 40, since no new craft was taken.
    EXPECT_EQ(PlayerShip, current);
    EXPECT_EQ(GameSetup.Fuel, 40);
    EXPECT_EQ(calls.Count("ShowShipConfig"), 1);
    // The panel said one craft but the fresh count finds none: the button stays armed, nothing else.
    PanelPlanetStats.Crafts = 1;
    calls.statsCrafts = 0;
    click(w - 175, h - 75);
    EXPECT_EQ(calls.Count("SelectPlayerCraft"), 1);
    EXPECT_EQ(CraftButtonArmed, 1);
    // Disarmed by hand, so that the following click starts from a button at rest.
    CraftButtonArmed = 0;
    // A craft to take: it becomes the player's with a full tank.
    const i32 other = PlaceCraft(140, kBaseHeight, 140);
    // PlaceCraft made the new craft the player's, which would leave nothing for the button to
    // switch to.
    PlayerShip = current;
    calls.statsCrafts = 1;
    calls.nextCraft = other;
    click(w - 175, h - 75);
    EXPECT_EQ(PlayerShip, other);
    EXPECT_EQ(GameSetup.Fuel, 100);

    // Not on the alien world, in training, after the game or with a window open.
    calls.log.clear();
    PlayerShip = current;
    // Each pass sets the first three conditions afresh, so one of them applies at a time. The
    // window comes last because it stays open once made.
    for (int blocked = 0; blocked < 4; ++blocked) {
        CurrentPlanet = blocked == 0 ? kAlienWorld : 0;
        GameSetup.Training = blocked == 1;
        GameEndState.Defeat = blocked == 2;
        if (blocked == 3) OpenWindow("MISSIONINFO");
        click(w - 75, h - 75);
        EXPECT_EQ(BackButtonArmed, 0) << blocked;
    }
    EXPECT_EQ(calls.Count("LeaveToSpaceMap"), 0);
}

TEST_F(PlanetViewFrameTest, NoCraftToFlyLeavesForTheSpaceMap) {
    // One index below the list and one past its end; neither may be used to look up a ship.
    for (i32 bad : {-1, 99}) {
        calls.log.clear();
        GameState = 2;
        PlayerShip = bad;
        Tick();
        // The single entry also shows that the frame stops before drawing the planet.
        EXPECT_EQ(calls.log, std::vector<std::string>{"LeaveToSpaceMap"}) << bad;
    }
    // An alien is no craft.
    PlayerShip = kvtest::AddShip(0, 300, 50, 300, kKindDrone);
    calls.log.clear();
    Tick();
    EXPECT_EQ(calls.log, std::vector<std::string>{"LeaveToSpaceMap"});
}

} // namespace

/*
 * Runs the game's timer tick, GameWindow.SystemTimerTimer, against a FakeGame and compares the
 * logged calls and the global state with what the tick should leave behind. A tick advances the
 * clocks and the simulation, then draws the background, the view for GameState, the messages and
 * the windows, and last handles GUI events and flips. The tick tests build a FakeGame first, then
 * set globals such as GameState and InputState, then tick. The clock tests turn canDraw off, so
 * their ticks end before any drawing.
 */
#include <gtest/gtest.h>

#include "game_window_fakes.h"

using namespace kv;

namespace {
// Gives a planet a known sky colour, so that the scaled Clear() arguments in the expected logs can
// be worked out by hand.
void SetSky(int32_t planet, int32_t r, int32_t g, int32_t b) {
    TPlanet& p = PlanetAt(planet);
    p.SkyR = r;
    p.SkyG = g;
    p.SkyB = b;
}
} // namespace
using kvtest::FakeGame;
using kvtest::Log;

namespace {

// The tail of a tick that draws and is not asked to quit.
const Log FlipEnd = {"EndScene", "Flip", "ReleaseTextCanvas"};
// The world's share of a tick. It comes first in the planet view and the space map, and is missing
// in the main menu and while a window is open.
const Log SimStep = {"UpdateShips", "UpdateDefenceMissiles", "ProcessRadarUpdates", "UpdateContamination"};

Log Join(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One tick with its complete expected log. The setup runs on a fresh FakeGame before the tick;
// check may be null when the log alone proves the case.
struct TickCase {
    const char* name;
    std::function<void(FakeGame&)> setup;
    Log expected;
    std::function<void(FakeGame&)> check;
};

TEST(SystemTimerTimer, CallsItsRoutinesInTickOrder) {
    const TickCase cases[] = {
        {"main menu",
         [](FakeGame& g) {
             // The hook runs inside the faked MainMenuFrame call, so 60 becoming 61 shows that the
             // call happened exactly once.
             g.calls.on["MainMenuFrame"] = [] { MenuAnimation++; };
             MenuAnimation = 60;
         },
         Join({{"BeginScene", "UpdateCamera(0)", "Fill(1e1eb4)", "MainMenuFrame", "UpdateParticles",
                "GetGUIPosition(MISSIONROW)", "DrawMessages", "ProcessGUI", "HandleGUIEvents"},
               FlipEnd}),
         [](FakeGame&) { EXPECT_EQ(MenuAnimation, 61); }},
        {"first drawable tick after defaults",
         [](FakeGame&) {
             // Both flags are one-shot: the tick does the start-up calls ahead of BeginScene and
             // leaves the flags switched over, so the next tick does not repeat them.
             DisplayStarted = 0;
             SettingsReset = 1;
         },
         Join({{"DetectTextRenderMode", "ShowMainMenu", "BeginScene", "UpdateCamera(0)", "Fill(000000)",
                "MainMenuFrame", "UpdateParticles", "GetGUIPosition(MISSIONROW)", "DrawMessages",
                "ProcessGUI", "HandleGUIEvents"},
               FlipEnd}),
         [](FakeGame&) {
             EXPECT_EQ(DisplayStarted, 1);
             EXPECT_EQ(SettingsReset, 0);
         }},
        {"main menu with the new-game, mission-info and file windows open",
         [](FakeGame& g) {
             // Each of these windows adds its own update or draw calls to the tick. Most come
             // after ProcessGUI, but the new-game settings are updated before the background is
             // filled.
             g.calls.openWindows = {"NEWGAMESETTINGS", "MISSIONINFO", "FILESELECTOR", "WEAPONINFO"};
             // Halfway through a fade that is full at 50: half of 30,30,180 is 15,15,90, which is
             // 0f0f5a.
             MenuAnimation = 25;
             // The computer key does nothing in the main menu.
             KeyTable.Keys[112].Down = 1;
         },
         Join({{"BeginScene", "UpdateCamera(0)", "UpdateNewGameSettings", "Fill(0f0f5a)", "MainMenuFrame",
                "UpdateParticles", "GetGUIPosition(MISSIONROW)", "DrawMessages", "ProcessGUI",
                "DrawFileSelector", "DrawMissionInfoRows(7)", "UpdateReleaseCheck", "DrawWeaponInfo",
                "HandleGUIEvents"},
               FlipEnd}),
         [](FakeGame&) { EXPECT_EQ(KeyTable.Keys[112].Down, 1); }},
        {"TRAINING from the menu gets the planet view in the same tick",
         [](FakeGame& g) {
             MenuAnimation = 60;
             // The state changes in the middle of the tick. PlanetViewFrame still follows, so the
             // state has to be read again after the menu frame, while the background was already
             // filled for the menu and no simulation step ran.
             g.calls.on["MainMenuFrame"] = [] { GameState = 2; };
         },
         Join({{"BeginScene", "UpdateCamera(0)", "Fill(1e1eb4)", "MainMenuFrame", "PlanetViewFrame",
                "UpdateParticles", "GetGUIPosition(MISSIONROW)", "DrawMessages", "ProcessGUI",
                "HandleGUIEvents"},
               FlipEnd}),
         nullptr},
        {"planet view with no window, the planet check due and new information",
         [](FakeGame&) {
             GameState = 2;
             // Planet 4 with a countdown of zero is due now. Its stats are computed, then the
             // planet wraps to 0 and the countdown restarts at 300.
             PlanetCheck = {4, 0};
             SetSky(0, 100, 60, 20);
             // The sky fades out between heights 300 and 500, so 400 gives (500 - 400) / 200 =
             // 0.5. That halves 100,60,20 to 50,30,10 and sets the fog to 50%.
             Camera.WantedEyeY = 400.0;
             MissionInfo.NewInfo = 1;
             // Early in the blink cycle the envelope, picture 192, is visible; the next case
             // starts at 20 and expects it gone.
             Blink = 3;
             // Key code 112 is F1. The tick consumes the press by clearing Down and calls
             // ShowMissionInfo after the GUI events.
             KeyTable.Keys[112].Down = 1;
         },
         Join({SimStep,
               {"ComputePlanetStats(4)", "CheckMissionState", "BeginScene", "UpdateCamera(0)",
                "SetPlanetFog(0,50%)", "Clear(50,30,10)", "SetViewTransform", "PlanetViewFrame",
                "UpdateParticles", "GetGUIPosition(MISSIONROW)", "DrawMessages", "ProcessGUI",
                "DrawImage(918,24,192)", "DrawTextCentered(950,68,[F1])", "HandleGUIEvents",
                "ShowMissionInfo"},
               FlipEnd}),
         [](FakeGame&) {
             EXPECT_EQ(PlanetCheck.Planet, 0);
             EXPECT_EQ(PlanetCheck.Countdown, 300);
             EXPECT_EQ(CheckedPlanetStats.Planet, 4);
             EXPECT_EQ(KeyTable.Keys[112].Down, 0);
         }},
        {"planet view with a window open pauses the world and the computer key",
         [](FakeGame& g) {
             GameState = 2;
             g.calls.openWindows = {"MISSIONINFO"};
             // The check is already due, so the missing ComputePlanetStats(2) and the countdown
             // still at 0 show that the window holds it back.
             PlanetCheck = {2, 0};
             SetSky(0, 100, 60, 20);
             MissionInfo.NewInfo = 1;
             Blink = 20; // the envelope blinks off, the key name stays
             KeyTable.Keys[112].Down = 1;
         },
         Join({{"BeginScene", "UpdateCamera(0)", "Clear(100,60,20)", "SetViewTransform", "PlanetViewFrame",
                "UpdateParticles", "GetGUIPosition(MISSIONROW)", "DrawMessages", "ProcessGUI",
                "DrawTextCentered(950,68,[F1])", "DrawMissionInfoRows(7)", "HandleGUIEvents"},
               FlipEnd}),
         [](FakeGame&) {
             EXPECT_EQ(PlanetCheck.Countdown, 0);
             EXPECT_EQ(KeyTable.Keys[112].Down, 1);
         }},
        {"space map after defeat, end button released inside, countdown icon",
         [](FakeGame&) {
             GameState = 3;
             PlanetCheck = {0, 10};
             // The space map clears to black whatever the sky colour is.
             SetSky(0, 100, 60, 20);
             GameEndState.Defeat = 1;
             // Armed beforehand and with the left button up, this tick counts as the release. The
             // options open before the space map is drawn, and the button is disarmed.
             EndButtonArmed = 1;
             InputState.MouseX = 1024 - 60;
             InputState.MouseY = 768 - 60;
             GameSetup.FinalAttackWarned = 1;
             // 100 seconds lies in the range 61 to 120, which CountdownPicture maps to 207. The
             // picture takes the envelope's place at 918,24 and shows at a Blink value that hides
             // the envelope.
             GameSetup.FinalAttackSeconds = 100;
             Blink = 20;
             KeyTable.Keys[112].Down = 1;
         },
         Join({SimStep,
               {"BeginScene", "UpdateCamera(0)", "Clear(0,0,0)", "SetViewTransform", "ShowGameOptions",
                "SpaceMapFrame", "UpdateParticles", "GetGUIPosition(MISSIONROW)", "DrawMessages",
                "ProcessGUI", "DrawImage(918,24,207)", "HandleGUIEvents", "ShowMissionInfo"},
               FlipEnd}),
         [](FakeGame&) {
             EXPECT_EQ(PlanetCheck.Countdown, 9);
             EXPECT_EQ(EndButtonArmed, 0);
         }},
        {"a display that cannot draw ends the tick after the clocks",
         [](FakeGame& g) {
             GameState = 2;
             // The simulation and the blink still advance, but the mouse deltas and the wheel keep
             // their values, because they are reset only on ticks that flip.
             g.display.canDraw = false;
             PlanetCheck = {0, 5};
             InputState.DeltaX = 5;
             InputState.Wheel = 1;
         },
         SimStep,
         [](FakeGame&) {
             EXPECT_EQ(InputState.DeltaX, 5);
             EXPECT_EQ(InputState.Wheel, 1);
             EXPECT_EQ(Blink, 1);
         }},
        {"a quit request closes the window instead of flipping",
         [](FakeGame& g) {
             // The request arrives after the frame has been drawn. The timer is switched off
             // before the graphics are freed, and EndScene and Flip are skipped.
             g.calls.on["HandleGUIEvents"] = [] { QuitRequested = 1; };
             InputState.DeltaX = 5;
         },
         {"BeginScene", "UpdateCamera(0)", "Fill(000000)", "MainMenuFrame", "UpdateParticles",
          "GetGUIPosition(MISSIONROW)", "DrawMessages", "ProcessGUI", "HandleGUIEvents", "Timer(off)",
          "FreeGraphics3D", "Finalize", "Quit"},
         [](FakeGame&) { EXPECT_EQ(InputState.DeltaX, 5); }},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame g;
        c.setup(g);
        // Drops whatever was logged before the tick, since the comparison covers the whole log.
        g.log.clear();
        GameWindow.SystemTimerTimer(0);
        EXPECT_EQ(g.log, c.expected);
        if (c.check) c.check(g);
    }
}

// The counterpart of the cannot-draw and quit cases above, where the movement is kept.
TEST(SystemTimerTimer, FlippedTicksResetTheMouseDeltasAndWheel) {
    FakeGame g;
    InputState.DeltaX = 4;
    InputState.DeltaY = -3;
    InputState.Wheel = -1;
    GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(InputState.DeltaX, 0);
    EXPECT_EQ(InputState.DeltaY, 0);
    EXPECT_EQ(InputState.Wheel, 0);
}

TEST(SystemTimerTimer, BackgroundColourFollowsStateHeightAndMenuFade) {
    struct Case {
        int32_t state;
        double eyeY;
        int32_t menuAnimation;
        const char* expected;
    };
    // In the planet view the sky is full at height 300, half at 400 and black from 500 up. The
    // menu fade grows linearly up to 50 and then stays, so 305 gives the same colour as 50.
    const Case cases[] = {
        {2, 300.0, 0, "Clear(200,100,40)"}, {2, 400.0, 0, "Clear(100,50,20)"}, {2, 500.0, 0, "Clear(0,0,0)"},
        {2, 900.0, 0, "Clear(0,0,0)"},      {3, 100.0, 0, "Clear(0,0,0)"},     {1, 0.0, 0, "Fill(000000)"},
        {1, 0.0, 25, "Fill(0f0f5a)"},       {1, 0.0, 50, "Fill(1e1eb4)"},      {1, 0.0, 305, "Fill(1e1eb4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FakeGame g;
        GameState = c.state;
        MenuAnimation = c.menuAnimation;
        Camera.WantedEyeY = c.eyeY;
        SetSky(0, 200, 100, 40);
        GameWindow.SystemTimerTimer(0);
        EXPECT_NE(std::find(g.log.begin(), g.log.end(), c.expected), g.log.end());
    }
}

TEST(SystemTimerTimer, FogIsSetOnlyInThePlanetViewWhenTheFactorChanges) {
    FakeGame g;
    GameState = 2;
    // (500 - 450) / 200 gives the factor 0.25.
    Camera.WantedEyeY = 450.0;
    // Counts over the whole log, so the total carries across ticks; rfind with position 0 is a
    // prefix test.
    auto fogCalls = [&] {
        return std::count_if(g.log.begin(), g.log.end(),
                             [](const std::string& s) { return s.rfind("SetPlanetFog", 0) == 0; });
    };
    GameWindow.SystemTimerTimer(0);
    GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(fogCalls(), 1); // 0.25 once, then unchanged
    EXPECT_DOUBLE_EQ(FogFactor, 0.25);
    GameState = 3;
    GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(fogCalls(), 1);
}

// The end button arms on a press inside, disarms when dragged out, and opens the options when
// released while armed.
TEST(SystemTimerTimer, EndButtonOpensOptionsOnlyForAReleaseInside) {
    // The mouse as one tick sees it.
    struct Step {
        int32_t x, y;
        uint8_t left;
    };
    struct Case {
        const char* name;
        int32_t state;
        std::function<void()> setup;
        std::vector<Step> steps;
        int expectedOpens;
    };
    // A point 60 pixels in from the right and bottom edges of a 1024 by 768 screen, inside the
    // hotspot.
    const int32_t in = 1024 - 60, inY = 768 - 60;
    // In the first case the fourth step repeats the released button, so a count of 1 also shows
    // that one release opens the options once. In the second, leaving with the button held disarms
    // it, and coming back released does nothing.
    const Case cases[] = {
        {"release inside",
         2,
         [] { GameEndState.Victory = 1; },
         {{in, inY, 1}, {in, inY, 1}, {in, inY, 0}, {in, inY, 0}},
         1},
        {"dragged out",
         2,
         [] { GameEndState.Victory = 1; },
         {{in, inY, 1}, {10, 10, 1}, {10, 10, 0}, {in, inY, 0}},
         0},
        {"edges are outside",
         3,
         [] { GameEndState.Defeat = 1; },
         {{1024 - 30, inY, 1}, {1024 - 30, inY, 0}},
         0},
        {"no hotspot in the main menu", 1, [] { GameEndState.Defeat = 1; }, {{in, inY, 1}, {in, inY, 0}}, 0},
        {"training without a craft", 2, [] { GameSetup.Training = 1; }, {{in, inY, 1}, {in, inY, 0}}, 0},
        {"training craft landed",
         2,
         [] {
             GameSetup.Training = 1;
             // The landed craft is the last of three, so the flag must be read through PlayerShip
             // and not from the first ship.
             Ships.assign(3, TShip{});
             Ships[2].Landed = 1;
             PlayerShip = 2;
         },
         {{in, inY, 1}, {in, inY, 0}},
         1},
        {"training craft destroyed",
         2,
         [] {
             GameSetup.Training = 1;
             Ships.assign(1, TShip{});
             Ships[0].Destroyed = 1;
             PlayerShip = 0;
         },
         {{in, inY, 1}, {in, inY, 0}},
         1},
        {"training craft flying",
         2,
         [] {
             // Neither landed nor destroyed: the training is still going on, so there is no button
             // to press.
             GameSetup.Training = 1;
             Ships.assign(1, TShip{});
             PlayerShip = 0;
         },
         {{in, inY, 1}, {in, inY, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame g;
        GameState = c.state;
        c.setup();
        // All steps share one FakeGame, because the arming has to survive from tick to tick.
        for (const Step& s : c.steps) {
            InputState.MouseX = s.x;
            InputState.MouseY = s.y;
            InputState.LeftDown = s.left;
            GameWindow.SystemTimerTimer(0);
        }
        EXPECT_EQ(std::count(g.log.begin(), g.log.end(), "ShowGameOptions"), c.expectedOpens);
    }
}

// The period is 301 because the countdown needs 300 ticks to go from 300 to 0 and the check runs
// on the tick after that. The 602 further ticks therefore bring exactly two more checks, for
// planets 0 and 1.
TEST(UpdateClocks, PlanetCheckVisitsPlanetsInTurnEvery301stSimulatedTick) {
    FakeGame g;
    GameState = 3;
    g.display.canDraw = false;
    PlanetCheck = {4, 0};
    GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(PlanetCheck.Planet, 0);
    EXPECT_EQ(PlanetCheck.Countdown, 300);
    EXPECT_EQ(CheckedPlanetStats.Planet, 4);
    for (int i = 0; i < 301 * 2; ++i)
        GameWindow.SystemTimerTimer(0);
    Log checks;
    for (const std::string& s : g.log)
        if (s.rfind("ComputePlanetStats", 0) == 0) checks.push_back(s);
    EXPECT_EQ(checks, (Log{"ComputePlanetStats(4)", "ComputePlanetStats(0)", "ComputePlanetStats(1)"}));
}

TEST(UpdateClocks, AnOpenWindowStopsWorldClocksButNotTheBlink) {
    FakeGame g;
    GameState = 2;
    g.display.canDraw = false;
    g.calls.openWindows = {"OPTIONSWINDOW"};
    PlanetCheck = {1, 5};
    TickCounter = 7;
    for (int i = 0; i < 40; ++i)
        GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(PlanetCheck.Countdown, 5);
    EXPECT_EQ(TickCounter, 7);
    // The blink has wrapped once: 40 - 33 = 7.
    EXPECT_EQ(Blink, 40 % 33);
    EXPECT_EQ(FrameCycle, 40 % 5);
}

TEST(UpdateClocks, CountersWrapAndTheMenuStillCountsTicks) {
    FakeGame g;
    GameState = 1;
    g.display.canDraw = false;
    // Each tick adds 100 / 10 = 10, and a second ends only when the sum goes above 100, so it
    // takes 11 ticks and not 10.
    g.timer.rate = 10;
    for (int i = 0; i < 33; ++i)
        GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(Blink, 0);
    EXPECT_EQ(TickCounter, 0);
    EXPECT_EQ(FrameCycle, 33 % 5);
    EXPECT_EQ(SecondsCounter, 3); // seconds end at ticks 11, 22, 33
    for (int i = 0; i < 33; ++i)
        GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(SecondsCounter, 0); // 6 seconds: 0..5 and round again
}

TEST(UpdateClocks, GameSecondLengthFollowsTheFrameRate) {
    struct Case {
        int32_t rate;
        int ticks;
    };
    // r + 1 ticks, or r where the rounded sum passes 100 early; rate 0 counts as 1.
    const Case cases[] = {{0, 2}, {1, 2}, {4, 5}, {6, 6}, {60, 60}, {62, 63}, {66, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        FakeGame g;
        g.display.canDraw = false;
        g.timer.rate = c.rate;
        int ticks = 0;
        // The limit keeps a clock that never moves from hanging the test.
        while (SecondsCounter == 0 && ticks < 1000) {
            GameWindow.SystemTimerTimer(0);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        // The excess is dropped and not carried over: at rate 4 the sum restarts from 0, not from
        // 25.
        EXPECT_EQ(SecondAccumulator, 0.0);
    }
}

TEST(UpdateClocks, FiveSecondClockRestartsAbove500) {
    FakeGame g;
    g.display.canDraw = false;
    g.timer.rate = 10; // 10 per tick
    // 50 ticks reach exactly 500, which does not yet restart the clock; the next tick does.
    for (int i = 0; i < 50; ++i)
        GameWindow.SystemTimerTimer(0);
    EXPECT_DOUBLE_EQ(FiveSecondAccumulator, 500.0);
    GameWindow.SystemTimerTimer(0);
    EXPECT_EQ(FiveSecondAccumulator, 0.0);
}

TEST(UpdateClocks, FinalAttackCountdownWarnsOnceEachAndEndsTheGameOnce) {
    FakeGame g;
    GameState = 2;
    g.display.canDraw = false;
    GameSetup.FinalAttackWarned = 1;
    // Starts above 240 so that every warning mark is crossed. 500 ticks are 250 game seconds,
    // which ends at 245 - 250 = -5: the count runs on below zero, yet GameOver is logged only
    // once.
    GameSetup.FinalAttackSeconds = 245;
    // Rate 0: a game second every second tick.
    for (int i = 0; i < 2 * 250; ++i)
        GameWindow.SystemTimerTimer(0);
    Log said;
    for (const std::string& s : g.log)
        if (s.rfind("AddMessage", 0) == 0 || s.rfind("GameOver", 0) == 0) said.push_back(s);
    EXPECT_EQ(said, (Log{"AddMessage(4 MINUTES REMAINING...,0)", "AddMessage(3 MINUTES REMAINING...,0)",
                         "AddMessage(2 MINUTES REMAINING...,0)", "AddMessage(1 MINUTE REMAINING...,0)",
                         "AddMessage(30 SECONDS REMAINING...,0)", "AddMessage(20 SECONDS REMAINING...,0)",
                         "AddMessage(10 SECONDS REMAINING...,0)", "GameOver(3)"}));
    EXPECT_EQ(GameSetup.FinalAttackSeconds, -5);
}

// At two ticks a second the 20 ticks would take 10 seconds off a running countdown. The first
// variant pauses it by the menu state alone, the second by a window over the space map.
TEST(UpdateClocks, FinalAttackCountdownPausesInMenuAndUnderWindows) {
    for (int variant = 0; variant < 2; ++variant) {
        FakeGame g;
        g.display.canDraw = false;
        GameSetup.FinalAttackWarned = 1;
        GameSetup.FinalAttackSeconds = 50;
        if (variant == 0)
            GameState = 1;
        else {
            GameState = 3;
            g.calls.openWindows = {"QUERYWINDOW"};
        }
        for (int i = 0; i < 20; ++i)
            GameWindow.SystemTimerTimer(0);
        EXPECT_EQ(GameSetup.FinalAttackSeconds, 50) << variant;
    }
}

TEST(CountdownPicture, ChosenBySecondsLeft) {
    // Pairs each range's upper and lower edge: a picture holds until the seconds fall to the next
    // mark, so 241 still gives 204 and 240 gives 205. Zero and below share 212.
    const std::pair<int32_t, int32_t> cases[] = {{300, 204}, {241, 204}, {240, 205}, {181, 205}, {180, 206},
                                                 {121, 206}, {120, 207}, {61, 207},  {60, 208},  {31, 208},
                                                 {30, 209},  {21, 209},  {20, 210},  {11, 210},  {10, 211},
                                                 {1, 211},   {0, 212},   {-7, 212}};
    for (auto [s, pic] : cases)
        EXPECT_EQ(CountdownPicture(s), pic) << s;
}

} // namespace

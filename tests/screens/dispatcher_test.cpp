/*
 * Plays the game's windows as a player would: a test opens a window, sets its controls and sends a
 * button's name through Command. It then looks at the windows left open, the global settings, the
 * files written and the log of calls to the display, timer and game. A name that is acted on is
 * cleared from InputState.GUIEventName, while an unknown one stays there. Nearly all of this state
 * is global, so loops reset the GUI for each case, and the log is cleared just before the command
 * whose calls are checked.
 */
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/random.h"
#include "screens/file_selector.h"
#include "screens/key_binding_window.h"
#include "screens/new_game_window.h"
#include "screens_fixture.h"
#include "world/game_records.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

using namespace kv;

namespace kvtest {
namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, which the size checks of the callers then catch.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST_F(ScreensTest, QueryWindowWrapsItsTextAndNamesItsButtonsByTitle) {
    // The first row ends after "AND " at 44 characters, because the four letters of SOME would
    // make 48. The space at the break stays with the upper row.
    SetUniformAdvances(10); // 46 characters to a row
    ShowQueryWindow("OVERWRITE ?", "SAVED GAME ALREADY EXISTS, OVERWRITE ? AND SOME MORE WORDS TO WRAP",
                    "YES", "NO");
    const TGUIObject* w = Find("QUERYWINDOW");
    ASSERT_NE(w, nullptr);
    // The window is 500 by 150 and centred, so on a 1024 by 768 screen its corner is at (262,
    // 309).
    EXPECT_EQ(w->X, 1024 / 2 - 250);
    EXPECT_EQ(w->Y, 768 / 2 - 75);
    EXPECT_EQ(w->Width, 500);
    EXPECT_EQ(w->PartStates[0], -1) << "no corner button";
    EXPECT_EQ(
        UnnamedLabels("QUERYWINDOW"),
        (std::vector<std::string>{"SAVED GAME ALREADY EXISTS, OVERWRITE ? AND ", "SOME MORE WORDS TO WRAP"}));
    // A button's name is built from its place, the window's title and its own text. The handlers
    // go by this whole name, so changing a title or a button text also changes the command it
    // sends.
    const TGUIObject* yes = Find("QUERYBUTTON1_OVERWRITE ?_YES");
    const TGUIObject* no = Find("QUERYBUTTON2_OVERWRITE ?_NO");
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(yes->X, w->X + 280);
    EXPECT_EQ(no->X, w->X + 380);
    EXPECT_EQ(no->Y, w->Y + 100);

    ResetGUIForTests();
    ShowQueryWindow("LOAD ERROR", "", "", "OK");
    EXPECT_EQ(UnnamedLabels("QUERYWINDOW"), std::vector<std::string>{""}) << "an empty text still has a row";
    // An empty text for the first button means that no such button is made; the second keeps its
    // number.
    EXPECT_FALSE(GUIObjectExists("QUERYBUTTON1_LOAD ERROR_"));
    EXPECT_TRUE(GUIObjectExists("QUERYBUTTON2_LOAD ERROR_OK"));

    // A glyph wider than the row is taken alone rather than looping for ever.
    ResetGUIForTests();
    FontTable[0].Advance['W'].X = 500;
    ShowQueryWindow("T", "WW", "", "OK");
    EXPECT_EQ(UnnamedLabels("QUERYWINDOW"), (std::vector<std::string>{"W", "W"}));
}

TEST_F(ScreensTest, ExitToWindowsAsksByStateAndYesQuits) {
    Command("EXITTOWINDOWS");
    EXPECT_EQ(UnnamedLabels("QUERYWINDOW"), std::vector<std::string>{"EXIT TO WINDOWS, ARE YOU SURE ?"});
    EXPECT_EQ(Caption("QUERYWINDOW"), "EXIT TO WINDOWS?");
    // An empty mailbox shows that the command was taken.
    EXPECT_EQ(InputState.GUIEventName, "");
    Command("QUERYBUTTON2_EXIT TO WINDOWS?_NO");
    EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
    EXPECT_EQ(QuitRequested, 0);

    // During a game the question has another text but the same title, so the names of the YES and
    // NO buttons do not change.
    GameState = 3;
    Command("EXITTOWINDOWS");
    EXPECT_EQ(UnnamedLabels("QUERYWINDOW"),
              std::vector<std::string>{"UNSAVED GAME WILL BE LOST, EXIT TO WINDOWS ?"});
    log.clear();
    Command("QUERYBUTTON1_EXIT TO WINDOWS?_YES");
    EXPECT_EQ(QuitRequested, 1);
    // The timer stops before the display is finalized, so no tick can come in between and draw on
    // a display that is gone.
    EXPECT_EQ(log, (Log{"Timer(off)", "Finalize"}));
}

// Levels 0 and 1 bring up a warning first, and level 2 and above start the game directly. Either
// way the start must come exactly once and leave no GUI object behind.
TEST_F(ScreensTest, NewGameStartsAtOnceFromNormalAndAsksBelowIt) {
    struct Case {
        int32_t Level;
        bool Asks;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}, Case{5, false}}) {
        SCOPED_TRACE(c.Level);
        ResetGUIForTests();
        log.clear();
        ShowNewGameSettings();
        SetGUIPosition("GAMELEVELCOMBO", c.Level);
        // Moving the combo does not change the game setup by itself; this update reads the
        // position and applies it.
        UpdateNewGameSettings();
        Command("NEWGAMESETTINGSOK");
        if (c.Asks) {
            EXPECT_FALSE(Logged("StartNewGame(1)"));
            EXPECT_EQ(Caption("QUERYWINDOW"), "LEVEL WARNING");
            Command("QUERYBUTTON2_LEVEL WARNING_NO");
            EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
            EXPECT_TRUE(IsWindowOpen("NEWGAMESETTINGS"));
            // NO has already closed the query, yet YES still starts the game: the command is
            // matched by its name and needs no open query.
            Command("QUERYBUTTON1_LEVEL WARNING_YES");
        }
        EXPECT_EQ(Count("StartNewGame(1)"), 1);
        EXPECT_TRUE(GUIObjects.empty());
        // Levels 0, 1 and 2 give 1, 2 and 3 planets, and the higher levels tried here give 4.
        EXPECT_EQ(GameSetup.PlanetCount, c.Level == 0 ? 1 : c.Level == 1 ? 2 : c.Level == 2 ? 3 : 4);
    }
}

TEST_F(ScreensTest, CustomExpandsTheNewGameWindowWithoutAClick) {
    ShowNewGameSettings();
    SetGUIPosition("GAMELEVELCOMBO", 4); // HARD first, then CUSTOM... keeps its combos
    UpdateNewGameSettings();
    SetGUIPosition("GAMELEVELCOMBO", 6);
    UpdateNewGameSettings();
    // The name belongs to no button, so the window must expand because of the combo's position and
    // not because of a click.
    InputState.GUIEventName = "SOMETHING";
    HandleGUIEvents();
    EXPECT_FALSE(GUIObjectExists("NEWGAMEDETAILS"));
    EXPECT_EQ(Find("NEWGAMESETTINGS")->Width, 600);
    EXPECT_TRUE(Find("PLACES")->Visible);
    EXPECT_FALSE(Find("PLACES")->Disabled);
    EXPECT_FALSE(Find("PHYSICSDESCRIPTION")->Disabled);
    // Position 4 had set the combos to HARD, and going on to CUSTOM must not reset them.
    EXPECT_EQ(Caption("PHYSICS"), "HARD");
    EXPECT_EQ(Caption("PHYSICSDESCRIPTION"), "Hard landings and hovering.");
    // A custom choice is taken on the next tick.
    SetGUIPosition("PHYSICS", 0);
    UpdateNewGameSettings();
    // The first entry, the easy one, stands for a physics value of 45.
    EXPECT_EQ(GameSetup.Physics, 45);
    EXPECT_EQ(Caption("PHYSICSDESCRIPTION"), "Easy landings and hovering.");

    // DETAILS... does the same from any level; CANCEL closes.
    ResetGUIForTests();
    ShowNewGameSettings();
    // The detail controls exist from the start, hidden and disabled, so expanding the window has
    // to change both flags.
    EXPECT_FALSE(Find("PLACES")->Visible);
    EXPECT_TRUE(Find("PLACES")->Disabled);
    Command("NEWGAMEDETAILS");
    EXPECT_EQ(InputState.GUIEventName, "");
    EXPECT_TRUE(Find("PLACES")->Visible);
    Command("NEWGAMESETTINGSCANCEL");
    EXPECT_FALSE(IsWindowOpen("NEWGAMESETTINGS"));
}

TEST_F(ScreensTest, SetKeyWaitsAndASecondClickGivesUp) {
    ShowKeyboardConfig();
    Command("SETKEY3");
    // The slot that waits for a key, or -1 when none does. While it is set, the other controls are
    // disabled so that nothing else can be started.
    EXPECT_EQ(AwaitedKeySlot, 3);
    EXPECT_EQ(Caption("SETKEY3"), "- SELECT -");
    EXPECT_TRUE(Find("SETKEY0")->Disabled);
    EXPECT_TRUE(Find("KEYBOARDOK")->Disabled);
    EXPECT_FALSE(Find("SETKEY3")->Disabled);
    // While waiting the window does not close; the name stays in the mailbox.
    Command("KEYBOARDOK");
    EXPECT_TRUE(IsWindowOpen("KEYBOARDCONFIG"));
    Command("SETKEY3");
    // The second click ends the wait without a new key: the caption goes back to the name of key
    // 40, and the binding is unchanged.
    EXPECT_EQ(AwaitedKeySlot, -1);
    EXPECT_EQ(Caption("SETKEY3"), "[DOWN]");
    EXPECT_FALSE(Find("SETKEY0")->Disabled);
    EXPECT_FALSE(Find("KEYBOARDOK")->Disabled);
    EXPECT_EQ(KeyRotateUp, 40);
    Command("KEYBOARDOK");
    EXPECT_FALSE(IsWindowOpen("KEYBOARDCONFIG"));
}

TEST_F(ScreensTest, AssignFunctionKeyBindsCancelsOrNamesTheConflict) {
    // Without the real calls the key-down event would not reach the binding code, and the wait
    // would never end.
    GameWindow.Calls = &RealGameCalls(); // the key-down event calls the real binding
    ShowKeyboardConfig();
    Command("SETKEY4");
    // FIRE onto T, which LOCK TARGET holds: refused, named, FIRE keeps its key.
    GameWindow.FormKeyDown(84);
    EXPECT_EQ(AwaitedKeySlot, -1);
    EXPECT_EQ(KeyFire, 17);
    EXPECT_EQ(Caption("QUERYWINDOW"), "KEYBOARD CONFLICT");
    // The message is wrapped over several rows. Each break leaves its space at the end of the row,
    // so joining the rows gives the sentence back exactly.
    std::string text;
    for (const std::string& row : UnnamedLabels("QUERYWINDOW"))
        text += row;
    EXPECT_EQ(text, "THIS KEY IS ALREADY USED IN LOCK TARGET FUNCTION, PLEASE CHANGE THAT KEY FIRST.");
    EXPECT_EQ(Caption("SETKEY4"), "[CTRL]");
    EXPECT_FALSE(Find("KEYBOARDOK")->Disabled);
    Command("QUERYBUTTON2_KEYBOARD CONFLICT_OK");
    EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));

    // Escape cancels silently and stays marked down.
    Command("SETKEY4");
    GameWindow.FormKeyDown(27);
    EXPECT_EQ(KeyFire, 17);
    EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
    // The flag stays set because cancelling the wait does not use the key up; code that looks at
    // Escape afterwards still finds it pressed.
    EXPECT_EQ(KeyTable.Keys[27].Down, 1);

    // A free key, and a function's own key, are taken.
    Command("SETKEY4");
    GameWindow.FormKeyDown(70);
    EXPECT_EQ(KeyFire, 70);
    EXPECT_EQ(Caption("SETKEY4"), GetKeyName(70));
    // FIRE already holds key 70. The search for a conflict has to pass over the function being
    // bound, or it would refuse its own key.
    AssignFunctionKey(4, 70);
    EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
    EXPECT_EQ(KeyFire, 70);
}

TEST_F(ScreensTest, KeyFunctionTable) {
    struct Row {
        const char* Name;
        int32_t Key, FileIndex;
        int32_t* Field;
        const char* Help1;
    };
    // The row number is the function's number, and it differs from the place in the key file: FIRE
    // is function 4 but is stored at index 7. No function uses file index 4, which is why the file
    // has 12 entries for 11 functions.
    const Row rows[11] = {
        {"ROTATE ANTICLOCKWISE", 37, 0, &KeyRotateAnticlockwise,
         "LEFT, This button turns your hover craft anticlockwise."},
        {"ROTATE CLOCKWISE", 39, 1, &KeyRotateClockwise,
         "RIGHT, This button turns your hover craft clockwise."},
        {"ROTATE DOWN", 38, 2, &KeyRotateDown, "UP, This button turns nose of your hover craft down."},
        {"ROTATE UP", 40, 3, &KeyRotateUp, "DOWN, This button turns nose of your hover craft up."},
        {"FIRE", 17, 7, &KeyFire, "FIRE, Fires single pellet from your ship."},
        {"THRUST", 32, 6, &KeyThrust, "THRUST, This button thrusts you ship."},
        {"LOCK TARGET", 84, 5, &KeyLockTarget,
         "LOCK, This button locks defence missile to the closest enemy."},
        {"LAUNCH MISSILE", 77, 8, &KeyLaunchMissile, "LAUNCH, Launch defence missile."},
        {"TRANSPORT ALIEN", 82, 9, &KeyTransport,
         "TRANSPORT, You can transport aliens from crashed UFO to you gargo bay."},
        {"SHOW GENERIC INFO", 16, 10, &KeyInfo, "INFO, Shows generic on screen display."},
        {"SHOW MISSION BRIEFING", 112, 11, &KeyComputer, "COMPUTER, Shows mission briefing."},
    };
    int32_t keys[12] = {};
    // Read before the loop, which overwrites every binding with 200 + n to show that
    // GetFunctionKey reads that very variable.
    GetKeyBindings(keys);
    for (int32_t n = 0; n < 11; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetKeyFunctionName(n), rows[n].Name);
        EXPECT_EQ(FunctionDefaultKey(n), rows[n].Key);
        EXPECT_EQ(GetFunctionKey(n), rows[n].Key) << "the main window's defaults agree";
        EXPECT_EQ(FunctionFileIndex(n), rows[n].FileIndex);
        EXPECT_EQ(keys[rows[n].FileIndex], rows[n].Key);
        EXPECT_EQ(GetKeyHelpText(n, false), rows[n].Help1);
        EXPECT_EQ(GetKeyHelpText(n, true).substr(0, 4), "  - ");
        *(rows[n].Field) = 200 + n;
        EXPECT_EQ(GetFunctionKey(n), 200 + n);
    }
    // Numbers just outside 0 to 10, on both sides, must give a fixed text and not read past the
    // table.
    EXPECT_EQ(GetKeyFunctionName(11), "[UNKNOWN]");
    EXPECT_EQ(GetKeyFunctionName(-1), "[UNKNOWN]");
    EXPECT_EQ(GetKeyHelpText(11, true), "");
    EXPECT_EQ(GetFunctionKeyName(11), "[NOT DEFINED]");
    KeyFire = 7; // no name
    // A key code without a name is shown by its number.
    EXPECT_EQ(GetFunctionKeyName(4), "KEY:7");
}

TEST_F(ScreensTest, ApplyingOnlyPlainCheckBoxesWritesBothFilesAndKeepsTheDisplay) {
    ShowSettingsWindow();
    SetGUIChecked("HEADNORTH", true);
    SetGUIChecked("DRAWRADAR", false);
    SetGUIPosition("SHIELDLEVEL", 2);
    KeyFire = 70; // bound in the keyboard window before
    log.clear();
    Command("SETTINGSOK");
    // An empty log proves that these choices are stored without a rebuild of the display.
    EXPECT_EQ(log, Log{}) << "no display call";
    EXPECT_FALSE(IsWindowOpen("SETTINGSWINDOW"));
    EXPECT_EQ(Settings.HeadNorth, 1);
    EXPECT_EQ(Settings.DrawRadar, 0);
    EXPECT_EQ(Settings.ShieldLevel, 2);
    const std::vector<uint8_t> settings = ReadFile(DataFolder + "settings.dat");
    // The file is the settings record byte for byte, so any change to the layout of TSettings also
    // changes the file.
    ASSERT_EQ(settings.size(), sizeof(TSettings));
    EXPECT_EQ(std::memcmp(settings.data(), &Settings, sizeof(TSettings)), 0);
    const std::vector<uint8_t> keyboard = ReadFile(DataFolder + "keyboard.dat");
    // Twelve keys of 4 bytes each. FIRE has file index 7, so its key starts at byte 28.
    ASSERT_EQ(keyboard.size(), 48u);
    int32_t fire = 0;
    std::memcpy(&fire, keyboard.data() + 4 * 7, 4);
    EXPECT_EQ(fire, 70);
}

TEST_F(ScreensTest, ApplyingADisplayChangeRebuildsOnceAndReopensTheWindowOfTheState) {
    struct Case {
        const char* What;
        int32_t State;
        std::function<void()> Change;
        const char* Reopened;
        int32_t Width;
        uint8_t FullScreen;
        long Finalizes, Initializes; // full screen applies its mode once before the rebuild
    };
    const Case cases[] = {
        {"texture level in a game", 2, [] { SetGUIPosition("TEXTURELEVEL", 0); }, "OPTIONSWINDOW", 1024, 0, 2,
         1},
        {"resolution in the menu", 1, [] { SetGUIPosition("RESCOMBO", 2); }, "START", 800, 0, 2, 1},
        {"NVidia mode in the space map", 3, [] { SetGUIChecked("NVIDIAMODE", true); }, "OPTIONSWINDOW", 1024,
         0, 2, 1},
        {"full screen in the menu", 1, [] { SetGUIChecked("RESFULLSCREEN", true); }, "START", 1024, 1, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ResetGUIForTests();
        // The case before may have left another size or full screen, so every case starts again
        // from 1024 by 768 in a window.
        SetDisplay(1024, 768);
        Settings.TextureLevel = 2;
        Settings.FullScreen = 0;
        GameState = c.State;
        ShowSettingsWindow();
        c.Change();
        log.clear();
        // The corner icon carries the window's own name, and closing the window by it applies the
        // choices just as OK does.
        Command("SETTINGSWINDOW");
        EXPECT_EQ(Count("Finalize"), c.Finalizes) << "the rebuild's own, then the mode's";
        EXPECT_EQ(Count("Initialize"), c.Initializes);
        // What follows the graphics reload: the planet maps in a game, fog off outside the planet view.
        const auto reload = std::find(log.begin(), log.end(), "LoadGraphics3D");
        ASSERT_NE(reload, log.end());
        // Only the calls after the reload are compared in full. For the space map, state 3, these
        // are nine: the terrain, five planet maps, the radar copy, fog off and the timer.
        Log expected;
        // The main menu, state 1, has no planets to draw, so the map calls are left out there.
        if (c.State != 1) {
            expected.push_back("PreparePlanetTerrain(0)");
            for (int p = 0; p <= 4; ++p)
                expected.push_back(Fmt("DrawPlanetMap(%ld,-1,-1)", p));
            expected.push_back("CopyPlanetMapToRadar(0)");
        }
        if (c.State != 2) expected.push_back("DisableFog");
        // The timer comes back last, when everything that a tick may draw has been rebuilt.
        expected.push_back("Timer(on)");
        EXPECT_EQ(Log(reload + 1, log.end()), expected);
        EXPECT_EQ(Settings.DisplayWidth, c.Width);
        EXPECT_EQ(Settings.FullScreen, c.FullScreen);
        EXPECT_EQ((display.Options & doFullScreen) != 0, c.FullScreen != 0);
        EXPECT_FALSE(IsWindowOpen("SETTINGSWINDOW"));
        EXPECT_TRUE(GUIObjectExists(c.Reopened));
        EXPECT_EQ(InputState.GUIEventName, "");
    }
}

// After a refusal the game must run on at 800 by 600 in a window, save that mode and tell the
// player once. The other choices made in the same visit, such as the texture level or the keys,
// are kept and saved all the same.
TEST_F(ScreensTest, ARefusedDisplayModeKeepsTheOldOneSaysSoAndKeepsEveryOtherChoice) {
    struct Case {
        const char* What;
        int32_t State;
        bool FullScreen; // RESFULLSCREEN ticked as well
        std::function<bool(int32_t w, bool fullScreen)> Refuses;
    };
    const Case cases[] = {
        {"a size in the menu", 1, false, [](int32_t w, bool) { return w == 1600; }},
        {"a size in the planet view", 2, false, [](int32_t w, bool) { return w == 1600; }},
        {"full screen in the space map: the size chosen with it is not taken either", 3, true,
         [](int32_t, bool f) { return f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ResetGUIForTests();
        InputState.Captured = 0;
        host.errorBoxes.clear();
        // The refusal of the case before is lifted first, or it could turn down the mode that this
        // case starts from.
        display.refuses = nullptr;
        Settings.DisplayWidth = 800;
        Settings.DisplayHeight = 600;
        Settings.FullScreen = 0;
        Settings.TextureLevel = 2;
        Settings.HeadNorth = 0;
        GameWindow.ApplyDisplayMode(); // the game runs at 800 x 600 in a window
        GameState = c.State;
        if (c.State == 1)
            ShowMainMenu();
        else
            ShowGameOptions();
        Command("SETTINGS");
        ASSERT_TRUE(IsWindowOpen("SETTINGSWINDOW"));
        // The call passes the size but not the full screen flag, so the flag is read from the
        // display's options at the moment the mode is tried.
        display.refuses = [this, &c](int32_t w, int32_t, int32_t) {
            return c.Refuses(w, (display.Options & doFullScreen) != 0);
        };
        SetGUIPosition("RESCOMBO", 7); // 1600 X 1200
        SetGUIChecked("RESFULLSCREEN", c.FullScreen);
        SetGUIPosition("TEXTURELEVEL", 1);
        SetGUIPosition("SHIELDLEVEL", 2);
        SetGUIChecked("HEADNORTH", true);
        KeyFire = 70; // bound in the keyboard window before
        Command("SETTINGSOK");

        EXPECT_TRUE(display.initialized);
        EXPECT_EQ(display.w, 800);
        EXPECT_EQ(display.h, 600);
        EXPECT_EQ(display.Options & doFullScreen, 0u);
        EXPECT_TRUE(timer.enabled);
        EXPECT_TRUE(host.errorBoxes.empty()) << "the query tells the player instead";
        // The refusal must not be reported twice, for instance for the new mode and again for the
        // return to the old one.
        EXPECT_EQ(std::count_if(GUIObjects.begin(), GUIObjects.end(),
                                [](const TGUIObject& o) { return o.Name == "QUERYWINDOW"; }),
                  1);
        EXPECT_EQ(Caption("QUERYWINDOW"), "DISPLAY ERROR");
        EXPECT_EQ(UnnamedLabels("QUERYWINDOW"),
                  std::vector<std::string>{"The display mode could not be set. The previous mode is kept."});
        EXPECT_FALSE(GUIObjectExists("QUERYBUTTON1_DISPLAY ERROR_"));
        EXPECT_FALSE(GUIObjectExists("SETTINGSWINDOW"));

        // The files hold the mode in use and everything else the player chose.
        const std::vector<uint8_t> settings = ReadFile(DataFolder + "settings.dat");
        ASSERT_EQ(settings.size(), sizeof(TSettings));
        TSettings saved;
        std::memcpy(&saved, settings.data(), sizeof saved);
        // Size and full screen fall back together. In the last case only full screen is refused,
        // but the 1600 chosen with it is dropped as well.
        EXPECT_EQ(saved.DisplayWidth, 800);
        EXPECT_EQ(saved.DisplayHeight, 600);
        EXPECT_EQ(saved.FullScreen, 0);
        EXPECT_EQ(saved.TextureLevel, 1);
        EXPECT_EQ(saved.ShieldLevel, 2);
        EXPECT_EQ(saved.HeadNorth, 1);
        // The settings in memory and in the file have to agree, or the next start would differ
        // from the running game.
        EXPECT_EQ(std::memcmp(&saved, &Settings, sizeof saved), 0);
        const std::vector<uint8_t> keyboard = ReadFile(DataFolder + "keyboard.dat");
        ASSERT_EQ(keyboard.size(), 48u);
        int32_t fire = 0;
        std::memcpy(&fire, keyboard.data() + 4 * 7, 4);
        EXPECT_EQ(fire, 70);

        // OK closes the query over the menu or the game options, which go on as usual.
        Command("QUERYBUTTON2_DISPLAY ERROR_OK");
        EXPECT_EQ(InputState.GUIEventName, "");
        EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
        if (c.State == 1) {
            EXPECT_FALSE(IsWindowOpen(""));
            EXPECT_TRUE(GUIObjectExists("START"));
        } else {
            EXPECT_TRUE(IsWindowOpen("OPTIONSWINDOW"));
            Command("OPTIONSWINDOW");
            EXPECT_FALSE(IsWindowOpen(""));
            // Closing the options captures the mouse again in state 3, but not in the planet view.
            EXPECT_EQ(InputState.Captured, c.State == 3 ? 1 : 0) << "mouse-look again on the space map";
        }
    }
}

// A size missing from the list is shown as its first entry. What counts is whether the entry
// differs from the one shown at opening: going to 3 and back to 0 changes nothing, so the width
// stays 1000 and does not become 640.
TEST_F(ScreensTest, PickingAnotherSizeAndBackIsNoChange) {
    SetDisplay(1000, 700); // shown as 640 X 480
    ShowSettingsWindow();
    SetGUIPosition("RESCOMBO", 3);
    SetGUIPosition("RESCOMBO", 0);
    log.clear();
    Command("SETTINGSOK");
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(Settings.DisplayWidth, 1000);
}

TEST_F(ScreensTest, VideoWarningOnceAndOverTheSettingsWindowLeavesItsLabels) {
    ShowSettingsWindow();
    SetGUIChecked("NVIDIAMODE", true);
    // One tick without a click; the window reacts to the check box itself.
    HandleGUIEvents();
    EXPECT_FALSE(Find("SLOWFONT")->Disabled);
    EXPECT_EQ(Caption("QUERYWINDOW"), "VIDEO WARNING");
    Command("QUERYBUTTON2_VIDEO WARNING_OK");
    EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
    // The labels have no names, so closing the query could easily remove those of the window
    // beneath. All six must still be there.
    EXPECT_EQ(UnnamedLabels("SETTINGSWINDOW").size(), 6u);
    SetGUIChecked("NVIDIAMODE", false);
    HandleGUIEvents();
    SetGUIChecked("NVIDIAMODE", true);
    HandleGUIEvents();
    EXPECT_FALSE(IsWindowOpen("QUERYWINDOW")) << "shown once per run";
    SetGUIChecked("DRAWSHADOWS", false);
    HandleGUIEvents();
    // The craft's own shadow can be chosen only while shadows are drawn at all.
    EXPECT_TRUE(Find("DRAWOWNSHADOW")->Disabled);
}

TEST_F(ScreensTest, ReturnToMainMenuAsksOnlyDuringAGameInProgress) {
    struct Case {
        const char* What;
        uint8_t Victory, Defeat, Training;
        bool Asks;
    };
    for (const Case& c : {Case{"playing", 0, 0, 0, true}, Case{"won", 1, 0, 0, false},
                          Case{"lost", 0, 1, 0, false}, Case{"training", 0, 0, 1, false}}) {
        SCOPED_TRACE(c.What);
        ResetGUIForTests();
        GameState = 3;
        GameEndState.Victory = c.Victory;
        GameEndState.Defeat = c.Defeat;
        GameSetup.Training = c.Training;
        ShowGameOptions();
        Command("MAINMENU");
        if (c.Asks) {
            EXPECT_EQ(Caption("QUERYWINDOW"), "RETURN TO MAIN MENU?");
            // Asking alone changes nothing; the state becomes 1 only after YES.
            EXPECT_EQ(GameState, 3);
            Command("QUERYBUTTON1_RETURN TO MAIN MENU?_YES");
        }
        EXPECT_EQ(GameState, 1);
        EXPECT_TRUE(GUIObjectExists("START"));
        EXPECT_FALSE(IsWindowOpen("OPTIONSWINDOW"));
    }
    // The last cases leave a result in this global, and a later test would otherwise start with a
    // finished game.
    GameEndState = TGameEndState{};
}

// A case opens its window either by a command or, when Show is set, by a direct call. Where the
// closing name equals the window's name, it is the corner icon that closes it.
TEST_F(ScreensTest, WindowsOpenAndCloseByTheirButtonsAndCornerIcons) {
    GameState = 3;
    struct Case {
        const char* Open;
        std::function<void()> Show;
        const char* Window;
        const char* Close;
    };
    const Case cases[] = {
        {"SETTINGS", nullptr, "SETTINGSWINDOW", "SETTINGSWINDOW"},
        {"KEYBOARD", nullptr, "KEYBOARDCONFIG", "KEYBOARDCONFIG"},
        {"WEAPONINFOBUTTON", nullptr, "WEAPONINFO", "WEAPONINFOCLOSE"},
        {"WEAPONINFOBUTTON", nullptr, "WEAPONINFO", "WEAPONINFO"},
        {"", [] { ShowGameOptions(); }, "OPTIONSWINDOW", "OPTIONSWINDOW"},
        {"", [] { ShowMissionInfo(); }, "MISSIONINFO", "MISSIONOK"},
        {"", [] { ShowShipConfig(); }, "SHIPCONFIG", "SHIPCONFIG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Window);
        ResetGUIForTests();
        if (c.Show)
            c.Show();
        else
            Command(c.Open);
        EXPECT_TRUE(IsWindowOpen(c.Window));
        Command(c.Close);
        EXPECT_FALSE(IsWindowOpen(c.Window));
        EXPECT_EQ(InputState.GUIEventName, "");
    }
    // An unknown name stays in the mailbox.
    Command("NOSUCHBUTTON");
    // A name that no handler knows is not cleared, so it can still be read afterwards.
    EXPECT_EQ(InputState.GUIEventName, "NOSUCHBUTTON");
}

TEST_F(ScreensTest, WeaponChoiceAndResearchBuild) {
    GameSetup.Weapon = 3;
    ShowShipConfig();
    // The number in a check box's name is not the stored weapon: weapon 3 is WEAPON4, and WEAPON1
    // stores 4.
    EXPECT_TRUE(GetGUIChecked("WEAPON4"));
    // The old box is cleared by hand, since setting a check box from code is not a click and may
    // leave two of them ticked.
    SetGUIChecked("WEAPON4", false);
    SetGUIChecked("WEAPON1", true);
    Command("SHIPCONFIGOK");
    EXPECT_EQ(GameSetup.Weapon, 4);

    GameState = 2;
    for (const int32_t choice : {0, 1}) {
        ResetGUIForTests();
        // Both results and the points are set again for each choice, so the second build does not
        // depend on what the first one used up.
        GameSetup.AntimatterDrive = GameSetup.NewWeapons = 0;
        GameSetup.ResearchPoints = 6;
        ShowMissionInfo();
        SetGUIPosition("BUILDCOMBO", choice);
        Command("BUILDBUTTON");
        EXPECT_EQ(GameSetup.AntimatterDrive, choice == 0);
        EXPECT_EQ(GameSetup.NewWeapons, choice == 1);
        // After a build the combo and its button go, so the same visit cannot build a second time.
        EXPECT_FALSE(GUIObjectExists("BUILDCOMBO"));
        EXPECT_FALSE(GUIObjectExists("BUILDBUTTON"));
    }
}

TEST_F(ScreensTest, CheckForUpdatesOpensReleaseInfo) {
    Command("CHECKUPDATES");
    // The release notes use the mission info window under another caption, so the same name finds
    // both.
    EXPECT_EQ(Caption("MISSIONINFO"), "RELEASE INFO");
    const TGUIObject* update = Find("UPDATEGAME");
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->Disabled);
    EXPECT_EQ(update->X, Find("MISSIONINFO")->X + 270);
    EXPECT_EQ(MissionInfo.Rows[0], "");
    EXPECT_EQ(MissionInfo.Rows[1], "Connecting to Content server, please wait...");
    // The button is disabled, but a command sent by name is handled all the same, which lets the
    // test reach the exit warning.
    Command("UPDATEGAME");
    EXPECT_EQ(Caption("QUERYWINDOW"), "EXIT WARNING");
    Command("QUERYBUTTON1_EXIT WARNING_YES");
    EXPECT_EQ(QuitRequested, 1);
}

TEST_F(ScreensTest, SaveAsksBeforeOverwritingAUsedSlot) {
    SelectedSlot = 2;
    SaveSlots[2].Used = 1;
    Command("FILE_SAVE");
    EXPECT_EQ(Caption("QUERYWINDOW"), "OVERWRITE ?");
    Command("QUERYBUTTON2_OVERWRITE ?_NO");
    EXPECT_FALSE(IsWindowOpen("QUERYWINDOW"));
    // The slot and the selection are global, so they are put back for the tests that follow.
    SaveSlots[2] = TSaveSlotInfo{};
    SelectedSlot = -1;
}

TEST_F(ScreensTest, RestoreKeyRaisesTheCraftAndListsItOnce) {
    Ships.assign(1, TShip{});
    PlayerShip = 0;
    TShip& s = Ships[0];
    s.Planet = 1;
    s.CellX = 4;
    s.CellZ = 6;
    s.Y = 100.0;
    s.Destroyed = 1;
    s.Downed = 1;
    GameSetup.CraftHP = 25;
    // The place lists start empty, so the craft can get into its cell only through the restore.
    ClearShipLocators();
    KeyTable.Keys[81].Down = 1;
    // A fixed seed makes the run repeatable. The threshold is checked only for being at least 1,
    // so the test does not depend on one particular draw.
    SetRandSeed(0);
    HandleGUIEvents();
    EXPECT_EQ(KeyTable.Keys[81].Down, 0);
    // Every press lifts the craft by 15, from 100 to 115 and then to 130, and the hover height
    // goes along so that both agree.
    EXPECT_EQ(s.Y, 115.0);
    EXPECT_EQ(s.HoverHeight, 115.0);
    EXPECT_EQ(s.Destroyed, 0);
    EXPECT_EQ(s.Downed, 0);
    EXPECT_EQ(s.HitPoints, 25);
    EXPECT_GE(s.DownThreshold, 1);
    EXPECT_EQ(s.HitFlash, 10);
    // The cell holds the craft's index in Ships, here 0, under planet 1, column 4, row 6.
    EXPECT_EQ(LocationAt(1, 4, 6).Ships, std::vector<i32>{0});
    // Again while listed: not listed twice.
    KeyTable.Keys[81].Down = 1;
    HandleGUIEvents();
    EXPECT_EQ(LocationAt(1, 4, 6).Ships, std::vector<i32>{0});
    EXPECT_EQ(s.Y, 130.0);
    // Q bound to a key function is that function's key, not the restore.
    KeyFire = 81;
    KeyTable.Keys[81].Down = 1;
    HandleGUIEvents();
    EXPECT_EQ(s.Y, 130.0);
    // The press is left in place for the function that owns the key. If the restore cleared it, a
    // craft that fires with Q would never shoot.
    EXPECT_EQ(KeyTable.Keys[81].Down, 1);
    // No craft: the flag goes, nothing else.
    KeyFire = 17;
    // The press from the step above is still set, and giving FIRE its old key frees Q again, so
    // this tick sees a restore with no craft to raise.
    PlayerShip = -1;
    HandleGUIEvents();
    EXPECT_EQ(KeyTable.Keys[81].Down, 0);
    // The list of ships goes together with the place lists, since an index left in a cell would
    // point to a ship that is gone.
    Ships.clear();
    ClearShipLocators();
}

} // namespace
} // namespace kvtest

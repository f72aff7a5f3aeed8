/*
 * Opens the game's windows one at a time and checks the GUI objects they leave behind: places,
 * captions, disabled flags, scroll bar values and logged picture draws. A table of cases drives
 * the placement test, while the other tests set globals such as Settings, GameSetup or MissionInfo
 * and then open a window, because it takes its content from them when it opens. All of this state
 * is global, so tests that open several windows call ResetGUIForTests before each one.
 */
#include <functional>

#include "screens/command_dispatcher.h"
#include "screens/key_binding_window.h"
#include "screens/new_game_window.h"
#include "screens_fixture.h"

using namespace kv;

namespace kvtest {
namespace {

struct Placed {
    const char* Name;
    int32_t X, Y; // absolute, for the display size of the case
    // A null caption is not compared at all, while an empty string is compared like any other
    // text.
    const char* Caption;
};

// Each window opened on its own, at both sizes: the objects, their absolute places and captions.
struct WindowCase {
    const char* Title;
    std::function<void()> Open;
    // Gets the display width and height and returns absolute places, so one set of formulas has to
    // hold at both sizes.
    std::function<std::vector<Placed>(int32_t, int32_t)> Expected;
};

// The order matters at the end: the placement test makes a last check on the window that the final
// case leaves open, so the expanded new game window must stay last.
std::vector<WindowCase> WindowCases() {
    return {
        {"main menu", [] { ShowMainMenu(); },
         [](int32_t w, int32_t h) {
             // At 1024 x 768 the first button is at (382, 456), at 640 x 480 at (190, 240); the
             // others follow 30 pixels apart.
             const int32_t x = w / 2 - 130, y = h / 2 + h / 4 - 120;
             return std::vector<Placed>{{"START", x, y, "START A NEW GAME"},
                                        {"LOADGAME", x, y + 30, "LOAD OLD GAME"},
                                        {"TRAINING", x, y + 60, "TRAINING"},
                                        {"SETTINGS", x, y + 90, "CHANGE GAME SETTINGS"},
                                        {"CHECKUPDATES", x, y + 120, "CHECK FOR UPDATES"},
                                        {"EXITTOWINDOWS", x, y + 150, "EXIT TO WINDOWS"}};
         }},
        {"game options", [] { ShowGameOptions(); },
         [](int32_t w, int32_t h) {
             // The window's corner is (362, 284) at 1024 x 768 and (170, 140) at 640 x 480. The
             // buttons are written as offsets from it but compared as absolute places.
             const int32_t x = w / 2 - 150, y = h / 2 - 100;
             return std::vector<Placed>{{"OPTIONSWINDOW", x, y, "GAME OPTIONS"},
                                        {"MAINMENU", x + 20, y + 40, "RETURN TO MAIN MENU"},
                                        {"SAVEGAME", x + 20, y + 70, "SAVE CURRENT GAME"},
                                        {"LOADGAME", x + 20, y + 100, "LOAD OLD GAME"},
                                        {"SETTINGS", x + 20, y + 130, "CHANGE GAME SETTINGS"},
                                        {"EXITTOWINDOWS", x + 20, y + 160, "EXIT TO WINDOWS"}};
         }},
        {"settings", [] { ShowSettingsWindow(); },
         [](int32_t w, int32_t h) {
             const int32_t x = w / 2 - 200, y = h / 2 - 190;
             // The two level boxes have no caption here because their text follows the current
             // settings; the settings test below checks those texts.
             return std::vector<Placed>{{"SETTINGSWINDOW", x, y, "GAME SETTINGS"},
                                        {"TERRAINLEVEL", x + 240, y + 60, nullptr},
                                        {"SHIELDLEVEL", x + 240, y + 260, nullptr},
                                        {"RESFULLSCREEN", x + 20, y + 90, "Fullscreen"},
                                        {"DRAWOWNSHADOW", x + 30, y + 140, "Draw only own shadow"},
                                        {"SLOWFONT", x + 30, y + 300, "Enhanced graphic compatbility"},
                                        {"SHOWINFO", x + 230, y + 300, "Show ship info always"},
                                        {"SETTINGSOK", x + 280, y + 340, "APPLY"},
                                        {"KEYBOARD", x + 170, y + 340, "KEYBOARD..."}};
         }},
        {"ship configuration", [] { ShowShipConfig(); },
         [](int32_t w, int32_t h) {
             // Rows WEAPON0 and WEAPON4 are 80 pixels apart, which is 20 pixels for each step in
             // the number.
             const int32_t x = w / 2 - 200, y = h / 2 - 100;
             return std::vector<Placed>{{"SHIPCONFIG", x, y, "SELECT PRIMARY WEAPON"},
                                        {"WEAPON0", x + 30, y + 40, "Standard Hover Craft Particle Weapon"},
                                        {"WEAPON4", x + 30, y + 120, "High Velocity Partilce Weapon"},
                                        {"WEAPONINFOBUTTON", x + 170, y + 160, "INFO"},
                                        {"SHIPCONFIGOK", x + 280, y + 160, "APPLY"}};
         }},
        {"weapon info", [] { ShowWeaponInfo(); },
         [](int32_t w, int32_t h) {
             const int32_t x = w / 2 - 235, y = h / 2 - 125;
             return std::vector<Placed>{{"WEAPONINFO", x, y, "WEAPON INFORMATION"},
                                        {"WEAPONINFOCLOSE", x + 350, y + 210, "CLOSE"}};
         }},
        {"mission info", [] { ShowMissionInfo(); },
         [](int32_t w, int32_t h) {
             const int32_t x = w / 2 - 250, y = h / 2 - 190;
             // Only the first and last of the 25 text rows are listed. Rows are 12 pixels apart,
             // so at 1024 x 768, where y is 194, row 24 belongs at 194 + 30 + 288 = 512.
             return std::vector<Placed>{{"MISSIONINFO", x, y, "MISSION INFO"},
                                        {"MISSIONROW0", x + 20, y + 30, ""},
                                        {"MISSIONROW24", x + 20, y + 30 + 12 * 24, ""},
                                        {"MISSIONOK", x + 380, y + 340, "OK"},
                                        {"MISSIONROW", x + 470, y + 30, ""}};
         }},
        {"keyboard", [] { ShowKeyboardConfig(); },
         [](int32_t w, int32_t h) {
             const int32_t x = w / 2 - 300, y = h / 2 - 200;
             return std::vector<Placed>{
                 {"KEYBOARDCONFIG", x, y, "KEYBOARD CONFIGURATION"},
                 {"SETKEY0", x + 20, y + 35, "[LEFT]"},
                 {"KEY_A0", x + 150, y + 33, "LEFT, This button turns your hover craft anticlockwise."},
                 {"SETKEY10", x + 20, y + 280 + 35, "[F1]"},
                 {"KEY_B10", x + 150, y + 280 + 45, "  - New mission objectives and guidance is shown here."},
                 {"KEYBOARDOK", x + 480, y + 360, "APPLY"}};
         }},
        {"query",
         [] { ShowQueryWindow("OVERWRITE ?", "SAVED GAME ALREADY EXISTS, OVERWRITE ?", "YES", "NO"); },
         [](int32_t w, int32_t h) {
             const int32_t x = w / 2 - 250, y = h / 2 - 75;
             // The button names contain the window title and the button's own caption, so changing
             // either text also changes the name to look up.
             return std::vector<Placed>{{"QUERYWINDOW", x, y, "OVERWRITE ?"},
                                        {"", x + 20, y + 40, "SAVED GAME ALREADY EXISTS, OVERWRITE ?"},
                                        {"QUERYBUTTON1_OVERWRITE ?_YES", x + 280, y + 100, "YES"},
                                        {"QUERYBUTTON2_OVERWRITE ?_NO", x + 380, y + 100, "NO"}};
         }},
        {"new game, collapsed", [] { ShowNewGameSettings(); },
         [](int32_t w, int32_t h) {
             const int32_t x = w / 2 - 225, y = h / 2 - 60;
             // At 1024 x 768 this gives (212, 184), so PLACES is expected at (292, 284), above the
             // collapsed window's top edge at 324. The places of the rows therefore cannot be
             // derived from x and y.
             const int32_t ex = w / 2 - 300,
                           ey = h / 2 - 200; // the rows stay where the expanded window has them
             return std::vector<Placed>{
                 {"NEWGAMESETTINGS", x, y, "SELECT GAME LEVEL"},
                 {"GAMELEVELCOMBO", x + 100, y + 40, "NORMAL"},
                 {"NEWGAMELEVELTEXT", x + 20, y + 42, "Game Level :"},
                 {"NEWGAMEDESCRIPTION", x + 200, y + 42, "This game mode contains full game."},
                 {"NEWGAMEDETAILS", x + 20, y + 80, "DETAILS..."},
                 {"NEWGAMESETTINGSOK", w / 2, y + 80, "START"},
                 {"NEWGAMESETTINGSCANCEL", w / 2 + 110, y + 80, "CANCEL"},
                 {"PLACES", ex + 80, ey + 100, "3"},
                 {"INTELLIGENCEDESCRIPTION", ex + 180, ey + 312,
                  "10 Injured aliens needed, average transport time."}};
         }},
        {"new game, expanded",
         [] {
             // The window is opened first and then laid out again as expanded, so this case also
             // shows that the second layout moves objects that already exist: at 1024 x 768 the
             // corner goes from (287, 324) to (212, 184).
             ShowNewGameSettings();
             LayoutNewGameSettings(true);
         },
         [](int32_t w, int32_t h) {
             // The same corner as ex, ey in the collapsed case; the two must be changed together.
             const int32_t x = w / 2 - 300, y = h / 2 - 200;
             return std::vector<Placed>{{"NEWGAMESETTINGS", x, y, "SELECT GAME LEVEL"},
                                        {"GAMELEVELCOMBO", x + 100, y + 40, "NORMAL"},
                                        {"MISSILESTEXT", x + 380, y + 102, "Missiles / Planet"},
                                        {"MISSILES", x + 470, y + 100, "3"},
                                        {"NEWGAMESETTINGSOK", w / 2 + 70, y + 360, "START"},
                                        {"NEWGAMESETTINGSCANCEL", w / 2 + 180, y + 360, "CANCEL"}};
         }},
    };
}

TEST_F(ScreensTest, EveryWindowPlacesItsObjectsAtBothSizes) {
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{640, 480}}) {
        for (const WindowCase& c : WindowCases()) {
            SCOPED_TRACE(std::string(c.Title) + " at " + std::to_string(w));
            // Several windows use the same object names, for example LOADGAME and SETTINGS in both
            // the main menu and the game options. Without the reset, an object left by the
            // previous case could be found instead.
            ResetGUIForTests();
            // Must come before Open, since the objects are placed for the display size in force at
            // that moment.
            SetDisplay(w, h);
            c.Open();
            for (const Placed& p : c.Expected(w, h)) {
                SCOPED_TRACE(p.Name);
                const TGUIObject* o = Find(p.Name);
                // An assertion rather than an expectation because o is dereferenced next. It ends
                // the whole test, so the cases after a missing object are not checked in that run.
                ASSERT_NE(o, nullptr);
                EXPECT_EQ(o->X, p.X);
                EXPECT_EQ(o->Y, p.Y);
                if (p.Caption) {
                    EXPECT_EQ(o->Caption, p.Caption);
                }
            }
        }
    }
    // Looks at what the last case left open, the expanded window at 640 x 480.
    EXPECT_FALSE(GUIObjectExists("NEWGAMEDETAILS")) << "the expanded window has no DETAILS... button";
}

// The settings are put in place before the window opens, and the captions and check marks are then
// read back from its objects.
TEST_F(ScreensTest, SettingsWindowShowsTheSettingsAndDisablesWhatDependsOnOthers) {
    Settings.TerrainLevel = 2;
    Settings.ShieldLevel = 1;
    Settings.TextureLevel = 7; // from a damaged file: shown clamped, the window still opens
    Settings.DrawShadows = 0;
    Settings.HeadNorth = 1;
    SetDisplay(1000, 700); // not in the list
    ShowSettingsWindow();
    // 1000 x 700 matches no entry, so the box shows the first one.
    EXPECT_EQ(Caption("RESCOMBO"), "640 X 480");
    EXPECT_EQ(Caption("TERRAINLEVEL"), "HIGH");
    EXPECT_EQ(Caption("SHIELDLEVEL"), "HIGHLIGHT ONLY");
    // The level 7 comes out with the same text as the terrain level 2 above, the upper end of the
    // range.
    EXPECT_EQ(Caption("TEXTURELEVEL"), "HIGH");
    EXPECT_TRUE(GetGUIChecked("HEADNORTH"));
    EXPECT_FALSE(GetGUIChecked("DRAWSHADOWS"));
    // DrawShadows is 0 here, so the box for drawing only the own shadow has nothing to act on.
    EXPECT_TRUE(Find("DRAWOWNSHADOW")->Disabled);
    EXPECT_TRUE(Find("SLOWFONT")->Disabled);
    // The vectors are compared element by element, so the order of the labels counts as well as
    // their texts.
    EXPECT_EQ(UnnamedLabels("SETTINGSWINDOW"),
              (std::vector<std::string>{"Screen Resolution:", "3d Model details:", "Texture detail level:",
                                        "Particle detail level:", "Shadow Draw distance:", "Shield level:"}));
}

TEST_F(ScreensTest, ResolutionListBothWays) {
    // The position in this array is the expected index. The list is not sorted by width: 1680 x
    // 1050 has index 6 and comes before 1600 x 1200 with index 7.
    const int32_t sizes[8][2] = {{640, 480},  {720, 480},   {800, 600},   {1024, 768},
                                 {1280, 768}, {1280, 1024}, {1680, 1050}, {1600, 1200}};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ResolutionToIndex(sizes[i][0], sizes[i][1]), i);
        // Both start at 0, which is no valid size, so a call that leaves them unwritten fails the
        // checks.
        int32_t w = 0, h = 0;
        IndexToResolution(i, w, h);
        EXPECT_EQ(w, sizes[i][0]);
        EXPECT_EQ(h, sizes[i][1]);
    }
    // The width alone is not enough: 1024 occurs at index 3, but only with height 768, so 1024 x
    // 600 falls back to index 0.
    EXPECT_EQ(ResolutionToIndex(1024, 600), 0);
    int32_t w = 0, h = 0;
    // Index 8 is one past the last entry and must still write a usable size, the first one in the
    // list.
    IndexToResolution(8, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST_F(ScreensTest, OptionsWindowDisablesSavingInTraining) {
    for (const uint8_t training : {0, 1}) {
        ResetGUIForTests();
        GameSetup.Training = training;
        ShowGameOptions();
        // The flag is compared directly with the training value: 0 must leave the button enabled
        // and 1 must disable it.
        EXPECT_EQ(Find("SAVEGAME")->Disabled, training);
    }
}

TEST_F(ScreensTest, ResearchChoiceOnlyDuringAGameFromFivePointsUntilBuilt) {
    struct Case {
        int32_t State, Points;
        uint8_t Antimatter, NewWeapons;
        bool Offered;
    };
    // The first two cases offer the choice in states 2 and 3. Each of the others breaks one
    // condition: 4 points are one too few, either finished item withdraws the offer, and in state
    // 1 even 9 points do not help.
    const Case cases[] = {{2, 5, 0, 0, true},  {3, 9, 0, 0, true},  {2, 4, 0, 0, false},
                          {2, 5, 1, 0, false}, {2, 5, 0, 1, false}, {1, 9, 0, 0, false}};
    for (const Case& c : cases) {
        ResetGUIForTests();
        // Every field is written on each pass because the globals keep the values of the previous
        // case.
        GameState = c.State;
        GameSetup.ResearchPoints = c.Points;
        GameSetup.AntimatterDrive = c.Antimatter;
        GameSetup.NewWeapons = c.NewWeapons;
        ShowMissionInfo();
        EXPECT_EQ(GUIObjectExists("BUILDCOMBO"), c.Offered) << c.State << " " << c.Points;
        EXPECT_EQ(GUIObjectExists("BUILDBUTTON"), c.Offered);
    }
}

TEST_F(ScreensTest, MissionInfoWindowTakesTheStoresScrollAndClearsItsNewFlag) {
    MissionInfo.RowCount = 40;
    MissionInfo.ScrollPos = 12;
    MissionInfo.NewInfo = 1;
    ShowMissionInfo();
    const TGUIObject* bar = Find("MISSIONROW");
    EXPECT_EQ(bar->Kind, KindVerticalScrollBar);
    EXPECT_EQ(bar->Width, 16);
    // 25 rows of 12 pixels each, in step with the page size checked below.
    EXPECT_EQ(bar->Height, 300);
    // The highest position is the index of the last row, so 40 rows give 0 to 39.
    EXPECT_EQ(bar->Max, 39);
    EXPECT_EQ(bar->PageSize, 25);
    EXPECT_EQ(bar->Position, 12);
    // Opening the window is what clears the flag; nothing else runs between setting it to 1 and
    // this check.
    EXPECT_EQ(MissionInfo.NewInfo, 0);
}

TEST_F(ScreensTest, WeaponInfoDrawsFourPicturesAndTheirLines) {
    ShowWeaponInfo();
    std::vector<TPictureDraw> draws;
    // The log is a pointer to a local vector, so it must be set back to null before the test
    // returns, or later draws would write to a dead object. Keep assertions that can return early
    // out of this stretch.
    PictureDrawLog = &draws;
    DrawWeaponInfo();
    PictureDrawLog = nullptr;
    const TGUIPoint p = GetGUIPos("WEAPONINFO");
    std::vector<TPictureDraw> weapons;
    // Other pictures may be drawn as well, so only images 200 to 203 are kept, in the order they
    // were drawn.
    for (const TPictureDraw& d : draws)
        if (d.Image >= 200 && d.Image <= 203) weapons.push_back(d);
    // Stops the test on a wrong count, since the loop below indexes four elements without
    // checking.
    ASSERT_EQ(weapons.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(weapons[i].Image, 200 + i);
        // The pictures lie 35, 135, 235 and 335 pixels from the window's left edge.
        EXPECT_EQ(weapons[i].Rect.Left, p.X + 35 + 100 * i);
        EXPECT_EQ(weapons[i].Rect.Top, p.Y + 40);
    }
}

} // namespace
} // namespace kvtest

/*
 * Builds the main menu and the modal windows for options, settings, weapons and mission info, and
 * carries out changed settings. Most functions only place named controls; HandleGUIEvents acts on
 * the clicks by those names. The settings window is driven by tables that tie a control to a
 * settings field, used both to fill the window and to read it back. Opening it also notes the
 * values whose change needs a display rebuild, and applying compares against that note, so it must
 * follow an opening.
 */
#include "screens/game_windows.h"

#include <algorithm>
#include <string>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "screens/command_dispatcher.h"
#include "screens/gui_build.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"

namespace kv {

// Written when the settings window opens and compared when it is applied; HandleGUIEvents also
// reads the NVidia value for its warning while the window is open.
TSettingsAtOpen SettingsAtOpen;

namespace {

int32_t W() {
    return GameWindow.DXDisplay->Width();
}
int32_t H() {
    return GameWindow.DXDisplay->Height();
}

struct TResolution {
    const char* Item;
    int32_t Width, Height;
};
// A row's position is also its index in RESCOMBO, so the list and both conversion functions share
// this order. Row 0 is the fallback for anything unknown.
constexpr TResolution kResolutions[] = {
    {"640 X 480", 640, 480},
    {"720 X 480 (16:10)", 720, 480},
    {"800 X 600", 800, 600},
    {"1024 X 768", 1024, 768},
    {"1280 X 768 (16:10)", 1280, 768},
    {"1280 X 1024", 1280, 1024},
    {"1680 X 1050 (16:10)", 1680, 1050},
    {"1600 X 1200", 1600, 1200},
};

// The settings window's check boxes and the settings byte each stands for.
struct TSettingsCheck {
    const char* Name;
    int32_t X, Y;
    const char* Caption;
    // A pointer to member lets one loop fill the boxes and another read them back, so a further
    // setting needs only a further row in the table.
    uint8_t TSettings::*Field;
};
constexpr TSettingsCheck kChecks[] = {
    {"RESFULLSCREEN", 20, 90, "Fullscreen", &TSettings::FullScreen},
    {"DRAWSHADOWS", 20, 120, "Draw shadows", &TSettings::DrawShadows},
    {"DRAWOWNSHADOW", 30, 140, "Draw only own shadow", &TSettings::DrawOwnShadow},
    {"DRAWPARTICLES", 20, 160, "Draw additional particles", &TSettings::DrawParticles},
    {"DRAWPARTICLESHADOWS", 20, 180, "Draw particle shadows", &TSettings::DrawParticleShadows},
    {"DRAWSPACE", 20, 200, "Draw space", &TSettings::DrawSpace},
    {"DRAWRADAR", 20, 220, "Draw radar all the time", &TSettings::DrawRadar},
    {"HEADNORTH", 20, 240, "Always head camera to North", &TSettings::HeadNorth},
    {"HIGHDETAILMAP", 20, 260, "Enhanced background compatibility", &TSettings::HighDetailMap},
    {"NVIDIAMODE", 20, 280, "NVidia Graphic Card Optimization", &TSettings::NVidiaMode},
    {"SLOWFONT", 30, 300, "Enhanced graphic compatbility", &TSettings::SlowFont},
    {"SHOWENEMYDOWN", 20, 320, "Highlight enemy crash time", &TSettings::ShowEnemyDown},
    {"SHOWINFO", 230, 300, "Show ship info always", &TSettings::ShowInfo},
};

// The settings window's detail combos and the settings field each stands for.
struct TSettingsCombo {
    const char* Label;
    const char* Name;
    int32_t Y;
    int32_t TSettings::*Field;
    std::vector<std::string> Items;
};
// Built on the first call and kept for later ones. The index of an item is the number stored in
// the settings, so reordering items would change the meaning of settings already saved.
const std::vector<TSettingsCombo>& DetailCombos() {
    static const std::vector<TSettingsCombo> combos = {
        {"3d Model details:", "TERRAINLEVEL", 40, &TSettings::TerrainLevel, {"LOW", "MEDIUM", "HIGH"}},
        {"Texture detail level:", "TEXTURELEVEL", 90, &TSettings::TextureLevel, {"LOW", "MEDIUM", "HIGH"}},
        {"Particle detail level:",
         "PARTICLELEVEL",
         140,
         &TSettings::ParticleLevel,
         {"LOW", "MEDIUM", "HIGH", "ALL"}},
        {"Shadow Draw distance:",
         "SHADOWDISTANCE",
         190,
         &TSettings::ShadowDistance,
         {"CLOSE RANGE", "NORMAL RANGE", "FULL RANGE"}},
        {"Shield level:",
         "SHIELDLEVEL",
         240,
         &TSettings::ShieldLevel,
         {"NONE", "HIGHLIGHT ONLY", "TRANSLUCENT SHIELDS"}},
    };
    return combos;
}

struct TWeaponChoice {
    const char* Name;
    int32_t Y;
    const char* Caption;
    // The number stored in GameSetup.Weapon, not the row's position: the second row stands for
    // weapon 4. HandleGUIEvents holds the same pairs and must be changed along with this table.
    int32_t Weapon;
};
constexpr TWeaponChoice kWeapons[] = {
    {"WEAPON0", 40, "Standard Hover Craft Particle Weapon", 0},
    {"WEAPON1", 60, "Double Speed Particle Weapon", 4},
    {"WEAPON2", 80, "Random Multiparticle Weapon", 1},
    {"WEAPON3", 100, "Fan Multiparticle Weapon", 2},
    {"WEAPON4", 120, "High Velocity Partilce Weapon", 3},
};

// One column for each of the last four rows of kWeapons, in the same order; the standard weapon
// has none.
constexpr const char* kWeaponLines[4][4] = {
    {"Double Speed", "Particle Weapon", "Reload : Average", "Damage : Moderate"},
    {"Random Multiparticle", "Weapon", "Reload : Fast", "Damage : Light"},
    {"Fan Multiparticle", "Weapon", "Reload : Fast", "Damage : Light"},
    {"High Velocity", "Particle Weapon", "Reload : Slow", "Damage : Heavy"},
};

} // namespace

// 1024 by 768 gives 3. A size not in the table gives 0, so the window then shows 640 X 480.
int32_t ResolutionToIndex(int32_t width, int32_t height) {
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kResolutions)); ++i)
        if (kResolutions[i].Width == width && kResolutions[i].Height == height) return i;
    return 0;
}

void IndexToResolution(int32_t index, int32_t& width, int32_t& height) {
    // An index outside the table, such as -1, becomes 0 and gives 640 by 480, so both outputs are
    // set in every case.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kResolutions))) index = 0;
    width = kResolutions[index].Width;
    height = kResolutions[index].Height;
}

void ShowMainMenu() {
    MenuAnimation = 0;
    ClearMessages(false);
    const int32_t w = W(), h = H();
    // The column is 260 wide and centred. At 800 by 600 it starts at 270, 330, and the sixth
    // button stands at 480.
    const int32_t x = w / 2 - 130, y0 = h / 2 + h / 4 - 120;
    const char* buttons[][2] = {
        {"START", "START A NEW GAME"},
        {"LOADGAME", "LOAD OLD GAME"},
        {"TRAINING", "TRAINING"},
        {"SETTINGS", "CHANGE GAME SETTINGS"},
        {"CHECKUPDATES", "CHECK FOR UPDATES"},
        {"EXITTOWINDOWS", "EXIT TO WINDOWS"},
    };
    for (int32_t i = 0; i < 6; ++i)
        AddButton(buttons[i][0], "", x, y0 + 30 * i, buttons[i][1], 260);
}

void ShowGameOptions() {
    constexpr const char* kWindow = "OPTIONSWINDOW";
    AddModalWindow(kWindow, W() / 2 - 150, H() / 2 - 100, "GAME OPTIONS", "X", 300, 200);
    AddButton("MAINMENU", kWindow, 20, 40, "RETURN TO MAIN MENU", 260);
    AddButton("SAVEGAME", kWindow, 20, 70, "SAVE CURRENT GAME", 260);
    AddButton("LOADGAME", kWindow, 20, 100, "LOAD OLD GAME", 260);
    AddButton("SETTINGS", kWindow, 20, 130, "CHANGE GAME SETTINGS", 260);
    AddButton("EXITTOWINDOWS", kWindow, 20, 160, "EXIT TO WINDOWS", 260);
    // A training game cannot be saved from here, so its button is greyed.
    if (GameSetup.Training != 0) SetGUIDisabled("SAVEGAME", true);
}

void ShowSettingsWindow() {
    constexpr const char* kWindow = "SETTINGSWINDOW";
    AddModalWindow(kWindow, W() / 2 - 200, H() / 2 - 190, "GAME SETTINGS", "OK", 400, 380);
    AddLabel("", kWindow, 20, 40, "Screen Resolution:", 90);
    std::vector<std::string> resolutions;
    for (const TResolution& r : kResolutions)
        resolutions.emplace_back(r.Item);
    AddComboBox("RESCOMBO", kWindow, 20, 60, 200, resolutions);
    for (const TSettingsCombo& c : DetailCombos()) {
        AddLabel("", kWindow, 240, c.Y, c.Label, 90);
        AddComboBox(c.Name, kWindow, 240, c.Y + 20, 140, c.Items);
    }
    for (const TSettingsCheck& c : kChecks)
        AddCheckBox(c.Name, kWindow, c.X, c.Y, c.Caption, 200);
    AddButton("SETTINGSOK", kWindow, 280, 340, "APPLY", 100);
    AddButton("KEYBOARD", kWindow, 170, 340, "KEYBOARD...", 100);

    SetGUIPosition("RESCOMBO", ResolutionToIndex(Settings.DisplayWidth, Settings.DisplayHeight));
    // SetGUIPosition keeps a value from a damaged settings file inside the items.
    for (const TSettingsCombo& c : DetailCombos())
        SetGUIPosition(c.Name, Settings.*(c.Field));
    for (const TSettingsCheck& c : kChecks)
        SetGUIChecked(c.Name, Settings.*(c.Field) != 0);
    // Sets the dependent boxes right for the first display; from then on HandleGUIEvents keeps
    // them in step with each tick.
    SetGUIDisabled("DRAWOWNSHADOW", Settings.DrawShadows == 0);
    SetGUIDisabled("SLOWFONT", !GetGUIChecked("NVIDIAMODE"));

    // Noted from the controls and not from Settings: a stored value that the window had to
    // replace, such as an unlisted size shown as item 0, would otherwise look like a change made
    // by the player.
    SettingsAtOpen.ResIndex = GetGUISelectedIndex("RESCOMBO");
    SettingsAtOpen.FullScreen = GetGUIChecked("RESFULLSCREEN") ? 1 : 0;
    SettingsAtOpen.TextureLevel = GetGUISelectedIndex("TEXTURELEVEL");
    SettingsAtOpen.NVidiaMode = GetGUIChecked("NVIDIAMODE") ? 1 : 0;
}

void ApplySettingsWindow() {
    TGameWindow& gw = GameWindow;
    // Everything needed later is read now, because a rebuild clears the GUI and this window with
    // it.
    const uint8_t fullScreen = GetGUIChecked("RESFULLSCREEN") ? 1 : 0;
    const int32_t resIndex = GetGUISelectedIndex("RESCOMBO");
    int32_t width = 640, height = 480;
    IndexToResolution(resIndex, width, height);
    const int32_t textureLevel = GetGUISelectedIndex("TEXTURELEVEL");
    const uint8_t nvidia = GetGUIChecked("NVIDIAMODE") ? 1 : 0;

    for (const TSettingsCombo& c : DetailCombos())
        Settings.*(c.Field) = GetGUISelectedIndex(c.Name);
    // Full screen is left out because its change goes together with the mode switch below.
    for (const TSettingsCheck& c : kChecks)
        if (c.Field != &TSettings::FullScreen) Settings.*(c.Field) = GetGUIChecked(c.Name) ? 1 : 0;

    // A refused mode falls back to the last one that worked, inside ApplyDisplayMode; the player
    // hears of it here, once the windows are back.
    bool refused = false;
    bool rebuild = false;
    if (fullScreen != SettingsAtOpen.FullScreen) {
        Settings.FullScreen = fullScreen;
        refused = !gw.ApplyDisplayMode(false);
        InputState.GUIEventName = "";
        // Even a refused switch leads to a full rebuild, since the display has been touched by
        // then.
        rebuild = true;
    }
    if (rebuild || resIndex != SettingsAtOpen.ResIndex || textureLevel != SettingsAtOpen.TextureLevel ||
        nvidia != SettingsAtOpen.NVidiaMode) {
        // The timer stays off until the graphics are loaded again, so that no tick draws on a
        // half-built display. Finalizing comes before the new mode, and the mode before the
        // graphics.
        gw.SystemTimer->SetEnabled(false);
        gw.DXDisplay->Finalize();
        // Full screen refused: the size chosen with it is not taken either, the old mode stays whole.
        if (!refused) {
            Settings.DisplayWidth = width;
            Settings.DisplayHeight = height;
        }
        ClearGUI();
        // Adds to the earlier result instead of replacing it, so a refusal in either attempt is
        // reported, and only once.
        if (!gw.ApplyDisplayMode(false)) refused = true;
        gw.Calls->LoadGraphics3D();
        if (GameState != 1) {
            // Must come after LoadGraphics3D, because a graphics reload empties the terrain tiles.
            // The maps of planets 0 to 4 are redrawn next, and only then can the current one be
            // copied to the radar.
            gw.Calls->PreparePlanetTerrain(CurrentPlanet);
            for (int32_t p = 0; p <= 4; ++p)
                gw.Calls->DrawPlanetMap(p, -1, -1);
            gw.Calls->CopyPlanetMapToRadar(CurrentPlanet);
        }
        if (GameState != 2) gw.Calls->DisableFog();
        gw.SystemTimer->SetEnabled(true);
        // ClearGUI also removed the menu from which the settings were opened, so it is built anew:
        // the main menu in state 1, the game options otherwise. The error comes after it and so
        // lies on top.
        if (GameState == 1)
            ShowMainMenu();
        else
            ShowGameOptions();
        InputState.GUIEventName = "";
        if (refused)
            ShowQueryWindow("DISPLAY ERROR", "The display mode could not be set. The previous mode is kept.",
                            "", "OK");
    }
    // The settings hold the mode in use, not a refused one.
    SaveKeyboardAndSettings();
}

void ShowShipConfig() {
    constexpr const char* kWindow = "SHIPCONFIG";
    AddModalWindow(kWindow, W() / 2 - 200, H() / 2 - 100, "SELECT PRIMARY WEAPON", "OK", 400, 200);
    for (const TWeaponChoice& c : kWeapons) {
        AddRadioButton(c.Name, kWindow, "WEAPONGROUP", 30, c.Y, c.Caption, 200);
        // Marks the weapon in use: with weapon 4 it is the button WEAPON1 that is checked.
        if (c.Weapon == GameSetup.Weapon) SetGUIChecked(c.Name, true);
    }
    AddButton("WEAPONINFOBUTTON", kWindow, 170, 160, "INFO", 100);
    AddButton("SHIPCONFIGOK", kWindow, 280, 160, "APPLY", 100);
}

void ShowWeaponInfo() {
    AddModalWindow("WEAPONINFO", W() / 2 - 235, H() / 2 - 125, "WEAPON INFORMATION", "X", 470, 250);
    AddButton("WEAPONINFOCLOSE", "WEAPONINFO", 350, 210, "CLOSE", 100);
}

void DrawWeaponInfo() {
    // Asked for on each drawing, so pictures and text stay with the window wherever it stands.
    const TGUIPoint p = GetGUIPos("WEAPONINFO");
    // The larger step from 150 to 170 sets the two name lines apart from reload and damage.
    constexpr int32_t lineY[4] = {140, 150, 170, 180};
    for (int32_t i = 0; i < 4; ++i) {
        DrawImage(p.X + 35 + 100 * i, p.Y + 40, 200 + i, 0, 255);
        for (int32_t l = 0; l < 4; ++l)
            DrawTextCentered(p.X + 80 + 100 * i, p.Y + lineY[l], kWeaponLines[i][l], 0);
    }
}

void ShowMissionInfo() {
    constexpr const char* kWindow = "MISSIONINFO";
    AddModalWindow(kWindow, W() / 2 - 250, H() / 2 - 190, "MISSION INFO", "X", 500, 380);
    // The 25 labels start empty and show one page of the list. They are 12 apart, so the last
    // stands at 318, above the buttons at 340.
    for (int32_t n = 0; n < 25; ++n)
        AddLabel("MISSIONROW" + std::to_string(n), kWindow, 20, 30 + 12 * n, "", 450);
    AddButton("MISSIONOK", kWindow, 380, 340, "OK", 100);
    CreateGUIObject(KindVerticalScrollBar, "MISSIONROW", 470, 30, "", "", kWindow, "", false, 16, 300);
    // The main menu's RELEASE INFO would read the last game's research and overlap its UPDATE button.
    const TGameSetup& g = GameSetup;
    // Building is offered from 5 research points on, and only while neither of the two has been
    // built.
    if (GameState != 1 && g.ResearchPoints > 4 && g.AntimatterDrive == 0 && g.NewWeapons == 0) {
        AddComboBox("BUILDCOMBO", kWindow, 20, 340, 150, {"ANTIMATTER DRIVE", "NEW WEAPONS"});
        AddButton("BUILDBUTTON", kWindow, 180, 340, "BUILD", 100);
    }
    // At most 500 rows are counted. With 40 rows the scroll bar runs from 0 to 39 with a page of
    // 25.
    const int32_t rows = std::clamp(MissionInfo.RowCount, 0, 500);
    SetGUIMin("MISSIONROW", 0);
    SetGUIMax("MISSIONROW", rows - 1);
    SetGUIPageSize("MISSIONROW", std::min(25, rows));
    // Set after the range, so that the position kept from the last closing is checked against the
    // present number of rows.
    SetGUIPosition("MISSIONROW", MissionInfo.ScrollPos);
    MissionInfo.NewInfo = 0;
    // Frees the pointer for the window's controls; closing it through HandleGUIEvents captures the
    // mouse again where the game needs it.
    ReleaseMouse();
}

void ResetGameWindows() {
    SettingsAtOpen = TSettingsAtOpen();
}

} // namespace kv

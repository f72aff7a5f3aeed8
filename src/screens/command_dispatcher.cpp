/*
 * Turns the names that clicks leave in a one-slot mailbox into actions: windows opened or closed,
 * games started, saved or loaded, settings applied, the program ended. Once a tick a single chain
 * of tests runs, and the first match ends it, so the order of the branches matters. Yes-or-no
 * questions use one shared query window; its buttons send names built from title and caption,
 * which come back through the same chain on a later tick. A name that no branch takes stays in the
 * mailbox.
 */
#include "screens/command_dispatcher.h"

#include <algorithm>

#include "core/random.h"
#include "files/release_check.h"
#include "files/save_slots.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "screens/file_selector.h"
#include "screens/game_windows.h"
#include "screens/gui_build.h"
#include "screens/key_binding_window.h"
#include "screens/mission_info.h"
#include "screens/new_game_window.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

namespace kv {

namespace {

constexpr int32_t kRestoreKey = 81; // Q

ShortString& Mailbox() {
    return InputState.GUIEventName;
}

// True, emptying the mailbox, when it holds name.
bool Take(std::string_view name) {
    if (Mailbox() != name) return false;
    // Emptied before the caller acts, so one click is not handled again on the next tick.
    Mailbox() = "";
    return true;
}

bool TakeEither(std::string_view a, std::string_view b) {
    return Take(a) || Take(b);
}

bool KeyBoundToAnyFunction(int32_t key) {
    for (int32_t f = 0; f <= 10; ++f)
        if (GetFunctionKey(f) == key) return true;
    return false;
}

// Searches the whole grid, 62,500 lists, and not just the craft's own cell, so an entry left in
// another cell counts too. The cost is bearable because it is reached only on a press of the
// restore key.
bool ListedOnPlanet(int32_t ship, int32_t planet) {
    for (int32_t x = 0; x < kGridSize; ++x)
        for (int32_t z = 0; z < kGridSize; ++z) {
            const std::vector<i32>& list = LocationAt(planet, x, z).Ships;
            if (std::find(list.begin(), list.end(), ship) != list.end()) return true;
        }
    return false;
}

// The debug key: the player's craft back in the air, whole again.
void RestorePlayerCraft() {
    // Q bound to a key function would also restore the craft on every press of that function.
    if (KeyBoundToAnyFunction(kRestoreKey)) return;
    TKeyState& q = KeyTable.Keys[kRestoreKey];
    if (q.Down == 0) return;
    // Using up the press here makes it restore once, not on each following tick.
    q.Down = 0;
    if (PlayerShip < 0 || PlayerShip >= static_cast<int32_t>(Ships.size())) return;
    TShip& s = Ships[static_cast<std::size_t>(PlayerShip)];
    s.Y += 15.0;
    // Set after the 15 units are added, so that the hover height agrees with the raised position.
    s.HoverHeight = s.Y;
    s.Downed = 0;
    s.Destroyed = 0;
    s.HitPoints = GameSetup.CraftHP;
    const int32_t draw = Random(GameSetup.CraftHP / 2);
    // The threshold stays at least 1: a draw of 30 gives 26, while draws of 5 and below all give
    // 1.
    s.DownThreshold = std::max(1, draw - 4);
    s.HitFlash = 10;
    // A crash took the craft out of its cell's list; shots find crafts only through those lists.
    if (s.Planet >= 0 && s.Planet < kPlanetCount && !ListedOnPlanet(PlayerShip, s.Planet))
        AddShipToLocator(PlayerShip, s.Planet, s.CellX, s.CellZ);
}

// The timer stops before the display is finalized, so that no tick meets a display already gone.
// Setting QuitRequested does not leave the function chain, which is why the update branch can
// still open the download page afterwards.
void Quit() {
    GameWindow.SystemTimer->SetEnabled(false);
    Mailbox() = "";
    GameWindow.DXDisplay->Finalize();
    QuitRequested = 1;
}

// The defaults go in first, as they would otherwise overwrite the player's choices. The GUI is
// cleared last, so the new-game window is still there while its settings are applied.
void StartChosenGame() {
    SetDefaultGameSetup();
    ApplyNewGameSettings();
    GameWindow.Calls->StartNewGame(true);
    ClearGUI();
}

// Clearing the GUI also removes the question window that may have led here, before the menu's
// buttons are added.
void BackToMainMenu() {
    GameState = 1;
    ClearGUI();
    ShowMainMenu();
}

// Mouse-look again after a window over a running game closed.
void Recapture() {
    // On the space map (3) the mouse stays free after a defeat or while a selection is active. In
    // the planet view (2) it is captured only for an existing craft that is neither landed nor
    // destroyed, in a game not yet decided. Other states leave it as it is.
    if (GameState == 3) {
        if (GameEndState.Defeat == 0 && SpaceMapSelectionActive == 0) CaptureMouse();
    } else if (GameState == 2) {
        if (GameEndState.Defeat != 0 || GameEndState.Victory != 0) return;
        if (PlayerShip < 0 || PlayerShip >= static_cast<int32_t>(Ships.size())) return;
        const TShip& s = Ships[static_cast<std::size_t>(PlayerShip)];
        if (s.Landed == 0 && s.Destroyed == 0) CaptureMouse();
    }
}

void CloseQuery() {
    CloseGUIWindow("QUERYWINDOW");
}

// Switches the eleven key buttons and OK together, leaving out one row; -1 leaves out none. While
// a key is awaited, only the waiting row's button therefore stays usable.
void SetKeyButtonsDisabled(int32_t except, bool disabled) {
    for (int32_t n = 0; n <= 10; ++n)
        if (n != except) SetGUIDisabled("SETKEY" + std::to_string(n), disabled);
    SetGUIDisabled("KEYBOARDOK", disabled);
}

// The SETKEY pairs: a click makes the function wait for a key, a second click while it waits
// gives up. Returns true when one of them acted.
bool HandleSetKey() {
    for (int32_t n = 0; n <= 10; ++n) {
        const std::string name = "SETKEY" + std::to_string(n);
        // Returning at once keeps the second test from seeing the slot just set. While row n
        // waits, clicks on other rows are not taken. Giving up needs no undo, because the binding
        // has not changed and its name is simply shown again.
        if (AwaitedKeySlot == -1 && Take(name)) {
            SetKeyButtonsDisabled(n, true);
            SetGUICaption(name, "- SELECT -");
            AwaitedKeySlot = n;
            return true;
        }
        if (AwaitedKeySlot == n && Take(name)) {
            AwaitedKeySlot = -1;
            SetGUICaption(name, GetFunctionKeyName(n));
            SetKeyButtonsDisabled(-1, false);
            return true;
        }
    }
    return false;
}

// A save that failed says so; the old slot is still whole.
void ShowSaveError() {
    ShowQueryWindow("SAVE ERROR", "The game could not be saved.", "", "OK");
}

// A training game or one already won or lost does not count, so MAINMENU then skips the question
// and goes straight back to the menu.
bool GameInProgress() {
    return GameEndState.Victory == 0 && GameEndState.Defeat == 0 && GameSetup.Training == 0;
}

} // namespace

void ShowQueryWindow(const std::string& title, const std::string& text, const std::string& caption1,
                     const std::string& caption2) {
    const int32_t w = GameWindow.DXDisplay->Width(), h = GameWindow.DXDisplay->Height();
    constexpr const char* kWindow = "QUERYWINDOW";
    AddModalWindow(kWindow, w / 2 - 250, h / 2 - 75, title, "X", 500, 150);
    SetGUIState(kWindow, -1);
    std::string rest = text;
    int32_t row = 0;
    // Each pass takes the front part of the text that fits in 460 pixels and erases it by length,
    // so FitText must return an exact prefix of what it was given. An empty text still gets one
    // blank row. Rows start at 40 and are 10 apart: six fit above the buttons at 100.
    do {
        std::string line = FitText(rest, 460, false, 0, true);
        // A glyph wider than the row must still be taken, or the text would never shrink.
        if (line.empty() && !rest.empty()) line = rest.substr(0, 1);
        CreateGUIObject(KindLabel, "", 20, 40 + 10 * row, line, "", kWindow, "", false, 90, 90);
        rest.erase(0, line.size());
        ++row;
    } while (!rest.empty());
    if (!caption1.empty())
        AddButton(ShortString("QUERYBUTTON1_" + title + "_" + caption1).View(), kWindow, 280, 100, caption1,
                  90);
    // Title "OVERWRITE ?" with caption "NO" gives "QUERYBUTTON2_OVERWRITE ?_NO". HandleGUIEvents
    // compares these names letter for letter, so a changed title or caption must be changed there
    // as well.
    AddButton(ShortString("QUERYBUTTON2_" + title + "_" + caption2).View(), kWindow, 380, 100, caption2, 90);
}

void HandleGUIEvents() {
    RestorePlayerCraft();

    if (IsWindowOpen("SETTINGSWINDOW")) {
        // These checks run on every tick while the window is open, without any command: the two
        // dependent boxes are greyed as soon as the box they depend on is cleared.
        SetGUIDisabled("DRAWOWNSHADOW", !GetGUIChecked("DRAWSHADOWS"));
        SetGUIDisabled("SLOWFONT", !GetGUIChecked("NVIDIAMODE"));
        const uint8_t nvidia = GetGUIChecked("NVIDIAMODE") ? 1 : 0;
        if (nvidia != SettingsAtOpen.NVidiaMode && VideoWarningShown == 0) {
            // Without this flag the warning would open again on each tick for as long as the box
            // differs from its value at opening.
            VideoWarningShown = 1;
            ShowQueryWindow(
                "VIDEO WARNING",
                "CHANGING THIS OPTION MAY CAUSE GRAPHIC ERRORS. IF YOU CAN'T READ TEXTS AFTER APPLY, "
                "PLEASE RESTART APPLICATION IN RECOVERY MODE (SHIFT KEY DOWN DURING STARTUP).",
                "", "OK");
        }
    }

    if (Take("UPDATEGAME")) {
        ShowQueryWindow(
            "EXIT WARNING",
            "THIS APPLICATION WILL NOW CLOSE AND YOU WILL BE FORWARDED TO DOWNLOAD SITE, CONTINUE ?", "YES",
            "NO");
    } else if (Take("QUERYBUTTON1_EXIT WARNING_YES")) {
        Quit();
        OpenDownloadPage();
    } else if (Take("QUERYBUTTON2_EXIT WARNING_NO")) {
        CloseQuery();
    } else if (Take("CHECKUPDATES")) {
        // The release check borrows the mission window: old rows are cleared, the caption is
        // replaced, and an UPDATE button is added that starts disabled.
        ClearMissionInfo();
        ShowMissionInfo();
        AddMissionInfo({"<br>Connecting to Content server, please wait..."}, false, true);
        CreateGUIObject(KindButton, "UPDATEGAME", 270, 340, "UPDATE", "", "MISSIONINFO", "", false, 100, 90);
        SetGUIDisabled("UPDATEGAME", true);
        SetGUICaption("MISSIONINFO", "RELEASE INFO");
        ReleaseCheckFrame = 0;
    } else if (Mailbox() == "NEWGAMESETTINGSOK" && IsPartialGameSelected()) {
        // Only a partial game is asked about. For a full one the name stays in the mailbox and the
        // next branch takes it and starts the game, the same branch that the YES answer reaches.
        Mailbox() = "";
        ShowQueryWindow(
            "LEVEL WARNING",
            "SELECTED LEVEL DOES NOT CONTAIN FULL GAME, SELECT AT LEAST NORMAL LEVEL TO PLAY FULL GAME, "
            "OR CHANGE ALIEN WORLD SETTING TO HARD. DO YOU WANT TO CONTINUE AND START NEW GAME ?",
            "YES", "NO");
    } else if (Take("NEWGAMESETTINGSOK") || Take("QUERYBUTTON1_LEVEL WARNING_YES")) {
        StartChosenGame();
    } else if (Take("QUERYBUTTON2_LEVEL WARNING_NO")) {
        CloseQuery();
    } else if (Take("NEWGAMESETTINGSCANCEL")) {
        CloseGUIWindow("NEWGAMESETTINGS");
    } else if ((Mailbox() == "NEWGAMEDETAILS" || GetGUISelectedIndex("GAMELEVELCOMBO") == 6) &&
               GUIObjectExists("NEWGAMEDETAILS")) {
        // This branch also runs without a command, when the level combo stands at item 6. Any
        // other name waiting in the mailbox must then survive until the next tick, hence the
        // check. Destroying the button makes the condition false, so the layout is widened only
        // once.
        if (Mailbox() == "NEWGAMEDETAILS") Mailbox() = "";
        LayoutNewGameSettings(true);
        DestroyGUIObject("NEWGAMEDETAILS");
    } else if (Take("WEAPONINFOBUTTON")) {
        ShowWeaponInfo();
    } else if (TakeEither("WEAPONINFOCLOSE", "WEAPONINFO")) {
        CloseGUIWindow("WEAPONINFO");
    } else if (Take("BUILDBUTTON")) {
        // The choice is read before its combo is destroyed. Removing both controls allows one
        // build only, and ShowMissionInfo does not offer them again once either flag is set.
        if (GetGUISelectedIndex("BUILDCOMBO") == 0)
            GameSetup.AntimatterDrive = 1;
        else
            GameSetup.NewWeapons = 1;
        DestroyGUIObject("BUILDCOMBO");
        DestroyGUIObject("BUILDBUTTON");
    } else if (TakeEither("SHIPCONFIGOK", "SHIPCONFIG")) {
        // The button numbers differ from the weapon numbers: WEAPON1 stands for weapon 4. The
        // pairs must agree with the table ShowShipConfig uses. The window's own corner button
        // applies the choice too, just as APPLY does.
        constexpr std::pair<const char*, int32_t> weapons[] = {
            {"WEAPON0", 0}, {"WEAPON1", 4}, {"WEAPON2", 1}, {"WEAPON3", 2}, {"WEAPON4", 3}};
        for (const auto& [name, value] : weapons)
            if (GetGUIChecked(name)) GameSetup.Weapon = value;
        CloseGUIWindow("SHIPCONFIG");
    } else if (Take("EXITTOWINDOWS")) {
        ShowQueryWindow("EXIT TO WINDOWS?",
                        GameState == 1 ? "EXIT TO WINDOWS, ARE YOU SURE ?"
                                       : "UNSAVED GAME WILL BE LOST, EXIT TO WINDOWS ?",
                        "YES", "NO");
    } else if (Take("QUERYBUTTON1_EXIT TO WINDOWS?_YES")) {
        Quit();
    } else if (Take("QUERYBUTTON2_EXIT TO WINDOWS?_NO")) {
        CloseQuery();
    } else if (Take("SETTINGS")) {
        ShowSettingsWindow();
    } else if (Take("KEYBOARD")) {
        ShowKeyboardConfig();
    } else if (TakeEither("FILECANCEL", "FILESELECTOR")) {
        CloseGUIWindow("FILESELECTOR");
    } else if (Take("SAVEGAME")) {
        ShowFileSelector("SAVE CURRENT GAME", "SAVE");
    } else if (Take("LOADGAME")) {
        ShowFileSelector("LOAD OLD GAME", "LOAD");
    } else if (Take("FILE_LOAD")) {
        if (!LoadGame(SelectedSlot))
            ShowQueryWindow(
                "LOAD ERROR",
                "THIS SAVE GAME FILE FORMAT IS NO LONGER SUPPORTED IN THIS VERSION OF THE GAME. CHECK "
                "QUILLON WEBSITE FOR SAVE FILE REPAIR AND CONVERSION TOOL, SORRY FOR INCONVENIENCE "
                "CAUSED.",
                "", "OK");
    } else if (Take("FILE_SAVE")) {
        // SelectedSlot outlives the window, so a YES given on a later tick still knows where to
        // save. A used slot is only asked about here; the overwrite branch does the writing.
        CloseGUIWindow("FILESELECTOR");
        if (SelectedSlot >= 0 && SelectedSlot < 10 && SaveSlots[SelectedSlot].Used != 0)
            ShowQueryWindow("OVERWRITE ?", "SAVED GAME ALREADY EXISTS, OVERWRITE ?", "YES", "NO");
        else if (!SaveGame(SelectedSlot))
            ShowSaveError();
    } else if (Take("QUERYBUTTON1_OVERWRITE ?_YES")) {
        const bool saved = SaveGame(SelectedSlot);
        // The question must close before an error is shown: both windows are named QUERYWINDOW,
        // and closing afterwards would take the error away.
        CloseQuery();
        if (!saved) ShowSaveError();
    } else if (Take("QUERYBUTTON2_OVERWRITE ?_NO") || Take("QUERYBUTTON2_KEYBOARD CONFLICT_OK") ||
               Take("QUERYBUTTON2_VIDEO WARNING_OK") || Take("QUERYBUTTON2_LOAD ERROR_OK") ||
               Take("QUERYBUTTON2_SAVE ERROR_OK") || Take("QUERYBUTTON2_DISPLAY ERROR_OK")) {
        CloseQuery();
    } else if (TakeEither("MISSIONINFO", "MISSIONOK")) {
        // Read while the scroll bar still exists; ShowMissionInfo puts the list back at this row
        // when it next opens.
        MissionInfo.ScrollPos = GetGUIPosition("MISSIONROW");
        CloseGUIWindow("MISSIONINFO");
        Recapture();
    } else if (TakeEither("SETTINGSWINDOW", "SETTINGSOK")) {
        // Applied before closing, because the values are read from the window's controls. The
        // corner button counts as APPLY, so neither way of closing discards the changes.
        ApplySettingsWindow();
        // After a display rebuild the window is gone already; that is not an error.
        CloseGUIWindow("SETTINGSWINDOW");
    } else if (HandleSetKey()) {
    } else if (AwaitedKeySlot == -1 && TakeEither("KEYBOARDCONFIG", "KEYBOARDOK")) {
        // Reached only when no function is waiting for a key; until then the window's closing
        // commands are not taken.
        CloseGUIWindow("KEYBOARDCONFIG");
    } else if (Mailbox() == "MAINMENU" && GameInProgress()) {
        Mailbox() = "";
        ShowQueryWindow("RETURN TO MAIN MENU?", "RETURN TO MAIN MENU ? UNSAVED GAME WILL BE LOST", "YES",
                        "NO");
    } else if (Take("MAINMENU") || Take("QUERYBUTTON1_RETURN TO MAIN MENU?_YES")) {
        BackToMainMenu();
    } else if (Take("QUERYBUTTON2_RETURN TO MAIN MENU?_NO")) {
        CloseQuery();
    } else if (Take("OPTIONSWINDOW")) {
        CloseGUIWindow("OPTIONSWINDOW");
        Recapture();
    }
}

} // namespace kv

/*
 * Drives the main window from start-up to shutdown and turns each timer tick into simulation
 * steps, clock updates and one drawn frame. FormCreate prepares settings, folders and globals;
 * SystemTimerActivate applies the display mode and loads the 3D graphics; SystemTimerTimer then
 * does the recurring work until QuitRequested leads to Close. The platform is reached through
 * DXDisplay, SystemTimer and Host, and much of the game through Calls, so these pointers must be
 * set before the methods that use them run. InputState and KeyTable bring input into the tick,
 * which clears the wheel and the mouse deltas once a frame has been flipped.
 */
#include "shell/game_window.h"

#include <cstdio>

#include "core/checked.h"
#include "core/random.h"
#include "files/settings.h"
#include "gui/edit_box.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/picture_collection.h"
#include "gui/picture_numbers.h"
#include "gui/pictures.h"
#include "platform/display.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "render/terrain.h"
#include "screens/mission_info.h"
#include "shell/game_calls.h"
#include "simulation/alien_city.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

TGameWindow GameWindow;
// 361 entries, so that 0 and 360 are both valid indexes; FormCreate fills them after seeding the
// generator.
int32_t SkyRing[361] = {};
TPlanetCheck PlanetCheck;
// Stats of the planet checked last, replaced as a whole by SystemTimerTimer just before it calls
// CheckMissionState.
TPlanetStats CheckedPlanetStats;

namespace {

// Services for a main window that has no platform behind it: nothing can draw, nothing moves.
class TNoDisplay final : public IDisplayControl {
  public:
    void SetMode(int32_t w, int32_t h, int32_t) override { width = w, height = h; }
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    void Finalize() override {}
    void Initialize() override {}
    bool Initialized() const override { return false; }
    // False makes SystemTimerTimer return right after UpdateClocks, so a tick still simulates but
    // reaches no drawing call.
    bool CanDraw() const override { return false; }
    void BeginScene() override {}
    void EndScene() override {}
    void FillBackBuffer(uint32_t) override {}
    void Clear(int32_t, int32_t, int32_t, float) override {}
    void Flip() override {}
    void ReleaseTextCanvas() override {}

  private:
    int32_t width = 1024, height = 768;
};

// Remembers whether it was enabled but never fires a tick itself; a caller has to run
// SystemTimerTimer by hand.
class TNoTimer final : public IFrameTimer {
  public:
    void SetEnabled(bool e) override { enabled = e; }
    bool Enabled() const override { return enabled; }
    // UpdateClocks takes a rate of 0 as 1, so with this timer each tick adds 100 to the second
    // accumulator.
    int32_t FrameRate() const override { return 0; }

  private:
    bool enabled = false;
};

// Keeps only the window position, so that storing and restoring it around full screen can still be
// followed. Error texts go to stderr instead of a box.
class TNoHost final : public IMainWindowHost {
  public:
    std::string ExeFolder() override { return "./"; }
    bool IsShiftDown() override { return false; }
    void SleepMs(int32_t) override {}
    void ShowErrorBox(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void SetClientSize(int32_t, int32_t) override {}
    int32_t Left() override { return left; }
    int32_t Top() override { return top; }
    void SetPos(int32_t l, int32_t t) override { left = l, top = t; }
    void ClampToVisibleDisplay(int32_t&, int32_t&, int32_t, int32_t) override {}
    void SetBordered(bool) override {}
    void SetFullScreenWindow(bool) override {}
    void CursorPos(int32_t& x, int32_t& y) override { x = 0, y = 0; }
    void SetCursorPos(int32_t, int32_t) override {}
    void SetCursorVisible(bool) override {}
    void SetRelativeMouse(bool) override {}
    void Quit() override {}

  private:
    int32_t left = 0, top = 0;
};

TNoDisplay noDisplay;
TNoTimer noTimer;
TNoHost noHost;

} // namespace

namespace {
// The fresh TGameWindow is assigned first, because the assignment clears the service pointers that
// the next lines fill in. A zeroed PlanetCheck means that the first simulated tick checks planet 0
// at once.
void InstallHarmlessServices() {
    GameWindow = TGameWindow();
    GameWindow.DXDisplay = &noDisplay;
    GameWindow.SystemGFX = &SystemGFX;
    GameWindow.SystemTimer = &noTimer;
    GameWindow.Host = &noHost;
    GameWindow.Calls = &RealGameCalls();
    PlanetCheck = TPlanetCheck();
    CheckedPlanetStats = TPlanetStats();
}
} // namespace

// Also resets the globals of the main state, which the static initialiser below must leave alone.
void ResetGameWindow() {
    InstallHarmlessServices();
    ResetMainState();
}

namespace {
// The global starts with harmless services so that any module may use it before start-up. The
// main window's fields start at their own definitions, which may not be made yet here.
struct TInstallDefaults {
    // installDefaults has to stay below GameWindow, PlanetCheck, CheckedPlanetStats and the three
    // services: globals of one file are constructed in the order of their definitions, so all of
    // them exist when this runs.
    TInstallDefaults() { InstallHarmlessServices(); }
} installDefaults;
} // namespace

// The buffer fits any input: the fixed text takes 38 characters and three int32_t values at most
// 11 each, 71 in all plus the terminator.
std::string DisplayModeErrorText(int32_t width, int32_t height, int32_t bits) {
    char text[96];
    std::snprintf(text, sizeof text, "Display mode cannot be changed (%dx%d %dbit)", width, height, bits);
    return text;
}

// Picks the picture by counting the limits that s does not exceed. With s = 241 the first picture
// is returned; 240 is not above 240 but is above 180, so it gives the second; 10 gives the first
// plus 7. Zero and negative values pass every limit and give the last picture. The result depends
// on the limits standing in falling order and the pictures being numbered consecutively.
int32_t CountdownPicture(int32_t s) {
    // One plate a step, from above four minutes down to none left.
    constexpr int32_t kAbove[] = {240, 180, 120, 60, 30, 20, 10, 0};
    int32_t picture = kFirstCountdownPicture;
    for (int32_t limit : kAbove) {
        if (s > limit) return picture;
        ++picture;
    }
    return kLastCountdownPicture;
}

// ---- key bindings ----

void TGameWindow::SetDefaultKeyBindings() {
    static constexpr int32_t defaults[12] = {37, 39, 38, 40, 27, 84, 32, 17, 77, 82, 16, 112};
    SetKeyBindings(defaults);
}

// ---- start-up ----

void TGameWindow::FormCreate() {
    // Needs Host, SystemTimer and Calls to be installed. DisplayStarted stays 0 until the first
    // tick that can draw, which then opens the main menu.
    DisplayStarted = 0;
    AwaitedKeySlot = -1;
    // Shift held at start-up means recovery: stored settings are not even read, defaults are saved
    // over them and the window position is not loaded.
    const bool recovery = IsShiftKeyDown();
    SettingsReset = 0;
    const std::string exeFolder = Host->ExeFolder();
    GFXFolder = exeFolder + "System/GFX/";
    DataFolder = exeFolder + "System/Data/";
    VideoWarningShown = 0;
    // SettingsReset also tells the first drawable tick to call DetectTextRenderMode, which needs a
    // working display and so cannot be done here.
    if (recovery || !LoadKeyboardAndSettings()) {
        SettingsReset = 1;
        SetDefaultSettings(Settings);
        SetDefaultKeyBindings();
        SaveKeyboardAndSettings();
    }
    if (!recovery && Settings.FullScreen == 0) LoadWindowPosition();
    SetDefaultGameSetup();
    GameState = kGameStateMainMenu;
    QuitRequested = 0;
    FlyByActive = 0;
    FlyByX = -150.0;
    FlyByRightward = 1;
    FlyBySpeed = 1.0;
    AlienCityFrame = 0;
    // Uses GFXFolder, so it has to come after the folders are set above.
    Calls->LoadPictureCollection(GFXFolder + "SystemGFX.dat");
    Calls->LoadSystemFonts();
    SystemTimer->SetEnabled(true);
    InitInputState();
    InitKeyTable();
    // Must precede the sky ring loop below, which draws from the generator; otherwise the ring
    // would not depend on this seeding.
    Calls->Randomize();
    ReleaseMouse();
    for (int32_t i = 0; i <= 360; ++i)
        SkyRing[i] = Random(500);
}

// ---- display mode and activation ----

// Puts the form and the display into one mode and initialises it; false when the display refused.
bool TGameWindow::TryDisplayMode(int32_t width, int32_t height, int32_t bits, bool fullScreen, bool pause,
                                 bool errorBox) {
    // Size, options and window state are all set while the display is being taken down, and
    // Initialize comes last so that it sees the complete mode. A refusal leaves these changes in
    // place, so the caller has to apply another mode.
    DXDisplay->SetMode(width, height, bits);
    if (fullScreen)
        DXDisplay->Options |= doFullScreen;
    else
        DXDisplay->Options &= ~doFullScreen;
    // Hardware 3D and system memory exclude each other here: each branch sets its own bits and
    // clears those of the other, since Options keeps its value between calls.
    if (Settings.Hardware3D != 0) {
        DXDisplay->Options |= doDirectX7Mode | doHardware | do3D;
        DXDisplay->Options &= ~doSystemMemory;
    } else {
        DXDisplay->Options &= ~(do3D | doHardware);
        DXDisplay->Options |= doSystemMemory;
        DXDisplay->Options &= ~doDirectX7Mode;
    }
    Host->SetClientSize(width, height);
    DXDisplay->Finalize();
    // The pause applies only when a display was already running, so start-up is not held up.
    if (DisplayStarted && pause) Host->SleepMs(1500);
    if (!fullScreen) {
        Host->SetFullScreenWindow(false);
        // Back from full screen: put the window where it was before it went full screen.
        if (FormFullScreen && PlacementStored) {
            // Clamping works on copies, so the stored position survives unchanged even if the
            // window has to be moved to stay visible.
            int32_t left = StoredLeft, top = StoredTop;
            Host->ClampToVisibleDisplay(left, top, width, height);
            Host->SetPos(left, top);
        }
        FormFullScreen = false;
        Host->SetCursorVisible(true);
        Host->SetBordered(true);
        DXDisplay->Options &= ~doFullScreen;
        DXDisplay->Options |= doFlip;
    } else {
        // Only a windowed position is worth keeping: storing while full screen would lose it.
        if (!FormFullScreen) {
            // Going from one full-screen mode to another skips this and keeps the position stored
            // on leaving the window.
            StoredLeft = Host->Left();
            StoredTop = Host->Top();
            PlacementStored = true;
        }
        FormFullScreen = true;
        Host->SetCursorVisible(true);
        Host->SetBordered(false);
        DXDisplay->Options |= doFullScreen;
        DXDisplay->Options &= ~doFlip;
        Host->SetFullScreenWindow(true);
    }
    try {
        // Fires DXDisplayInitialize and DXDisplayInitializeSurface before it returns. Only
        // plat::DisplayError counts as a refusal; other exceptions pass through to the caller.
        DXDisplay->Initialize();
    } catch (const plat::DisplayError&) {
        if (errorBox) Host->ShowErrorBox(DisplayModeErrorText(width, height, bits));
        return false;
    }
    // Recorded only after Initialize succeeded, so ApplyDisplayMode can fall back to this mode. A
    // refused mode leaves the previous record untouched.
    HaveWorkingMode = true;
    WorkingWidth = width;
    WorkingHeight = height;
    WorkingBits = bits;
    WorkingFullScreen = fullScreen ? 1 : 0;
    return true;
}

bool TGameWindow::ApplyDisplayMode(bool errorBox) {
    // The timer is stopped so that no tick draws while the display is being rebuilt, and it is
    // started again whether or not the mode was taken.
    SystemTimer->SetEnabled(false);
    const bool taken = TryDisplayMode(Settings.DisplayWidth, Settings.DisplayHeight, Settings.BitsPerPixel,
                                      Settings.FullScreen != 0, true, errorBox);
    if (!taken) {
        // A refused mode must not leave the game frozen: go back to the last mode that worked,
        // or to 1024 x 768 in a window, and keep the settings in step with what is shown.
        if (!HaveWorkingMode) {
            WorkingWidth = 1024;
            WorkingHeight = 768;
            WorkingBits = 32;
            WorkingFullScreen = 0;
        }
        // If 1920 x 1080 full screen is refused after 1024 x 768 in a window had worked, Settings
        // end up with the windowed mode. They change in memory only; nothing is saved here.
        Settings.DisplayWidth = WorkingWidth;
        Settings.DisplayHeight = WorkingHeight;
        Settings.BitsPerPixel = WorkingBits;
        Settings.FullScreen = WorkingFullScreen;
        // Should even that fail, nothing else could tell the player.
        TryDisplayMode(WorkingWidth, WorkingHeight, WorkingBits, WorkingFullScreen != 0, false, true);
    }
    SystemTimer->SetEnabled(true);
    // Tells about the requested mode: false even when the fallback succeeded.
    return taken;
}

// The mode comes first because the graphics are loaded for the display it sets up. The result can
// be ignored, as a refusal has already been handled by the fallback.
void TGameWindow::SystemTimerActivate() {
    ApplyDisplayMode();
    Calls->LoadGraphics3D();
    // Skipped at start-up, when no game picture exists yet. Later all five planet maps are redrawn
    // before the current one is copied to the radar.
    if (DisplayStarted) {
        if (GameState == kGameStatePlanetView || GameState == kGameStateSpaceMap) {
            for (int32_t p = 0; p <= 4; ++p)
                Calls->DrawPlanetMap(p, -1, -1);
            Calls->CopyPlanetMapToRadar(CurrentPlanet);
            if (GameState == kGameStatePlanetView) Calls->PreparePlanetTerrain(CurrentPlanet);
        }
    }
    // Capturing again centres the cursor and drops the old deltas, so the view does not jump on
    // return to the game.
    if (InputState.Captured) CaptureMouse();
}

// Runs before DXDisplayInitializeSurface, which draws into these five surfaces.
void TGameWindow::DXDisplayInitialize() {
    for (int32_t i = 0; i <= 4; ++i)
        Calls->CreatePlanetMapSurface(i, 500, 500);
}

void TGameWindow::DXDisplayInitializeSurface() {
    // Restores what a new display surface needs for the current state: the planet view takes maps,
    // radar, fog and terrain, the space map only the maps, and the main menu nothing further.
    Calls->DisableFog();
    if (GameState == kGameStatePlanetView) {
        for (int32_t p = 0; p <= 4; ++p)
            Calls->DrawPlanetMap(p, -1, -1);
        Calls->CopyPlanetMapToRadar(CurrentPlanet);
        Calls->SetPlanetFog(CurrentPlanet, 1.0);
        Calls->PreparePlanetTerrain(CurrentPlanet);
    } else if (GameState == kGameStateSpaceMap) {
        for (int32_t p = 0; p <= 4; ++p)
            Calls->DrawPlanetMap(p, -1, -1);
    }
}

void TGameWindow::FormClose() {
    // Stops the ticks first, then releases the 3D graphics while the display still exists, and
    // finalises the display last. The position is saved only in windowed mode, as a full-screen
    // position is no use at the next start.
    SystemTimer->SetEnabled(false);
    if (Settings.FullScreen == 0) SaveWindowPosition();
    Calls->FreeGraphics3D();
    TerrainTiles.clear();
    DXDisplay->Finalize();
}

void TGameWindow::Close() {
    if (Closed) return;
    // Set before FormClose, so that a second call, even one made during the shutdown, returns at
    // once.
    Closed = true;
    FormClose();
    Host->Quit();
}

// ---- the tick ----

void TGameWindow::UpdateClocks() {
    int32_t r = SystemTimer->FrameRate();
    // Before the timer has measured a rate it reports 0, which would divide by zero below.
    if (r == 0) r = 1;
    // FrameCycle runs through 0..4 and Blink through 0..32, one step a tick, whatever the frame
    // rate.
    if (++FrameCycle > 4) FrameCycle = 0;
    if (++Blink > 32) Blink = 0;
    // Each tick adds its share of a second in hundredths. At 50 ticks per second that is 2.0; the
    // 50th tick reaches exactly 100.0, which is not above the limit, so the 51st one triggers the
    // second.
    SecondAccumulator += 100.0 / r;
    if (SecondAccumulator > 100.0) {
        SecondAccumulator = 0.0;
        if (++SecondsCounter > 5) SecondsCounter = 0;
        if (GameSetup.FinalAttackWarned != 0 && GameState != kGameStateMainMenu && !Calls->IsWindowOpen("")) {
            GameSetup.FinalAttackSeconds = CheckedSub(GameSetup.FinalAttackSeconds, 1);
            const char* text = nullptr;
            // Tested after the subtraction, so a countdown that starts at 240 shows no four-minute
            // message: its first second gives 239 and the first text comes at 180.
            switch (GameSetup.FinalAttackSeconds) {
            case 240:
                text = "4 MINUTES REMAINING...";
                break;
            case 180:
                text = "3 MINUTES REMAINING...";
                break;
            case 120:
                text = "2 MINUTES REMAINING...";
                break;
            case 60:
                text = "1 MINUTE REMAINING...";
                break;
            case 30:
                text = "30 SECONDS REMAINING...";
                break;
            case 20:
                text = "20 SECONDS REMAINING...";
                break;
            case 10:
                text = "10 SECONDS REMAINING...";
                break;
            default:
                break;
            }
            if (text != nullptr) Calls->AddMessage(text, false);
            // Repeated every counted second at or below zero until Defeat or Victory is set, so
            // the end is not missed if the counter goes past zero.
            if (GameSetup.FinalAttackSeconds <= 0 && GameEndState.Defeat == 0 && GameEndState.Victory == 0)
                Calls->GameOver(3);
        }
    }
    FiveSecondAccumulator += 100.0 / r;
    if (FiveSecondAccumulator > 500.0) FiveSecondAccumulator = 0.0;
    if (!Calls->IsWindowOpen("")) {
        if (++TickCounter > 32) TickCounter = 0;
    }
}

// The bottom-right button that opens the game options once the game has ended, or in training
// once the craft has landed. Only a game in progress has one: in the main menu the stale end
// state of the last game would otherwise leave an invisible hotspot.
void TGameWindow::EndButton() {
    if (!IsEndButtonActive() || Calls->IsWindowOpen("")) return;
    const int32_t w = DXDisplay->Width(), h = DXDisplay->Height();
    const int32_t x = InputState.MouseX, y = InputState.MouseY;
    // On a 1024 x 768 display this is x from 905 to 993 and y from 649 to 737.
    const bool inside = x > w - 120 && x < w - 30 && y > h - 120 && y < h - 30;
    // Arms on a held left button inside the area, also when it was pressed elsewhere and dragged
    // in.
    if (InputState.LeftDown != 0 && EndButtonArmed == 0 && inside) EndButtonArmed = 1;
    // Has to come before the release test, so that leaving the area and letting go there opens
    // nothing.
    if (EndButtonArmed != 0 && !inside) EndButtonArmed = 0;
    if (EndButtonArmed != 0 && InputState.LeftDown == 0) {
        EndButtonArmed = 0;
        Calls->ShowGameOptions();
    }
}

void TGameWindow::DrawStatusIcons() {
    const int32_t w = DXDisplay->Width();
    if (MissionInfo.NewInfo != 0 && GameState != kGameStateMainMenu) {
        // Shares its place with the countdown picture: this one shows while Blink is 0..15, the
        // countdown while it is 16..32, so the two alternate. The key name below it does not
        // blink.
        if (Blink < 16) Calls->DrawImage(w - 106, 24, kNewInformationPicture, 0, 255);
        Calls->DrawTextCentered(w - 74, 68, Calls->GetKeyName(KeyComputer), 0);
    }
    if (GameSetup.FinalAttackWarned != 0 && GameState != kGameStateMainMenu && Blink >= 16)
        Calls->DrawImage(w - 106, 24, CountdownPicture(GameSetup.FinalAttackSeconds), 0, 255);
}

void TGameWindow::SystemTimerTimer(int32_t) {
    TGameCalls& c = *Calls;
    // The simulation stands still in the main menu and while the window check holds, but the
    // clocks and the drawing go on.
    if (!c.IsWindowOpen("") && GameState != kGameStateMainMenu) {
        c.UpdateShips();
        c.UpdateDefenceMissiles();
        c.ProcessRadarUpdates();
        c.UpdateContamination();
        if (PlanetCheck.Countdown > 0) {
            --PlanetCheck.Countdown;
        } else {
            // One planet is checked every 301 simulated ticks: the tick that finds 0, then 300
            // that count down. A round of all five takes 1505.
            PlanetCheck.Countdown = 300;
            TPlanetStats stats;
            // Computed into a fresh local and then copied, so CheckedPlanetStats never holds a
            // half-finished result. PlanetCheck.Planet moves on only after CheckMissionState, and
            // until then names the planet these stats belong to.
            c.ComputePlanetStats(PlanetCheck.Planet, stats);
            CheckedPlanetStats = stats;
            c.CheckMissionState();
            if (++PlanetCheck.Planet > 4) PlanetCheck.Planet = 0;
        }
    }
    // Placed before the CanDraw test so that time also passes while nothing can be shown.
    UpdateClocks();
    if (!DXDisplay->CanDraw()) return;

    // The first drawable frame, once.
    if (DisplayStarted == 0) {
        DisplayStarted = 1;
        if (SettingsReset != 0) {
            c.DetectTextRenderMode();
            SettingsReset = 0;
        }
        c.ShowMainMenu();
    }

    DXDisplay->BeginScene();
    c.UpdateCamera(false);
    // f scales the fog and the sky colour. In the planet view it falls with the wanted camera
    // height: 1.0 up to 300, 0.5 at 400, and 0 from 500 on. The space map uses 0, which makes its
    // background black.
    double f = 1.0;
    if (GameState == kGameStateSpaceMap) f = 0.0;
    if (GameState == kGameStatePlanetView && Camera.WantedEyeY > 300.0) {
        f = (500.0 - Camera.WantedEyeY) / 200.0;
        if (f < 0.0) f = 0.0;
    }
    // Fog is set only when the factor differs from the current one, not on every frame.
    if (f != FogFactor && GameState == kGameStatePlanetView) c.SetPlanetFog(CurrentPlanet, f);

    if (GameState == kGameStateMainMenu) {
        if (c.IsWindowOpen("NEWGAMESETTINGS")) c.UpdateNewGameSettings();
        // The background brightens with MenuAnimation and is complete at 50. At 25 g is 0.5,
        // giving red 15, green 15 and blue 90, packed as 15 * 65536 + 15 * 256 + 90 = 986970.
        double g = MenuAnimation / 50.0;
        if (MenuAnimation > 50) g = 1.0;
        const uint32_t red = static_cast<uint32_t>(Trunc(30.0 * g));
        const uint32_t green = static_cast<uint32_t>(Trunc(30.0 * g));
        const uint32_t blue = static_cast<uint32_t>(Trunc(180.0 * g));
        DXDisplay->FillBackBuffer(red * 65536u + green * 256u + blue);
    } else if (GameState == kGameStatePlanetView || GameState == kGameStateSpaceMap) {
        const TPlanet& planet = At(Planets, CurrentPlanet);
        DXDisplay->Clear(Trunc(planet.SkyR * f), Trunc(planet.SkyG * f), Trunc(planet.SkyB * f), 1.0f);
        c.SetViewTransform();
    }

    EndButton();

    if (GameState == kGameStateMainMenu) c.MainMenuFrame();
    // Read again: a menu command that starts a game gets its first frame in this tick.
    if (GameState == kGameStatePlanetView)
        c.PlanetViewFrame();
    else if (GameState == kGameStateSpaceMap)
        c.SpaceMapFrame();

    c.UpdateParticles();
    // Read before ProcessGUI, so that DrawMissionInfoRows further down gets the position from
    // before this tick's GUI pass.
    const int32_t missionRow = c.GetGUIPosition("MISSIONROW");
    c.DrawMessages();
    c.ProcessGUI();

    DrawStatusIcons();

    if (c.IsWindowOpen("FILESELECTOR")) c.DrawFileSelector();
    if (c.IsWindowOpen("MISSIONINFO")) {
        c.DrawMissionInfoRows(missionRow);
        if (GameState == kGameStateMainMenu) c.UpdateReleaseCheck();
    }
    if (c.IsWindowOpen("WEAPONINFO")) c.DrawWeaponInfo();

    c.HandleGUIEvents();

    if (GameState != kGameStateMainMenu && At(KeyTable.Keys, KeyComputer).Down != 0 && !c.IsWindowOpen("")) {
        // Cleared by hand so that one press opens the window once; a key still held would
        // otherwise open it again as soon as it was closed.
        At(KeyTable.Keys, KeyComputer).Down = 0;
        c.ShowMissionInfo();
    }

    if (QuitRequested != 0) {
        // Close finalises the display, so the tick must end here without EndScene or Flip.
        Close();
        return;
    }
    DXDisplay->EndScene();
    DXDisplay->Flip();
    DXDisplay->ReleaseTextCanvas();
    // Cleared only after a flipped frame. Ticks that could not draw return earlier and leave the
    // input for the next frame that can use it.
    InputState.Wheel = 0;
    InputState.DeltaX = 0;
    InputState.DeltaY = 0;
}

} // namespace kv

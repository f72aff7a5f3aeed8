/*
 * FakeGame owns one log and hands it to the four fakes, then hooks them into the global
 * kv::GameWindow and sets the other globals to start values. A test calls the window's handlers
 * directly and compares the log with the expected sequence of calls. RecordingCalls can also run
 * an action supplied by the test when a given call arrives, which lets a test change state in the
 * middle of a frame. The window and the game state are global, so only one FakeGame may be alive
 * at a time.
 */
#pragma once
// Recording fakes of everything the main window talks to: the display control, the frame timer,
// the form's host and the routines of other modules. Each call an order test cares about goes
// into one shared log; queries (is a window open, the key name) are answered without logging.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game_error.h"
#include "core/random.h"
#include "files/settings.h"
#include "gui/edit_box.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "platform/display.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "screens/mission_info.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "support/game_state.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kvtest {

using Log = std::vector<std::string>;

// The parameters are long to match %ld, so int32_t and bool arguments are converted on the way in
// and true prints as 1. Arguments the format does not use are ignored. Results are cut at 127
// characters, which is why longer texts are joined on outside this function.
inline std::string Fmt(const char* f, long a = 0, long b = 0, long c = 0) {
    char s[128];
    std::snprintf(s, sizeof s, f, a, b, c);
    return s;
}

class FakeDisplay final : public kv::IDisplayControl {
  public:
    explicit FakeDisplay(Log& l) : log(l) {}
    Log& log;
    int32_t w = 1024, h = 768, bits = 32;
    bool initialized = false;
    // Tests set this to false to get a timer tick that does not flip.
    bool canDraw = true;
    // Modes the display refuses.
    std::function<bool(int32_t, int32_t, int32_t)> refuses;

    // Takes over the size even when it will be refused; the refusal comes only in Initialize.
    void SetMode(int32_t width, int32_t height, int32_t b) override {
        w = width, h = height, bits = b;
        log.push_back(Fmt("SetMode(%ld,%ld,%ld)", width, height, b));
    }
    int32_t Width() const override { return w; }
    int32_t Height() const override { return h; }
    void Finalize() override {
        initialized = false;
        log.push_back("Finalize");
    }
    void Initialize() override {
        // Logged before the refusal check, so a failed attempt also appears in the log.
        log.push_back("Initialize");
        // With no function set, every mode is accepted. The throw comes before the flag is set, so
        // a refused display does not become initialized.
        if (refuses && refuses(w, h, bits)) throw plat::DisplayError("refused");
        initialized = true;
        // Calls straight back into the main window, so whatever these two handlers log comes right
        // after "Initialize". They run with the initialized flag already set.
        kv::GameWindow.DXDisplayInitialize();
        kv::GameWindow.DXDisplayInitializeSurface();
    }
    bool Initialized() const override { return initialized; }
    bool CanDraw() const override { return canDraw; }
    void BeginScene() override { log.push_back("BeginScene"); }
    void EndScene() override { log.push_back("EndScene"); }
    void FillBackBuffer(uint32_t rgb) override { log.push_back(Fmt("Fill(%06lx)", rgb)); }
    // The fourth argument is left out of the log, so tests cannot see a change in it.
    void Clear(int32_t r, int32_t g, int32_t b, float) override {
        log.push_back(Fmt("Clear(%ld,%ld,%ld)", r, g, b));
    }
    void Flip() override { log.push_back("Flip"); }
    void ReleaseTextCanvas() override { log.push_back("ReleaseTextCanvas"); }
};

// Has no clock of its own: ticks happen only when a test calls SystemTimerTimer. SetEnabled is
// logged on each call, even if the state stays the same.
class FakeTimer final : public kv::IFrameTimer {
  public:
    explicit FakeTimer(Log& l) : log(l) {}
    Log& log;
    bool enabled = false;
    int32_t rate = 0;
    void SetEnabled(bool e) override {
        enabled = e;
        log.push_back(e ? "Timer(on)" : "Timer(off)");
    }
    bool Enabled() const override { return enabled; }
    int32_t FrameRate() const override { return rate; }
};

class FakeHost final : public kv::IMainWindowHost {
  public:
    explicit FakeHost(Log& l) : log(l) {}
    Log& log;
    std::string exeFolder = "/nowhere/";
    bool shift = false;
    // Together with the centre of a 1024 x 768 display, (512, 384), this origin gives the screen
    // point (552, 414) used in the mouse tests.
    int32_t left = 40, top = 30;
    int32_t cursorX = 0, cursorY = 0;
    // Keeps the bare texts; the same call also enters the log as ErrorBox(text).
    std::vector<std::string> errorBoxes;

    std::string ExeFolder() override { return exeFolder; }
    // A query that is logged, unlike Left or CursorPos, so the moment it is asked becomes part of
    // the expected order.
    bool IsShiftDown() override {
        log.push_back("IsShiftDown");
        return shift;
    }
    // Returns at once, so waiting costs a test no time.
    void SleepMs(int32_t ms) override { log.push_back(Fmt("Sleep(%ld)", ms)); }
    void ShowErrorBox(const std::string& text) override {
        errorBoxes.push_back(text);
        log.push_back("ErrorBox(" + text + ")");
    }
    void SetClientSize(int32_t w, int32_t h) override { log.push_back(Fmt("ClientSize(%ld,%ld)", w, h)); }
    int32_t Left() override { return left; }
    int32_t Top() override { return top; }
    void SetPos(int32_t l, int32_t t) override {
        left = l, top = t;
        log.push_back(Fmt("SetPos(%ld,%ld)", l, t));
    }
    // A single 1920 x 1080 screen.
    void ClampToVisibleDisplay(int32_t& l, int32_t& t, int32_t w, int32_t h) override {
        // The inner min keeps the right edge on the screen and the outer max then wins: a 1024
        // wide window at 1000 moves to 896, and one wider than 1920 goes to 0. Nothing is logged.
        l = std::max(0, std::min(l, 1920 - w));
        t = std::max(0, std::min(t, 1080 - h));
    }
    void SetBordered(bool b) override { log.push_back(Fmt("Bordered(%ld)", b)); }
    void SetFullScreenWindow(bool f) override { log.push_back(Fmt("FullScreenWindow(%ld)", f)); }
    void CursorPos(int32_t& x, int32_t& y) override { x = cursorX, y = cursorY; }
    // Moves the stored cursor but raises no mouse event. A test that needs the event which follows
    // a set-back has to send it itself.
    void SetCursorPos(int32_t x, int32_t y) override {
        cursorX = x, cursorY = y;
        log.push_back(Fmt("SetCursorPos(%ld,%ld)", x, y));
    }
    void SetCursorVisible(bool v) override { log.push_back(Fmt("CursorVisible(%ld)", v)); }
    void SetRelativeMouse(bool on) override { log.push_back(Fmt("Relative(%ld)", on)); }
    // Only logs; control returns to the caller, which carries on.
    void Quit() override { log.push_back("Quit"); }
};

// Overrides replace the real routines with log entries. The real code still runs in two places:
// LaunchDefenceMissile, and LoadPictureCollection when realPictures is set.
class RecordingCalls final : public kv::TGameCalls {
  public:
    explicit RecordingCalls(Log& l) : log(l) {}
    Log& log;
    std::set<std::string> openWindows;
    // Actions run when a call is made (a frame routine changing the state, a command quitting).
    std::map<std::string, std::function<void()>> on;
    std::string pictureError;  // LoadPictureCollection raises this when set
    bool realPictures = false; // load the collection for real

    // Logs first and then runs the action, so calls made by the action come later in the log. The
    // key is the full logged text with its arguments, such as "GameOver(3)"; "GameOver" alone
    // would not match. An action must not remove its own entry from the map while it runs.
    void Note(const std::string& name) {
        log.push_back(name);
        auto it = on.find(name);
        if (it != on.end()) it->second();
    }

    void UpdateShips() override { Note("UpdateShips"); }
    void UpdateDefenceMissiles() override { Note("UpdateDefenceMissiles"); }
    void ProcessRadarUpdates() override { Note("ProcessRadarUpdates"); }
    void UpdateContamination() override { Note("UpdateContamination"); }
    void ComputePlanetStats(int32_t planet, kv::TPlanetStats& stats) override {
        // Everything but the planet number goes back to its default, so nothing from an earlier
        // call stays in the caller's record.
        stats = kv::TPlanetStats();
        stats.Planet = planet;
        Note(Fmt("ComputePlanetStats(%ld)", planet));
    }
    void CheckMissionState() override { Note("CheckMissionState"); }
    void GameOver(int32_t reason) override {
        // Set before Note, so an action tied to this call already sees the defeat.
        kv::GameEndState.Defeat = 1;
        Note(Fmt("GameOver(%ld)", reason));
    }
    void UpdateParticles() override { Note("UpdateParticles"); }
    void MainMenuFrame() override { Note("MainMenuFrame"); }
    void PlanetViewFrame() override { Note("PlanetViewFrame"); }
    void SpaceMapFrame() override { Note("SpaceMapFrame"); }
    void ShowMainMenu() override { Note("ShowMainMenu"); }
    void UpdateNewGameSettings() override { Note("UpdateNewGameSettings"); }
    void ShowGameOptions() override { Note("ShowGameOptions"); }
    void DrawMessages() override { Note("DrawMessages"); }
    void AddMessage(const std::string& text, bool drop) override {
        Note("AddMessage(" + text + (drop ? ",1)" : ",0)"));
    }
    void DrawFileSelector() override { Note("DrawFileSelector"); }
    void DrawMissionInfoRows(int32_t r) override { Note(Fmt("DrawMissionInfoRows(%ld)", r)); }
    void DrawWeaponInfo() override { Note("DrawWeaponInfo"); }
    void HandleGUIEvents() override { Note("HandleGUIEvents"); }
    void ShowMissionInfo() override { Note("ShowMissionInfo"); }
    void AssignFunctionKey(int32_t slot, int32_t key) override {
        Note(Fmt("AssignFunctionKey(%ld,%ld)", slot, key));
    }
    void DetectTextRenderMode() override { Note("DetectTextRenderMode"); }
    void UpdateReleaseCheck() override { Note("UpdateReleaseCheck"); }
    void StartNewGame(bool showProgress) override { Note(Fmt("StartNewGame(%ld)", showProgress)); }
    void UpdateCamera(bool snap) override { Note(Fmt("UpdateCamera(%ld)", snap)); }
    void SetPlanetFog(int32_t planet, double f) override {
        kv::FogFactor = f;
        // The fraction is logged as a percentage and cut, not rounded: 0.5 gives 50 and 0.999
        // gives 99.
        Note(Fmt("SetPlanetFog(%ld,%ld%%)", planet, static_cast<long>(f * 100)));
    }
    void SetViewTransform() override { Note("SetViewTransform"); }
    void LoadGraphics3D() override { Note("LoadGraphics3D"); }
    void DisableFog() override { Note("DisableFog"); }
    void DrawPlanetMap(int32_t p, int32_t x, int32_t y) override {
        Note(Fmt("DrawPlanetMap(%ld,%ld,%ld)", p, x, y));
    }
    void CopyPlanetMapToRadar(int32_t p) override { Note(Fmt("CopyPlanetMapToRadar(%ld)", p)); }
    void PreparePlanetTerrain(int32_t p) override { Note(Fmt("PreparePlanetTerrain(%ld)", p)); }
    void CreatePlanetMapSurface(int32_t i, int32_t w, int32_t h) override {
        Note(Fmt("CreatePlanetMapSurface(%ld,%ld,%ld)", i, w, h));
    }
    void FreeGraphics3D() override { Note("FreeGraphics3D"); }
    bool IsWindowOpen(const std::string& name) override {
        // An empty name asks whether any window at all is open.
        return name.empty() ? !openWindows.empty() : openWindows.count(name) != 0;
    }
    int32_t GetGUIPosition(const std::string& name) override {
        Note("GetGUIPosition(" + name + ")");
        // A fixed answer for every name, so a test can recognise the value wherever it is passed
        // on.
        return 7;
    }
    void ProcessGUI() override { Note("ProcessGUI"); }
    void DrawImage(int32_t x, int32_t y, int32_t image, int32_t, int32_t) override {
        Note(Fmt("DrawImage(%ld,%ld,%ld)", x, y, image));
    }
    void DrawTextCentered(int32_t x, int32_t y, const std::string& text, int32_t) override {
        // The text is joined on outside Fmt, so neither its length nor a percent sign in it can
        // spoil the entry.
        Note(Fmt("DrawTextCentered(%ld,%ld,", x, y) + text + ")");
    }
    // Reads the live table without a range check, so the key must be a valid index and
    // InitKeyTable must have run.
    std::string GetKeyName(int32_t key) override { return kv::KeyTable.Keys[key].KeyName.Str(); }
    void LoadPictureCollection(const std::string& path) override {
        Note("LoadPictureCollection(" + path + ")");
        // Checked after Note, so the failed call is in the log and an action can still set the
        // error. The error wins over realPictures.
        if (!pictureError.empty()) throw kv::GameError(pictureError);
        if (realPictures) kv::TGameCalls::LoadPictureCollection(path);
    }
    void LoadSystemFonts() override { Note("LoadSystemFonts"); }
    void LaunchDefenceMissile(int32_t planet, int32_t target) override {
        Note(Fmt("LaunchDefenceMissile(%ld,%ld)", planet, target));
        // The qualified name calls the base version directly; a plain call would come back to this
        // override without end.
        kv::TGameCalls::LaunchDefenceMissile(planet, target);
    }
    void Randomize() override {
        // A fixed seed makes the random numbers the same in every run.
        kv::SetRandSeed(1234);
        Note("Randomize");
    }
};

// A main window wired to the fakes, with every global it reads in a known state.
struct FakeGame {
    // Must stay the first member: the fakes below hold references to it, and members are destroyed
    // in reverse order, so it outlives them.
    Log log;
    FakeDisplay display{log};
    FakeTimer timer{log};
    FakeHost host{log};
    RecordingCalls calls{log};

    FakeGame() {
        ResetAllGameState();
        kv::ResetGameWindow();
        // The fakes are hooked in after the window's reset and before the calls below that go
        // through GameWindow.
        kv::GameWindow.DXDisplay = &display;
        kv::GameWindow.SystemTimer = &timer;
        kv::GameWindow.Host = &host;
        kv::GameWindow.Calls = &calls;
        kv::InitInputState();
        kv::InitKeyTable();
        // Starts from an empty record, so a field that the defaults do not write cannot carry over
        // from the previous test.
        kv::Settings = kv::TSettings{};
        kv::SetDefaultSettings(kv::Settings);
        kv::ResetGameSetup();
        kv::SetDefaultGameSetup();
        kv::MissionInfo = kv::TMissionInfo{};
        kv::GameEndState = kv::TGameEndState{};
        kv::Ships.clear();
        kv::PlayerShip = -1;
        kv::Camera = kv::TCamera{};
        kv::FogFactor = 1.0;
        kv::CurrentPlanet = 0;
        kv::ResetPlanets();
        kv::GameWindow.SetDefaultKeyBindings();
        // A test that needs another state sets it after the construction, because these lines
        // would overwrite an earlier value.
        kv::GameState = 1;
        kv::DisplayStarted = 1;
    }
    // The global window outlives this object and was given pointers to its members, hence the
    // reset here.
    ~FakeGame() { kv::ResetGameWindow(); }
    // A copy would hold fakes that refer to the first object's log, while GameWindow would still
    // point at the first object's fakes.
    FakeGame(const FakeGame&) = delete;
    FakeGame& operator=(const FakeGame&) = delete;
};

} // namespace kvtest

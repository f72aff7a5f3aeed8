#pragma once
#include <cstdint>
#include <string>

#include "simulation/contamination.h"
#include "world/main_state.h"

namespace kv {

class TPictureList;

// Display options of the display control; only doFullScreen changes what our display does, the
// others are kept so the option word reads as the game sets it.
enum TDisplayOption : uint32_t {
    doFullScreen = 1u << 0,
    doAllowReboot = 1u << 1,
    doSystemMemory = 1u << 2,
    doFlip = 1u << 3,
    doSelectDriver = 1u << 4,
    doZBuffer = 1u << 5,
    doDirectX7Mode = 1u << 6,
    doHardware = 1u << 7,
    do3D = 1u << 8,
};
constexpr uint32_t ResourceDisplayOptions =
    doAllowReboot | doSystemMemory | doFlip | doSelectDriver | doZBuffer;

// The display control as the main window drives it. Initialize fires the main window's
// DXDisplayInitialize and then DXDisplayInitializeSurface, and raises plat::DisplayError when the
// mode is refused.
class IDisplayControl {
  public:
    virtual ~IDisplayControl() = default;
    uint32_t Options = ResourceDisplayOptions;
    virtual void SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void Finalize() = 0;
    virtual void Initialize() = 0;
    virtual bool Initialized() const = 0;
    virtual bool CanDraw() const = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void FillBackBuffer(uint32_t rgb) = 0;
    virtual void Clear(int32_t r, int32_t g, int32_t b, float depth) = 0;
    virtual void Flip() = 0;
    virtual void ReleaseTextCanvas() = 0;
};

// The frame timer.
class IFrameTimer {
  public:
    virtual ~IFrameTimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    // Ticks of the last interval of at least 1000 ms, per second, rounded; 0 before.
    virtual int32_t FrameRate() const = 0;
};

// The form and the operating-system services around it.
class IMainWindowHost {
  public:
    virtual ~IMainWindowHost() = default;
    virtual std::string ExeFolder() = 0; // ends in '/'
    virtual bool IsShiftDown() = 0;
    virtual void SleepMs(int32_t ms) = 0;
    virtual void ShowErrorBox(const std::string& text) = 0;
    virtual void SetClientSize(int32_t width, int32_t height) = 0;
    virtual int32_t Left() = 0;
    virtual int32_t Top() = 0;
    virtual void SetPos(int32_t left, int32_t top) = 0;
    virtual void ClampToVisibleDisplay(int32_t& left, int32_t& top, int32_t width, int32_t height) = 0;
    virtual void SetBordered(bool bordered) = 0;
    virtual void SetFullScreenWindow(bool fullScreen) = 0;
    virtual void CursorPos(int32_t& x, int32_t& y) = 0; // screen coordinates
    virtual void SetCursorPos(int32_t x, int32_t y) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetRelativeMouse(bool on) = 0;
    // Ends the message loop once the current event returns.
    virtual void Quit() = 0;
};

class TGameCalls;

enum class TMouseButton { Left, Right, Middle };

// The main window: start-up, activation, the tick and its clocks, the input handlers, shutdown.
struct TGameWindow {
    // Components.
    IDisplayControl* DXDisplay = nullptr;
    TPictureList* SystemGFX = nullptr;
    IFrameTimer* SystemTimer = nullptr;

    // Its fields are globals of world/main_state.h, read across the game.

    // Our own plumbing: the form and OS services, the routines the window calls (tests record
    // them), and what stands in for the class library's stored window placement.
    IMainWindowHost* Host = nullptr;
    TGameCalls* Calls = nullptr;
    bool FormFullScreen = false;  // the form is in its full-screen state
    bool PlacementStored = false; // a windowed position was stored on going full screen
    int32_t StoredLeft = 0, StoredTop = 0;
    bool HaveWorkingMode = false; // the last mode that initialised
    int32_t WorkingWidth = 1024, WorkingHeight = 768, WorkingBits = 32;
    uint8_t WorkingFullScreen = 0;
    bool RelativeMouseLook = true; // mouse-look reads relative motion instead of set-backs
    bool Closed = false;

    // Start-up, activation, display events and shutdown.
    void FormCreate();
    // Applies Settings to the display. A refused mode falls back to the last one that worked and
    // the settings follow it; false then. The error box tells of the refusal unless the caller
    // tells the player itself.
    bool ApplyDisplayMode(bool errorBox = true);
    void SystemTimerActivate();
    void DXDisplayInitialize();
    void DXDisplayInitializeSurface();
    void FormClose();
    void OnMove() {} // only passes the message on
    // Closes the main window: FormClose, then the message loop ends.
    void Close();

    // The tick.
    void SystemTimerTimer(int32_t lagCount);
    void UpdateClocks();

    // Input handlers.
    void DXDisplayMouseMove(int32_t x, int32_t y);
    // A move while mouse-look runs on relative motion: the deltas take the motion as it comes.
    void MouseLookMove(int32_t x, int32_t y, int32_t relX, int32_t relY);
    void DXDisplayMouseDown(TMouseButton button, int32_t x, int32_t y);
    void DXDisplayMouseUp(TMouseButton button, int32_t x, int32_t y);
    void FormKeyDown(int32_t key);
    void FormKeyUp(int32_t key);
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    // Focus lost: key-ups and button releases would never arrive, so nothing stays held.
    void FormDeactivate();

    void SetDefaultKeyBindings();

  private:
    bool TryDisplayMode(int32_t width, int32_t height, int32_t bits, bool fullScreen, bool pause,
                        bool errorBox);
    void EndButton();
    void DrawStatusIcons();
};

extern TGameWindow GameWindow;

// Sky-ring heights by whole degree of the camera heading.
extern int32_t SkyRing[361];

struct TPlanetCheck {
    int32_t Planet = 0;    // 0..4, checked next
    int32_t Countdown = 0; // simulated ticks until that check
};
extern TPlanetCheck PlanetCheck;
extern TPlanetStats CheckedPlanetStats;

// Mouse-look and the cursor around a drag.
void CaptureMouse();
void ReleaseMouse();
void StoreMousePos();
void RestoreMousePos();

// "Display mode cannot be changed (WxH Bbit)".
std::string DisplayModeErrorText(int32_t width, int32_t height, int32_t bits);
// The final-attack countdown picture for the seconds left.
int32_t CountdownPicture(int32_t seconds);

// A fresh main window with harmless services (no display, no window, no timer) and the real
// routines; tests install their fakes afterwards.
void ResetGameWindow();

} // namespace kv

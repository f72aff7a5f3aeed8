#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// The application: the message loop with the 15 ms idle-loop timer, the window's input events as
// Windows virtual-key codes and back-buffer pixels, and the small services the game needs of the
// operating system. One thread runs everything.

enum class MouseButton { Left, Right, Middle };

// The video driver is one that shows nothing (offscreen or dummy): asked for by name before the
// video system starts, the one running after.
bool HeadlessDriver();

struct AppHandlers {
    std::function<void()> onActivate;      // every activation, the first (forced) one included
    std::function<void()> onDeactivate;    // focus lost or minimised
    std::function<void()> onTimer;         // one tick of the frame timer
    std::function<void(int vk)> onKeyDown; // auto-repeat delivers further key-downs
    std::function<void(int vk)> onKeyUp;
    // Position in back-buffer pixels; relX/relY are the raw movement in window points, the one to
    // use in relative mouse mode (where the position stays put).
    std::function<void(int x, int y, int relX, int relY)> onMouseMove;
    std::function<void(MouseButton, int x, int y)> onMouseDown;
    std::function<void(MouseButton, int x, int y)> onMouseUp;
    std::function<void(int direction)> onWheel; // +1 up, -1 down
    // The window manager asked to close. The loop ends after this handler, as if Quit() was called.
    std::function<void()> onClose;
};

// The frame timer: fires from the idle loop when at least IntervalMs have passed since the last
// tick (no catch-up), only while enabled and the application is active.
struct FrameTimer {
    bool Enabled = false;
    int IntervalMs = 15;
    // Ticks counted over the last interval of at least 1000 ms, per second, rounded; 0 before.
    int FrameRate() const;
};
FrameTimer& Timer();

// The frame-rate measurement on its own: Count is called with the clock at every tick. The first
// count opens the interval; each count after it is one tick of that interval.
class FrameRateMeter {
  public:
    void Reset();
    void Count(uint64_t nowMs);
    int Rate() const { return rate_; }

  private:
    bool started_ = false;
    uint64_t intervalStart_ = 0;
    int ticks_ = 0;
    int rate_ = 0;
};

// Runs the loop until Quit() is called (or the window was closed); each handler runs inside a
// catch that shows the error text in a message box, after which the loop goes on. Shows the
// window (creating it when needed), stops SDL text input, then forces the first activation. The
// application counts as active from the start; it is deactivated by focus loss or minimising and
// activated again by focus gain after a loss. While inactive the loop sleeps in SDL_WaitEvent.
// Focus events caused by our own full-screen, border and size changes (SetFullScreenWindow,
// SetBordered, SetClientSize) are ignored until half a second after the handler that made them.
void RunLoop(const AppHandlers& handlers);
// Ends RunLoop after the current handler returns.
void Quit();
bool AppActive();

void SetAppTitle(const std::string& title);
const std::string& AppTitle(); // "Project: Korvanth" until set
// A message box (on stderr too, and only there when no window can show, e.g. under the offscreen
// or dummy video drivers).
void ShowErrorBox(const std::string& text);
// The folder holding the executable, ending in '/'.
std::string ExeFolder();
// Sleeps; under the virtual clock it only moves that clock on.
void SleepMs(int ms);
// The loop's clock in milliseconds (SDL ticks, or the virtual clock in tests).
uint64_t NowMs();
// Whether Shift is held now. Makes the hidden window when there is none yet, pumps the events,
// then asks SDL's modifier state.
bool IsShiftDown();

// Window placement in screen coordinates; no-ops (and 0) before the window exists. Positions are
// the client area's, under a window manager too: one set while the window is hidden is set again
// once it shows, and a border change keeps the client area in place.
void SetClientSize(int width, int height);
int WindowLeft();
int WindowTop();
void SetWindowPos(int left, int top);
void SetBordered(bool bordered);
// Desktop full screen (the back buffer is scaled to fit), or windowed at the game's size (the
// display's width x height).
void SetFullScreenWindow(bool fullScreen);
// Clamps a position so the window stays on a visible display.
void ClampToVisibleDisplay(int& left, int& top, int width, int height);

// Cursor and mouse-look.
void CursorPos(int& x, int& y); // screen coordinates
// Moves the cursor (screen coordinates). While relative mouse mode is on the move is kept and done
// when relative mode ends, so a position restored just before the release is not lost.
void SetCursorPos(int x, int y);
void SetCursorVisible(bool visible);
bool CursorVisible();
void SetRelativeMouse(bool on);
bool RelativeMouse();

// Window coordinates <-> back-buffer pixels for the window as it is now (identity before the
// window exists).
void WindowToBackBuffer(int wx, int wy, int& bx, int& by);
void BackBufferToWindow(int bx, int by, int& wx, int& wy);

// ---------------------------------------------------------------------------------------------
// Test seams. They let tests run the real loop headless (SDL_VIDEODRIVER=offscreen) and drive it.
//
// Injected input: each Push* puts a real SDL event on the queue; the loop translates it exactly as
// it does the window system's own (keys through the virtual-key table, positions through the
// letterbox). Safe to call from another thread (SDL_PushEvent is) while the loop is paused in a
// hook or waits in SDL_WaitEvent.
void PushKey(int vk, bool down, bool repeat = false); // vk must be one the table produces
void PushRawKey(int scancode, int keycode, bool down, bool repeat = false); // SDL codes
void PushMouseMove(int x, int y, int relX = 0, int relY = 0);               // back-buffer pixels
void PushMouseButton(MouseButton button, bool down, int x, int y);          // back-buffer pixels
void PushWheel(int y, bool flipped = false); // y as SDL reports it (+ away from the user)
void PushFocus(bool gained);                 // never taken for a mode-switch echo
void PushMinimised(bool minimised);          // minimised, or restored (activation needs focus)
void PushWindowClose();
void PushWakeUp(); // an event the loop ignores; wakes it from SDL_WaitEvent

// Called after every tick (after onTimer returned or threw).
void SetAfterTickHook(std::function<void()> hook);
// Called once per loop iteration, after the events were dispatched and a pending activation ran,
// before the loop waits or ticks.
void SetLoopHook(std::function<void()> hook);
// The virtual clock: NowMs() then reads a counter that starts at 0 and moves only where the loop
// would sleep (1 ms per idle step, SleepMs by its argument), so N ticks take no real time and the
// measured frame rate is exact. Turning it on or off resets it.
void UseVirtualClock(bool on);
// Shift as IsShiftDown should report it: 1 held, 0 not held, -1 ask SDL (the default).
void SetShiftOverride(int state);
// The folder ExeFolder reports ("" for the real one); a '/' is appended when missing.
void SetExeFolderOverride(const std::string& folder);
// Receives every error-box text instead of the box and stderr (nullptr: show them again).
void SetErrorBoxHook(std::function<void(const std::string&)> hook);
// Back to the state before the first RunLoop: hooks, overrides and the virtual clock off, timer
// disabled at 15 ms with no measurement, active, no pending quit, relative mode and cursor state
// cleared, queued events dropped. The window and GL context are left alone (Display::Shutdown).
void ResetAppForTests();

} // namespace plat

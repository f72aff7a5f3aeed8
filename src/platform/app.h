#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// The application: the message loop with the 15 ms idle-loop timer, the window's input events as
// Windows virtual-key codes and back-buffer pixels, and the small services the game needs of the
// operating system. One thread runs everything.

enum class MouseButton { Left, Right, Middle };

struct AppHandlers {
    std::function<void()> onActivate;   // every activation, the first (forced) one included
    std::function<void()> onDeactivate; // focus lost or minimised
    std::function<void()> onTimer;      // one tick of the frame timer
    std::function<void(int vk)> onKeyDown; // auto-repeat delivers further key-downs
    std::function<void(int vk)> onKeyUp;
    std::function<void(int x, int y, int relX, int relY)> onMouseMove; // back-buffer pixels
    std::function<void(MouseButton, int x, int y)> onMouseDown;
    std::function<void(MouseButton, int x, int y)> onMouseUp;
    std::function<void(int direction)> onWheel; // +1 up, -1 down
    std::function<void()> onClose;              // the window manager asked to close
};

// The frame timer: fires from the idle loop when at least IntervalMs have passed since the last
// tick, only while enabled and the application is active.
struct FrameTimer {
    bool Enabled = false;
    int IntervalMs = 15;
    // Ticks counted over the last interval of at least 1000 ms, per second, rounded; 0 before.
    int FrameRate() const;
};
FrameTimer& Timer();

// Runs the loop until Quit() is called; each handler runs inside a catch that shows the error
// text in a message box, after which the loop goes on.
void RunLoop(const AppHandlers& handlers);
void Quit();

void SetAppTitle(const std::string& title);
// A message box (on stderr too, and only there when no window can show).
void ShowErrorBox(const std::string& text);
// The folder holding the executable, ending in '/'.
std::string ExeFolder();
void SleepMs(int ms);
// Whether Shift is held now (read after the hidden window exists and events were pumped).
bool IsShiftDown();

// Window placement in screen coordinates.
void SetClientSize(int width, int height);
int WindowLeft();
int WindowTop();
void SetWindowPos(int left, int top);
void SetBordered(bool bordered);
void SetFullScreenWindow(bool fullScreen);
// Clamps a position so the window stays on a visible display.
void ClampToVisibleDisplay(int& left, int& top, int width, int height);

// Cursor and mouse-look.
void CursorPos(int& x, int& y); // screen coordinates
void SetCursorPos(int x, int y);
void SetCursorVisible(bool visible);
void SetRelativeMouse(bool on);

} // namespace plat

#include "shell/program.h"

#include <exception>

#include "gui/input_state.h"
#include "gui/picture_collection.h"
#include "platform/app.h"
#include "platform/display.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "shell/platform_display.h"

namespace kv {

namespace {

// The main window's timer and host on the real platform.
class TPlatformTimer final : public IFrameTimer {
  public:
    void SetEnabled(bool enabled) override { plat::Timer().Enabled = enabled; }
    bool Enabled() const override { return plat::Timer().Enabled; }
    int32_t FrameRate() const override { return plat::Timer().FrameRate(); }
};

class TPlatformHost final : public IMainWindowHost {
  public:
    std::string ExeFolder() override { return plat::ExeFolder(); }
    bool IsShiftDown() override { return plat::IsShiftDown(); }
    void SleepMs(int32_t ms) override { plat::SleepMs(ms); }
    void ShowErrorBox(const std::string& text) override { plat::ShowErrorBox(text); }
    void SetClientSize(int32_t w, int32_t h) override { plat::SetClientSize(w, h); }
    int32_t Left() override { return plat::WindowLeft(); }
    int32_t Top() override { return plat::WindowTop(); }
    void SetPos(int32_t left, int32_t top) override { plat::SetWindowPos(left, top); }
    void ClampToVisibleDisplay(int32_t& left, int32_t& top, int32_t w, int32_t h) override {
        int l = left, t = top;
        plat::ClampToVisibleDisplay(l, t, w, h);
        left = l;
        top = t;
    }
    void SetBordered(bool bordered) override { plat::SetBordered(bordered); }
    void SetFullScreenWindow(bool fullScreen) override { plat::SetFullScreenWindow(fullScreen); }
    void CursorPos(int32_t& x, int32_t& y) override {
        int cx = 0, cy = 0;
        plat::CursorPos(cx, cy);
        x = cx;
        y = cy;
    }
    void SetCursorPos(int32_t x, int32_t y) override { plat::SetCursorPos(x, y); }
    void SetCursorVisible(bool visible) override { plat::SetCursorVisible(visible); }
    void SetRelativeMouse(bool on) override { plat::SetRelativeMouse(on); }
    void Quit() override { plat::Quit(); }
};

TMouseButton ToButton(plat::MouseButton b) {
    switch (b) {
    case plat::MouseButton::Left:
        return TMouseButton::Left;
    case plat::MouseButton::Right:
        return TMouseButton::Right;
    default:
        return TMouseButton::Middle;
    }
}

} // namespace

int ProgramEntry() {
    static TPlatformTimer timer;
    static TPlatformHost host;

    plat::SetAppTitle("Project: Korvanth");
    TGameWindow& w = GameWindow;
    w.DXDisplay = &PlatformDisplay();
    w.SystemGFX = &SystemGFX;
    w.SystemTimer = &timer;
    w.Host = &host;
    w.Calls = &RealGameCalls();
    plat::Display& d = plat::Display::Get();

    try {
        // The hidden window exists before start-up: Shift can only be read once it does.
        d.EnsureContext();
        w.FormCreate();
    } catch (const std::exception& e) {
        // Start-up stops at the failing step (a missing picture collection or font file); the
        // game cannot run without them.
        plat::ShowErrorBox(e.what());
        return 1;
    }

    plat::AppHandlers h;
    h.onActivate = [] { GameWindow.SystemTimerActivate(); };
    h.onDeactivate = [] { GameWindow.FormDeactivate(); };
    h.onTimer = [] { GameWindow.SystemTimerTimer(0); };
    h.onKeyDown = [](int vk) { GameWindow.FormKeyDown(vk); };
    h.onKeyUp = [](int vk) { GameWindow.FormKeyUp(vk); };
    h.onMouseMove = [](int x, int y, int relX, int relY) {
        if (InputState.Captured != 0 && GameWindow.RelativeMouseLook)
            GameWindow.MouseLookMove(x, y, relX, relY);
        else
            GameWindow.DXDisplayMouseMove(x, y);
    };
    h.onMouseDown = [](plat::MouseButton b, int x, int y) {
        GameWindow.DXDisplayMouseDown(ToButton(b), x, y);
    };
    h.onMouseUp = [](plat::MouseButton b, int x, int y) { GameWindow.DXDisplayMouseUp(ToButton(b), x, y); };
    h.onWheel = [](int direction) {
        if (direction > 0)
            GameWindow.FormMouseWheelUp();
        else if (direction < 0)
            GameWindow.FormMouseWheelDown();
    };
    h.onClose = [] { GameWindow.Close(); };

    plat::RunLoop(h); // shows the window and forces the first activation
    w.Close();
    // The window and the GL context go with the process: unloading the GL driver first only
    // turns its own leftovers into nameless leak reports under the sanitizers.
    return 0;
}

} // namespace kv

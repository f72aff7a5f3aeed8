#include "platform/app.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/vk_table.h"

namespace plat {

namespace {

// Our own window changes make the window system send focus events; they are no activation.
// They are ignored until this long after the handler that made the change has returned (X11
// itself holds focus changes back for 200 ms).
constexpr Uint32 kModeSwitchSettleMs = 500;
// data2 of a window event pushed by the test seams: never taken for such an echo.
constexpr Sint32 kInjectedMark = 0x4B56;

struct AppState {
    std::string title = "Project: Korvanth";
    FrameTimer timer;
    FrameRateMeter meter;
    bool quit = false;
    bool active = true;
    // Set together with active, but onActivate waits until the queued events have been handled.
    bool pendingActivation = false;
    uint64_t lastTick = 0;
    bool suppressFocus = false;
    Uint32 suppressFocusUntil = 0;
    bool windowChanged = false; // by the handler running now

    // A position asked for while the window is hidden: before the window is mapped a window
    // manager places its frame there, not the client area, so it is asked again once shown.
    bool placePending = false;
    int placeLeft = 0, placeTop = 0;

    bool cursorVisible = true;
    bool relativeMouse = false;
    // A cursor position asked for in relative mode, applied when that mode ends.
    bool pendingWarp = false;
    int pendingWarpX = 0, pendingWarpY = 0;

    std::function<void()> afterTickHook;
    std::function<void()> loopHook;
    std::function<void(const std::string&)> errorBoxHook;
    bool virtualClock = false;
    uint64_t virtualNow = 0;
    // -1 reads the keyboard; 0 and 1 force the answer.
    int shiftOverride = -1;
    std::string exeFolderOverride;
    // 0 until PushWakeUp has registered its event type.
    Uint32 wakeUpEvent = 0;

    // Events taken from SDL but not yet handed to the game, and the keys and buttons pressed
    // since the last tick: a release waits until a tick has seen its press.
    std::deque<SDL_Event> queue;
    std::vector<int> downsSinceTick;
};

// Built on first use, so it is ready even for calls made while other globals are being
// initialised.
AppState& S() {
    static AppState state;
    return state;
}

// Null while there is no window; callers must test for that.
SDL_Window* Win() {
    return static_cast<SDL_Window*>(Display::Get().NativeWindow());
}

Uint32 WinId() {
    SDL_Window* w = Win();
    return w ? SDL_GetWindowID(w) : 0;
}

// Lets the window manager's answers to a window change come in (pumped into SDL's queue, where the
// loop still finds them): done once the position has held for 50 ms, or after 400 ms.
void AwaitWindowManager(SDL_Window* w) {
    int lastX = 0, lastY = 0;
    SDL_GetWindowPosition(w, &lastX, &lastY);
    const Uint64 start = SDL_GetTicks64();
    Uint64 heldSince = start;
    while (SDL_GetTicks64() - start < 400) {
        SDL_Delay(10);
        SDL_PumpEvents();
        int x = 0, y = 0;
        SDL_GetWindowPosition(w, &x, &y);
        const Uint64 now = SDL_GetTicks64();
        if (x != lastX || y != lastY) {
            lastX = x;
            lastY = y;
            heldSince = now;
        } else if (now - heldSince >= 50) {
            return;
        }
    }
}

// Moves the window so that its client area lands at (left, top). SDL takes off the frame's size
// as far as it knows it, which just after a show or a border change may be out of date, so the
// request is corrected by where the window manager really put the client area.
void PlaceClientArea(SDL_Window* w, int left, int top) {
    if (HeadlessDriver()) {
        SDL_SetWindowPosition(w, left, top); // no frames there: placed as asked
        return;
    }
    AwaitWindowManager(w);
    int askX = left, askY = top;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SDL_SetWindowPosition(w, askX, askY);
        AwaitWindowManager(w);
        int x = 0, y = 0;
        SDL_GetWindowPosition(w, &x, &y);
        if (x == left && y == top) return;
        askX += left - x;
        askY += top - y;
    }
}

// Every handler runs inside this: an escaped error shows its text and the loop goes on.
void SettleAfterHandler();

template <class F> void GuardedCall(const F& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    } catch (...) {
        ShowErrorBox("Unknown error");
    }
    // Comes after the error box as well, so the time the box stayed open does not use up the
    // settling time.
    SettleAfterHandler();
}

void Guarded(const std::function<void()>& f) {
    // Handlers are optional; calling an empty std::function would throw.
    if (f) GuardedCall(f);
}

void StartSettling() {
    S().suppressFocus = true;
    S().suppressFocusUntil = SDL_GetTicks() + kModeSwitchSettleMs;
}

// Called around each of our own window changes.
void BeginOwnWindowChange() {
    // Makes SettleAfterHandler restart the settling time. A handler that changes the window at
    // 1000 ms and runs until 4000 ms has focus events ignored up to 4500, not 1500.
    S().windowChanged = true;
    StartSettling();
}
void EndOwnWindowChange() {
    SDL_PumpEvents(); // the echoes that are ready get their time stamps now
    StartSettling();
}

// After each handler: the settling time counts from its end, however long it ran.
void SettleAfterHandler() {
    if (!S().windowChanged) return;
    S().windowChanged = false;
    StartSettling();
}

// Compares the event's own time stamp, not the current time, so an echo handled late is still
// recognised. With a deadline of 1500, stamp 1499 is an echo and 1500 is not.
bool IsModeSwitchEcho(const SDL_WindowEvent& e) {
    if (e.data2 == kInjectedMark || !S().suppressFocus) return false;
    return !SDL_TICKS_PASSED(e.timestamp, S().suppressFocusUntil);
}

// Drops a waiting activation first: a gain and a loss handled in the same pass end inactive,
// without onActivate. The early return keeps a minimise followed by a focus loss from calling
// onDeactivate twice.
void Deactivate(const AppHandlers& h) {
    S().pendingActivation = false;
    if (!S().active) return;
    S().active = false;
    Guarded(h.onDeactivate);
}

// Further gains are ignored while active. The handler is called later, from RunLoop.
void RequestActivation() {
    if (S().active) return;
    S().active = true;
    S().pendingActivation = true;
}

void DispatchWindowEvent(const SDL_WindowEvent& e, const AppHandlers& h) {
    if (e.windowID != WinId()) return; // message boxes have windows of their own
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!IsModeSwitchEcho(e)) RequestActivation();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!IsModeSwitchEcho(e)) Deactivate(h);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Not tested for an echo, unlike the focus events: a minimised window always deactivates.
        Display::Get().SetMinimised(true);
        Deactivate(h);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        Display::Get().SetMinimised(false);
        Display::Get().PresentNextFlip();
        // Restored with the focus already ours: no focus event will follow.
        if (e.data2 != kInjectedMark && Win() && (SDL_GetWindowFlags(Win()) & SDL_WINDOW_INPUT_FOCUS))
            RequestActivation();
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Display::Get().PresentNextFlip();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Guarded(h.onClose);
        // SDL follows the closing of the last window with SDL_QUIT. The flag stops the queue
        // before that event, so onClose does not run for both.
        S().quit = true;
        break;
    default:
        break;
    }
}

// False for the extra buttons, which the game does not get; out is then left as it was.
bool ButtonOf(Uint8 sdlButton, MouseButton& out) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        out = MouseButton::Left;
        return true;
    case SDL_BUTTON_RIGHT:
        out = MouseButton::Right;
        return true;
    case SDL_BUTTON_MIDDLE:
        out = MouseButton::Middle;
        return true;
    default:
        return false;
    }
}

void Dispatch(const SDL_Event& e, const AppHandlers& h) {
    switch (e.type) {
    case SDL_QUIT:
        Guarded(h.onClose);
        S().quit = true;
        break;
    case SDL_WINDOWEVENT:
        DispatchWindowEvent(e.window, h);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
        if (vk < 0) break;
        if (e.type == SDL_KEYDOWN) {
            // Auto-repeat arrives here as further key-downs, since the repeat flag is not looked
            // at.
            if (h.onKeyDown) GuardedCall([&] { h.onKeyDown(vk); });
        } else if (h.onKeyUp) {
            GuardedCall([&] { h.onKeyUp(vk); });
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        int x = 0, y = 0;
        WindowToBackBuffer(e.motion.x, e.motion.y, x, y);
        // The position is in back-buffer pixels, but the relative motion is passed on as SDL
        // reports it, unscaled.
        if (h.onMouseMove) GuardedCall([&] { h.onMouseMove(x, y, e.motion.xrel, e.motion.yrel); });
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MouseButton b;
        if (!ButtonOf(e.button.button, b)) break;
        int x = 0, y = 0;
        WindowToBackBuffer(e.button.x, e.button.y, x, y);
        const auto& handler = e.type == SDL_MOUSEBUTTONDOWN ? h.onMouseDown : h.onMouseUp;
        if (handler) GuardedCall([&] { handler(b, x, y); });
        break;
    }
    case SDL_MOUSEWHEEL: {
        // The amount is dropped and the direction kept: y 3 gives one call with 1, and y -2 on a
        // flipped wheel gives 1 too.
        int y = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        if (y == 0 || !h.onWheel) break;
        int direction = y > 0 ? 1 : -1;
        GuardedCall([&] { h.onWheel(direction); });
        break;
    }
    default:
        break;
    }
}

// A key (by virtual key) or mouse button the event presses or releases; 0 for other events.
int InputIdOf(const SDL_Event& e) {
    // Adding 1 keeps virtual key 0 apart from "no input". Key 65 gives 66 and the left button
    // 1001, so keys and buttons do not collide as long as key codes stay below 1000.
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        int vk = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
        return vk < 0 ? 0 : 1 + vk;
    }
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) return 1000 + e.button.button;
    return 0;
}

// Hands the queued events to the game in order. A release of a key or button pressed since the
// last tick stops the queue until a tick has run, so a tap shorter than a tick is not lost.
void DispatchQueued(const AppHandlers& h) {
    AppState& s = S();
    while (!s.quit && !s.queue.empty()) {
        const SDL_Event e = s.queue.front();
        const int id = InputIdOf(e);
        const bool up = e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP;
        // A release is held back only while ticks can come. With the timer off or the game
        // inactive, waiting for one could block the queue for good, the event that reactivates the
        // game included.
        if (up && id != 0 && s.timer.Enabled && s.active &&
            std::find(s.downsSinceTick.begin(), s.downsSinceTick.end(), id) != s.downsSinceTick.end())
            return;
        s.queue.pop_front();
        if (!up && id != 0) s.downsSinceTick.push_back(id);
        Dispatch(e, h);
    }
}

// Waits for the next tick (at most `ms`), or less when an event comes: a loop that woke every
// millisecond to look for events cost the idle menu a few percent of a core.
void IdleStep(uint64_t ms) {
    // Each idle pass is worth one virtual millisecond, so a 20 ms interval takes 20 passes and no
    // real waiting. On the real clock a wait of 40 ms is cut to 15 and the loop comes back for the
    // rest; the null event leaves an arrival in SDL's queue for RunLoop to poll.
    if (S().virtualClock)
        ++S().virtualNow;
    else
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<uint64_t>(ms, 1, 15)));
}

// Message boxes take UTF-8; our texts are Windows-1252 bytes.
std::string ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool PushEvent(SDL_Event& e) {
    // Fails before SDL's events are started, and also when SDL filters the event out or its queue
    // is full.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    e.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1;
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = WinId();
    // Takes the event past the echo test, so a test need not wait out the settling time.
    e.window.data2 = kInjectedMark;
    PushEvent(e);
}

} // namespace

bool HeadlessDriver() {
    // Before video starts there is no current driver to ask, so the environment variable that
    // selects one is read.
    const char* driver =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// --- Frame timer ----------------------------------------------------------------------------

void FrameRateMeter::Reset() {
    *this = FrameRateMeter();
}

void FrameRateMeter::Count(uint64_t nowMs) {
    // The first call opens the interval and is not counted as a tick.
    if (!started_) {
        started_ = true;
        intervalStart_ = nowMs;
        ticks_ = 0;
        return;
    }
    ++ticks_;
    // The difference is unsigned, so nowMs must not go back between calls.
    uint64_t elapsed = nowMs - intervalStart_;
    if (elapsed >= 1000) {
        // Adding half of elapsed rounds to the nearest: 40 ticks in 1010 ms are 39.6 a second and
        // give 40. The rate then stands until another second has passed.
        rate_ = static_cast<int>((static_cast<uint64_t>(ticks_) * 1000 + elapsed / 2) / elapsed);
        ticks_ = 0;
        intervalStart_ = nowMs;
    }
}

// The meter belongs to the loop, not to the timer object, so any FrameTimer reports the same rate.
int FrameTimer::FrameRate() const {
    return S().meter.Rate();
}

FrameTimer& Timer() {
    return S().timer;
}

// --- Loop -------------------------------------------------------------------------------------

void RunLoop(const AppHandlers& h) {
    AppState& s = S();
    s.quit = false;
    s.queue.clear();
    s.downsSinceTick.clear();
    s.active = true;
    s.pendingActivation = false;
    Display& display = Display::Get();
    try {
        display.EnsureContext();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
        return;
    }
    display.ShowWindow(true);
    if (s.placePending && Win()) {
        s.placePending = false;
        PlaceClientArea(Win(), s.placeLeft, s.placeTop);
    }
    SDL_StopTextInput(); // typed text comes from the key table, not from input methods
    s.lastTick = NowMs();
    // Window managers do not always give a new window the focus: the first activation is ours.
    Guarded(h.onActivate);
    while (!s.quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            s.queue.push_back(e);
        DispatchQueued(h);
        if (s.quit) break;
        if (s.pendingActivation) {
            s.pendingActivation = false;
            Guarded(h.onActivate);
            if (s.quit) break;
        }
        if (s.loopHook && s.queue.empty()) s.loopHook();
        if (s.quit) break;
        if (!s.active) {
            SDL_WaitEvent(nullptr);
            continue;
        }
        uint64_t now = NowMs();
        const uint64_t interval = static_cast<uint64_t>(s.timer.IntervalMs > 0 ? s.timer.IntervalMs : 0);
        if (s.timer.Enabled && now - s.lastTick >= interval) {
            s.lastTick = now;
            s.meter.Count(now);
            Guarded(h.onTimer);
            s.downsSinceTick.clear();
            if (s.afterTickHook) s.afterTickHook();
        } else {
            IdleStep(s.timer.Enabled ? interval - (now - s.lastTick) : interval);
        }
    }
}

// The loop ends once the current handler returns, and events still queued are not handed out.
// RunLoop clears the flag at entry, so a call before it has no effect.
void Quit() {
    S().quit = true;
}

bool AppActive() {
    return S().active;
}

// --- OS services ----------------------------------------------------------------------------

void SetAppTitle(const std::string& title) {
    S().title = title;
    if (Win()) SDL_SetWindowTitle(Win(), ToUtf8(title).c_str());
}

const std::string& AppTitle() {
    return S().title;
}

void ShowErrorBox(const std::string& text) {
    // The hook replaces both the stderr line and the box.
    if (S().errorBoxHook) {
        S().errorBoxHook(text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", S().title.c_str(), text.c_str());
    if (HeadlessDriver()) return;
    SDL_Window* parent = Win();
    if (parent && (SDL_GetWindowFlags(parent) & SDL_WINDOW_HIDDEN)) parent = nullptr;
    // When no box can show (no display), stderr had it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ToUtf8(S().title).c_str(), ToUtf8(text).c_str(), parent);
}

std::string ExeFolder() {
    std::string folder = S().exeFolderOverride;
    if (folder.empty()) {
        if (char* base = SDL_GetBasePath()) {
            folder = base;
            SDL_free(base);
        } else {
            char buf[4096];
            ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
            if (n > 0) {
                // readlink adds no terminating zero, so its length is used. Cutting after the last
                // slash turns /opt/game/run into /opt/game/.
                folder.assign(buf, static_cast<std::size_t>(n));
                folder.erase(folder.find_last_of('/') + 1);
            }
        }
    }
    // Lets callers append a file name directly. The result stays empty when no folder was found.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void SleepMs(int ms) {
    if (ms <= 0) return;
    // Under the virtual clock a sleep just moves the time on.
    if (S().virtualClock)
        S().virtualNow += static_cast<uint64_t>(ms);
    else
        SDL_Delay(static_cast<Uint32>(ms));
}

uint64_t NowMs() {
    return S().virtualClock ? S().virtualNow : SDL_GetTicks64();
}

bool IsShiftDown() {
    if (S().shiftOverride >= 0) return S().shiftOverride != 0;
    Display::Get().EnsureContext();
    // Brings the modifier state up to date; the events collected here stay in SDL's queue for the
    // loop.
    SDL_PumpEvents();
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

// --- Window placement -----------------------------------------------------------------------

void SetClientSize(int width, int height) {
    if (!Win()) return;
    // Brackets the change so that the focus events it causes are not taken for an activation or a
    // loss.
    BeginOwnWindowChange();
    SDL_SetWindowSize(Win(), width, height);
    EndOwnWindowChange();
}

int WindowLeft() {
    int x = 0, y = 0;
    if (Win()) SDL_GetWindowPosition(Win(), &x, &y);
    return x;
}

int WindowTop() {
    int x = 0, y = 0;
    if (Win()) SDL_GetWindowPosition(Win(), &x, &y);
    return y;
}

void SetWindowPos(int left, int top) {
    SDL_Window* w = Win();
    if (!w) return;
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) {
        SDL_SetWindowPosition(w, left, top);
        S().placePending = true;
        S().placeLeft = left;
        S().placeTop = top;
        return;
    }
    S().placePending = false;
    PlaceClientArea(w, left, top);
}

void SetBordered(bool bordered) {
    SDL_Window* w = Win();
    if (!w) return;
    BeginOwnWindowChange();
    // A frame put on or taken off moves the client area by the frame's size; it stays put.
    const Uint32 flags = SDL_GetWindowFlags(w);
    const bool keepPlace = ((flags & SDL_WINDOW_BORDERLESS) != 0) == bordered &&
                           !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN));
    int left = 0, top = 0;
    SDL_GetWindowPosition(w, &left, &top);
    SDL_SetWindowBordered(w, bordered ? SDL_TRUE : SDL_FALSE);
    if (keepPlace) PlaceClientArea(w, left, top);
    EndOwnWindowChange();
}

void SetFullScreenWindow(bool fullScreen) {
    Display& display = Display::Get();
    // Comes before the window test, so the display is told the mode even when there is no window.
    display.SetFullScreen(fullScreen);
    if (!Win()) return;
    BeginOwnWindowChange();
    if (fullScreen) {
        // Desktop full screen keeps the monitor's current mode instead of switching it.
        SDL_SetWindowFullscreen(Win(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(Win(), 0);
        SDL_SetWindowSize(Win(), display.Width(), display.Height());
    }
    EndOwnWindowChange();
}

void ClampToVisibleDisplay(int& left, int& top, int width, int height) {
    // Without video the position stays as it was. Displays whose bounds cannot be read are left
    // out below.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    std::vector<Rect> displays;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0) displays.push_back({b.x, b.y, b.w, b.h});
    }
    ClampToDisplays(left, top, width, height, displays);
}

// --- Cursor -----------------------------------------------------------------------------------

void CursorPos(int& x, int& y) {
    x = y = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (HeadlessDriver()) {
        // No global pointer there: the window's own, placed at the window's position.
        SDL_GetMouseState(&x, &y);
        x += WindowLeft();
        y += WindowTop();
    } else {
        SDL_GetGlobalMouseState(&x, &y);
    }
}

void SetCursorPos(int x, int y) {
    // In relative mode the position is stored instead; the last request wins and is carried out by
    // SetRelativeMouse(false).
    if (S().relativeMouse) {
        S().pendingWarp = true;
        S().pendingWarpX = x;
        S().pendingWarpY = y;
        return;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The window warp is also the fallback where a global one fails. With the window at (100, 50),
    // a request for (130, 70) becomes (30, 20) inside it, the reverse of what CursorPos adds.
    if (HeadlessDriver() || SDL_WarpMouseGlobal(x, y) != 0) {
        if (Win()) SDL_WarpMouseInWindow(Win(), x - WindowLeft(), y - WindowTop());
    }
}

void SetCursorVisible(bool visible) {
    S().cursorVisible = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool CursorVisible() {
    return S().cursorVisible;
}

void SetRelativeMouse(bool on) {
    AppState& s = S();
    // Must be set before the warp below, or SetCursorPos would store the position again instead of
    // moving the cursor.
    s.relativeMouse = on;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); // may be unsupported
    if (!on && s.pendingWarp) {
        s.pendingWarp = false;
        SetCursorPos(s.pendingWarpX, s.pendingWarpY);
    }
}

bool RelativeMouse() {
    return S().relativeMouse;
}

namespace {
void CurrentSizes(int& winW, int& winH, int& drawW, int& drawH) {
    // All four stay 0 without a window. Window and drawable sizes can differ on high-density
    // displays, so the conversions get both.
    winW = winH = drawW = drawH = 0;
    if (!Win()) return;
    SDL_GetWindowSize(Win(), &winW, &winH);
    SDL_GL_GetDrawableSize(Win(), &drawW, &drawH);
}
} // namespace

void WindowToBackBuffer(int wx, int wy, int& bx, int& by) {
    int winW, winH, drawW, drawH;
    CurrentSizes(winW, winH, drawW, drawH);
    const Display& d = Display::Get();
    WindowToBackBuffer(wx, wy, winW, winH, drawW, drawH, d.Width(), d.Height(), bx, by);
}

void BackBufferToWindow(int bx, int by, int& wx, int& wy) {
    int winW, winH, drawW, drawH;
    CurrentSizes(winW, winH, drawW, drawH);
    const Display& d = Display::Get();
    BackBufferToWindow(bx, by, winW, winH, drawW, drawH, d.Width(), d.Height(), wx, wy);
}

// --- Test seams -------------------------------------------------------------------------------

void PushRawKey(int scancode, int keycode, bool down, bool repeat) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WinId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = keycode;
    PushEvent(e);
}

void PushKey(int vk, bool down, bool repeat) {
    int scancode = 0, keycode = 0;
    // Throws instead of pushing a key that Dispatch would drop.
    if (!SdlKeyForVirtualKey(vk, scancode, keycode))
        throw std::invalid_argument("no key gives virtual-key code " + std::to_string(vk));
    PushRawKey(scancode, keycode, down, repeat);
}

void PushMouseMove(int x, int y, int relX, int relY) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WinId();
    // Callers give back-buffer coordinates; they become window ones here because Dispatch converts
    // them back.
    BackBufferToWindow(x, y, e.motion.x, e.motion.y);
    e.motion.xrel = relX;
    e.motion.yrel = relY;
    PushEvent(e);
}

void PushMouseButton(MouseButton button, bool down, int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WinId();
    e.button.button = button == MouseButton::Left    ? SDL_BUTTON_LEFT
                      : button == MouseButton::Right ? SDL_BUTTON_RIGHT
                                                     : SDL_BUTTON_MIDDLE;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    BackBufferToWindow(x, y, e.button.x, e.button.y);
    PushEvent(e);
}

void PushWheel(int y, bool flipped) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WinId();
    e.wheel.y = y;
    e.wheel.preciseY = static_cast<float>(y);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    PushEvent(e);
}

void PushFocus(bool gained) {
    PushWindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void PushMinimised(bool minimised) {
    // A pushed restore does not activate the game by itself, because of its mark; PushFocus(true)
    // has to follow.
    PushWindowEvent(minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

void PushWindowClose() {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

void PushWakeUp() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    // The type is registered once and reused. Dispatch ignores it: the event serves to end SDL's
    // wait, so the loop makes another pass.
    if (S().wakeUpEvent == 0) {
        Uint32 type = SDL_RegisterEvents(1);
        if (type == static_cast<Uint32>(-1)) return;
        S().wakeUpEvent = type;
    }
    SDL_Event e;
    SDL_zero(e);
    e.type = S().wakeUpEvent;
    PushEvent(e);
}

void SetAfterTickHook(std::function<void()> hook) {
    S().afterTickHook = std::move(hook);
}
void SetLoopHook(std::function<void()> hook) {
    S().loopHook = std::move(hook);
}

void UseVirtualClock(bool on) {
    // Virtual time starts at 0 again on each call. Switch before RunLoop, which takes its first
    // lastTick from the clock in use.
    S().virtualClock = on;
    S().virtualNow = 0;
}

void SetShiftOverride(int state) {
    // Any negative state goes back to the keyboard; other values shrink to 0 or 1, so 5 counts as
    // 1.
    S().shiftOverride = state < 0 ? -1 : (state ? 1 : 0);
}
void SetExeFolderOverride(const std::string& folder) {
    S().exeFolderOverride = folder;
}
void SetErrorBoxHook(std::function<void(const std::string&)> hook) {
    S().errorBoxHook = std::move(hook);
}

void ResetAppForTests() {
    AppState& s = S();
    Uint32 wakeUp = s.wakeUpEvent;
    // SDL's mouse mode and cursor are put back while the old flags still tell that they were
    // changed; the assignment below wipes them.
    if (s.relativeMouse && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!s.cursorVisible && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
    s = AppState();
    s.wakeUpEvent = wakeUp; // registered types cannot be returned
    // Events pushed but not yet polled must not reach the next test.
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace plat

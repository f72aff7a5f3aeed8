// The main window's outside world for the benchmarks: a host that gives the window the game's size
// as the real one does (a frame in memory of the window's size goes straight into its pixels),
// does nothing else and counts the error boxes a tick raises, and a frame timer that is always on.
#pragma once
#include <string>

#include "platform/app.h"
#include "shell/game_window.h"
#include "support/paths.h"

namespace kvbench {

class QuietHost final : public kv::IMainWindowHost {
  public:
    std::string ExeFolder() override { return kvtest::BuildDir() + "/"; }
    bool IsShiftDown() override { return false; }
    void SleepMs(int32_t) override {}
    void ShowErrorBox(const std::string&) override { ++errors; }
    void SetClientSize(int32_t w, int32_t h) override { plat::SetClientSize(w, h); }
    int32_t Left() override { return 0; }
    int32_t Top() override { return 0; }
    void SetPos(int32_t, int32_t) override {}
    void ClampToVisibleDisplay(int32_t&, int32_t&, int32_t, int32_t) override {}
    void SetBordered(bool) override {}
    void SetFullScreenWindow(bool) override {}
    void CursorPos(int32_t& x, int32_t& y) override { x = y = 0; }
    void SetCursorPos(int32_t, int32_t) override {}
    void SetCursorVisible(bool) override {}
    void SetRelativeMouse(bool) override {}
    void Quit() override {}
    int errors = 0;
};

class SteadyTimer final : public kv::IFrameTimer {
  public:
    void SetEnabled(bool) override {}
    bool Enabled() const override { return true; }
    int32_t FrameRate() const override { return 67; }
};

} // namespace kvbench

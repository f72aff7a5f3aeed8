#pragma once
// The main window's outside world for programs without a user: the executable lies in the folder
// given, the platform window (when there is one) takes the game's size as the real host gives it,
// error boxes are only counted, and nothing else does anything. Header-only, so that the fuzz
// harnesses, built without the test support library, can use it too.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/app.h"
#include "shell/game_window.h"

namespace kvtest {

class NullHost final : public kv::IMainWindowHost {
  public:
    explicit NullHost(std::string exeFolder) : exeFolder_(std::move(exeFolder)) {}
    std::string ExeFolder() override { return exeFolder_; }
    bool IsShiftDown() override { return false; }
    void SleepMs(int32_t) override {}
    void ShowErrorBox(const std::string&) override { ++errors; }
    // A frame in memory of the window's size goes straight into its pixels.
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

    int errors = 0; // error boxes shown

  private:
    std::string exeFolder_;
};

} // namespace kvtest

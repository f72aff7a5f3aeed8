// The main window's outside world for the benchmarks: the null host with the executable in the
// build folder, and a frame timer that is always on; and the start of a benchmark on the real
// display.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "platform/display.h"
#include "shell/game_window.h"
#include "shell/platform_display.h"
#include "support/null_host.h"
#include "support/paths.h"
#include "world/main_state.h"

namespace kvbench {

class SteadyTimer final : public kv::IFrameTimer {
  public:
    void SetEnabled(bool) override {}
    bool Enabled() const override { return true; }
    int32_t FrameRate() const override { return 67; }
};

inline kvtest::NullHost& Host() {
    static kvtest::NullHost host(kvtest::BuildDir() + "/");
    return host;
}

// The main window on the real display (offscreen unless a driver is named) in the main menu's
// state, windowed in the default mode, with the built pictures and fonts and no GUI window open;
// the first tick is left to the benchmark. Skips the benchmark and answers false when the built
// art cannot be read.
inline bool StartWindowed(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static SteadyTimer timer;
    kv::ResetGameWindow();
    kv::ClearGUI();
    kv::GameWindow.Host = &Host();
    kv::GameWindow.SystemTimer = &timer;
    kv::GameWindow.DXDisplay = &kv::PlatformDisplay();
    kv::GFXFolder = kvtest::SystemDir() + "/GFX/";
    kv::DataFolder = kvtest::SystemDir() + "/Data/";
    plat::Display::Get().EnsureContext();
    kv::SetDefaultSettings(kv::Settings);
    kv::Settings.FullScreen = 0;
    try {
        kv::SystemGFX.LoadFromFile(kv::GFXFolder + "SystemGFX.dat");
        kv::LoadSystemFonts(kv::DataFolder);
    } catch (...) {
        state.SkipWithError("the built pictures and fonts are needed");
        return false;
    }
    kv::GameState = 1;
    kv::GameWindow.ApplyDisplayMode();
    Host().errors = 0;
    return true;
}

} // namespace kvbench

// The main menu with its title animation and fly-bys, and a frame with the new-game window open,
// on the real display at 1024 x 768 with the built pictures and fonts. At 66.7 ticks a second the
// menu must keep under 15% of one core busy (a tick under 2.25 ms of process CPU); a frame with the
// new-game window open must take under 3 ms of wall time.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "platform/display.h"
#include "quiet_host.h"
#include "screens/new_game_window.h"
#include "shell/game_window.h"
#include "shell/platform_display.h"
#include "support/paths.h"

namespace {

// The main window on the real display in the main menu, with the built art.
bool StartMenu(benchmark::State& state) {
    if (!kvbench::StartWindowed(state)) return false;
    kv::MenuAnimation = 50;
    kv::GameWindow.SystemTimerTimer(0); // the first drawable tick opens the menu
    kvbench::Host().errors = 0;
    return true;
}

void BM_MainMenuAnimatedTick(benchmark::State& state) {
    if (!StartMenu(state)) return;
    for (auto _ : state) {
        // The title settled, and a fly-by always crossing.
        kv::MenuAnimation = 305;
        if (kv::FlyByActive == 0) {
            kv::FlyByActive = 1;
            kv::FlyByRightward = 1;
            kv::FlyByX = -150.0;
            kv::FlyBySpeed = 3.0;
        }
        kv::GameWindow.SystemTimerTimer(0);
    }
    if (kvbench::Host().errors != 0) state.SkipWithError("a tick raised an error");
    plat::Display::Get().Finalize();
}
// Process CPU time: the software GL driver draws on threads of its own.
BENCHMARK(BM_MainMenuAnimatedTick)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NewGameWindowFrame(benchmark::State& state) {
    if (!StartMenu(state)) return;
    kv::ShowNewGameSettings();
    kv::LayoutNewGameSettings(true);
    for (auto _ : state)
        kv::GameWindow.SystemTimerTimer(0);
    if (kvbench::Host().errors != 0) state.SkipWithError("a tick raised an error");
    plat::Display::Get().Finalize();
}
BENCHMARK(BM_NewGameWindowFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

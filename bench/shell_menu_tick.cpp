// One main-menu tick on the real display at 1024 x 768 (fill, GUI pass, flip). At 66.7 ticks a
// second, a tick of t ms keeps t x 6.67 percent of a core busy: the menu idles within a quarter of
// a core while a tick stays under 3.75 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/picture_collection.h"
#include "platform/display.h"
#include "quiet_host.h"
#include "shell/game_window.h"
#include "shell/platform_display.h"
#include "support/paths.h"

namespace {

void BM_MainMenuTick(benchmark::State& state) {
    if (!kvbench::StartWindowed(state)) return; // the menu frame draws the title pictures
    kv::MenuAnimation = 50;
    kv::GameWindow.SystemTimerTimer(0); // the first drawable tick opens the menu
    for (auto _ : state)
        kv::GameWindow.SystemTimerTimer(0);
    plat::Display::Get().Finalize();
}
// Process CPU time: the software GL driver draws on threads of its own.
BENCHMARK(BM_MainMenuTick)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

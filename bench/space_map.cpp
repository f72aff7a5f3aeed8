// One whole space-map tick on the real display at 1024 x 768 after a new game with aliens in
// flight: the simulation step, the scene, the buttons and the flip, wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/png_codec.h"
#include "quiet_host.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "shell/platform_display.h"
#include "support/paths.h"
#include "world/game_setup.h"
#include "world/ship_records.h"

namespace {

void BM_SpaceMapTick(benchmark::State& state) {
    if (!kvbench::StartWindowed(state)) return;
    kv::GameWindow.SystemTimerTimer(0); // the first drawable tick

    kv::SetDefaultGameSetup();
    kv::StartNewGame(false);
    kv::ClearGUI(); // as the new-game window's OK leaves it: no window open, the world moving
    // Twenty aliens between the two stars, on their way to the home planets.
    int sent = 0;
    for (std::size_t i = 0; i < kv::Ships.size() && sent < 20; ++i) {
        kv::TShip& s = kv::Ships[i];
        if (s.IsCraft != 0) continue;
        s.Planet = -1;
        s.TargetPlanet = sent % 4;
        s.SpaceX = 1600 + 120.0 * sent;
        s.SpaceY = 700 + 60.0 * (sent % 7);
        s.Yaw = -1.2;
        ++sent;
    }
    for (int i = 0; i < 60; ++i) // the map camera settles
        kv::GameWindow.SystemTimerTimer(0);
    const unsigned long reusedBefore = plat::FirstDrawsReused();
    for (auto _ : state)
        kv::GameWindow.SystemTimerTimer(0);
    // The share of frames whose background was put back rather than drawn.
    state.counters["background_reused"] =
        double(plat::FirstDrawsReused() - reusedBefore) / double(std::max<int64_t>(state.iterations(), 1));
    int flying = 0;
    for (const kv::TShip& s : kv::Ships)
        flying += s.IsCraft == 0 && s.Planet == -1 && s.Destroyed == 0;
    state.counters["aliens_in_flight"] = sent;
    state.counters["still_in_flight"] = flying; // at the end of the run
    // The last frame as a picture, for a look at what was measured.
    std::vector<uint32_t> px = plat::Display::Get().ReadBackBuffer();
    if (px.size() == 1024u * 768u)
        plat::WritePngFile(kvtest::BuildDir() + "/bench-space-map-frame.png", 1024, 768, px.data());
    plat::Display::Get().Finalize();
}
// A fixed run of ticks: the aliens reach their planets within about a minute of game time, and a
// longer run would measure a map with fewer and fewer of them in flight.
BENCHMARK(BM_SpaceMapTick)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

// The planet view of a new game at 1024 x 768 on the real display: default rules, planet 0, the
// camera behind the player's craft on its base, aliens about. BM_PlanetViewTick is the whole tick
// as the game runs it (simulation, scene, ships, shadows, particles, radar, head-up lines, Flip);
// BM_PlanetViewScene is the scene alone: clear, DrawPlanetView and Flip.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/png_codec.h"
#include "quiet_host.h"
#include "render/camera.h"
#include "render/planet_entry.h"
#include "render/planet_scene.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "shell/platform_display.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace {

// A new game with default rules, entered on planet 0, its first frames drawn.
bool EnterNewGame(benchmark::State& state) {
    if (!kvbench::StartWindowed(state)) return false;
    kv::GameWindow.SystemTimerTimer(0); // the first drawable tick opens the menu
    kv::SetDefaultGameSetup();
    kv::StartNewGame(false);
    kv::ClearGUI(); // as the new-game window's OK leaves it: no window open, the world moving
    kv::EnterPlanet(0);
    for (int i = 0; i < 30; ++i)
        kv::GameWindow.SystemTimerTimer(0);
    return true;
}

void Finish(const char* png) {
    std::vector<uint32_t> px = plat::Display::Get().ReadBackBuffer();
    plat::WritePngFile(kvtest::BuildDir() + "/" + png, 1024, 768, px.data());
    plat::Display::Get().Finalize();
}

void BM_PlanetViewTick(benchmark::State& state) {
    if (!EnterNewGame(state)) return;
    for (auto _ : state) {
        kv::GameWindow.SystemTimerTimer(0);
        plat::Device().Finish();
    }
    state.counters["state"] = kv::GameState;
    Finish("bench-planet-view-tick.png");
}
BENCHMARK(BM_PlanetViewTick)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

void BM_PlanetViewScene(benchmark::State& state) {
    if (!EnterNewGame(state)) return;
    const kv::TPlanet& planet = kv::PlanetAt(kv::CurrentPlanet);
    for (auto _ : state) {
        const double f = kv::FogFactor;
        plat::Display::Get().Clear(kv::Trunc(planet.SkyR * f), kv::Trunc(planet.SkyG * f),
                                   kv::Trunc(planet.SkyB * f));
        plat::Device().SetTransform(plat::TransformType::View, kv::ViewMatrix);
        kv::DrawPlanetView();
        kv::GameWindow.DXDisplay->Flip();
    }
    Finish("bench-planet-view-scene.png");
}
BENCHMARK(BM_PlanetViewScene)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

} // namespace

#include <benchmark/benchmark.h>

#include "core/random.h"
#include "gui/picture_collection.h"
#include "platform/device3d_recorder.h"
#include "shell/new_game.h"
#include "simulation/ship_movement.h"
#include "support/paths.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/ship_locators.h"
#include "world/ship_spawning.h"

using namespace kv;

namespace {

void UseBuiltWorld() {
    DataFolder = kvtest::SystemDir() + "/Data/";
    // The set-up reloads the 3D graphics: the built pictures and a recording device stand in.
    static plat::RecordingDevice3D recorder;
    plat::SetDevice(&recorder);
    if (SystemGFX.Count() == 0) SystemGFX.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
    SetDefaultGameSetup();
    GameSetup.PlanetCount = 4;
    GameSetup.StartAliens = 50;
    GameSetup.HomeDefenders = 10;
    GameSetup.CraftsPerPlanet = 5;
}

} // namespace

// The whole set-up without progress, the world load included.
static void BM_StartNewGame(benchmark::State& state) {
    UseBuiltWorld();
    SetRandSeed(1);
    for (auto _ : state) {
        StartNewGame(false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StartNewGame)->Unit(benchmark::kMillisecond);

static void BM_RegisterShipsInLocators(benchmark::State& state) {
    UseBuiltWorld();
    StartNewGame(false);
    for (auto _ : state) {
        RegisterShipsInLocators();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RegisterShipsInLocators)->Unit(benchmark::kMillisecond);

// One move of every ship of a new game, each drifting across cell borders. The drift turns back
// every 400 moves, so the ships keep crossing cells instead of resting against the planet's edge.
static void BM_MoveShipOnPlanet(benchmark::State& state) {
    UseBuiltWorld();
    StartNewGame(false);
    const i32 count = static_cast<i32>(Ships.size());
    for (i32 i = 0; i < count; ++i) {
        Ships[i].VelX = 17 + i % 5;
        Ships[i].VelZ = -13 + i % 7;
    }
    int moves = 0;
    for (auto _ : state) {
        for (i32 i = 0; i < count; ++i)
            MoveShipOnPlanet(i);
        if (++moves == 400) {
            moves = 0;
            for (TShip& s : Ships) {
                s.VelX = -s.VelX;
                s.VelZ = -s.VelZ;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MoveShipOnPlanet);

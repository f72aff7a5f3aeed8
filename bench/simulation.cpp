#include <benchmark/benchmark.h>

#include "simulation/ship_update.h"
#include "support/headless_game.h"
#include "world/particle_records.h"
#include "world/ship_records.h"

namespace {

// The IMPOSSIBLE level after 5,000 ticks of the space map: a hundred aliens at home and the first
// ones launched. Each benchmark goes on from where the game stands, for a fixed number of ticks,
// so the figures are of ticks 5,000 to 6,000 and 6,000 to 7,000.
kvtest::HeadlessGame& BusyGame() {
    static kvtest::HeadlessGame* game = [] {
        auto* g = new kvtest::HeadlessGame(11, kvtest::ApplyImpossibleRules);
        g->CheckEveryTick = false;
        g->Run(5000);
        return g;
    }();
    return *game;
}

void Describe(benchmark::State& state) {
    int space = 0, home = 0, away = 0;
    for (const kv::TShip& s : kv::Ships) {
        if (s.Destroyed != 0 || s.IsCraft != 0) continue;
        if (s.Planet == -1)
            ++space;
        else if (s.Planet == 4)
            ++home;
        else
            ++away;
    }
    state.counters["ships"] = static_cast<double>(kv::Ships.size());
    state.counters["aliens_home"] = home;
    state.counters["aliens_space"] = space;
    state.counters["aliens_planets"] = away;
    state.counters["particles"] = static_cast<double>(kv::Particles.size());
}

} // namespace

// One whole headless tick: the ship pass, missiles, radar updates, the sweep, the planet check,
// the clocks, the orbits and the particles.
static void BM_BusySimulationTick(benchmark::State& state) {
    kvtest::HeadlessGame& game = BusyGame();
    Describe(state);
    for (auto _ : state) {
        game.Tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BusySimulationTick)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The ship pass alone in the same game.
static void BM_BusyShipPass(benchmark::State& state) {
    BusyGame();
    Describe(state);
    for (auto _ : state) {
        kv::UpdateShips();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BusyShipPass)->Unit(benchmark::kMicrosecond)->Iterations(1000);

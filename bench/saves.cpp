// Saving and loading a slot of a default game, on the disk the build lives on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "files/save_slots.h"
#include "gui/gui_objects.h"
#include "shell/game_window.h"
#include "shell/game_window_fakes.h"
#include "support/headless_game.h"
#include "support/paths.h"

using namespace kv;

namespace {

// The global GameWindow keeps pointers to these fakes, so the object must stay alive while a game
// is saved or loaded. The log is declared first because the fakes are constructed from it.
struct SaveBench {
    kvtest::Log log;
    kvtest::FakeDisplay display{log};
    kvtest::FakeTimer timer{log};
    kvtest::FakeHost host{log};
    std::unique_ptr<kvtest::HeadlessGame> game;

    SaveBench() {
        // Clears what an earlier benchmark left in the globals before the new game is built on
        // them.
        kvtest::ResetAllGameState();
        game = std::make_unique<kvtest::HeadlessGame>(7, kvtest::ApplyDefaultRules);
        host.exeFolder = kvtest::MakeTempDir("bench_saves");
        std::filesystem::create_directories(host.exeFolder + "System/Saved Games");
        GameWindow.Host = &host;
        GameWindow.SystemTimer = &timer;
        GameWindow.DXDisplay = &display;
        game->Run(200);
    }
};

} // namespace

static void BM_SaveGame(benchmark::State& state) {
    SaveBench bench;
    for (auto _ : state) {
        if (!SaveGame(0)) state.SkipWithError("save failed");
        // Emptied each round so that the log does not grow with the iteration count.
        bench.log.clear();
    }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

static void BM_LoadGame(benchmark::State& state) {
    SaveBench bench;
    // The set-up makes its own temporary folder, so slot 0 needs a save before the loop can load
    // it.
    if (!SaveGame(0)) state.SkipWithError("save failed");
    for (auto _ : state) {
        if (!LoadGame(0)) state.SkipWithError("load failed");
        ClearGUI();
        bench.log.clear();
    }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

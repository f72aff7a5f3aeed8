/*
 * Times building the world, loading it from its file, and two kinds of ground height query on one
 * planet. The query benchmarks build the world once outside the timed loop and sum the heights, so
 * the results stay in use. They count the queries of each pass, from which the items per second
 * and the time per query are reported.
 */
#include <benchmark/benchmark.h>

#include "support/paths.h"
#include "world/ground_height.h"
#include "world/world_file.h"

using namespace kv;

// All five planets, without writing the file.
static void BM_BuildWorld(benchmark::State& state) {
    for (auto _ : state) {
        GenerateWorld();
        // Makes the compiler treat the world's memory as read here, so that building it cannot be
        // optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildWorld)->Unit(benchmark::kMillisecond);

// From the built file, which the first iteration brings into the page cache.
static void BM_LoadWorld(benchmark::State& state) {
    const std::string dataFolder = kvtest::SystemDir() + "/Data/";
    for (auto _ : state) {
        LoadWorld(dataFolder);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

// One query per step over a grid of points covering every cell of the largest planet.
static void BM_GetCellGroundHeight(benchmark::State& state) {
    GenerateWorld();
    const i32 planet = 2;
    const i32 size = Planets[planet].Size;
    int64_t queries = 0;
    for (auto _ : state) {
        double sum = 0;
        for (i32 x = 0; x < size; ++x)
            for (i32 z = 0; z < size; ++z)
                for (i32 s = 7; s < 256; s += 62)
                    for (i32 t = 3; t < 256; t += 62)
                        sum += GetCellGroundHeight(planet, x, z, s, t);
        benchmark::DoNotOptimize(sum);
        // s takes 7, 69, 131, 193 and 255, and t takes 3, 65, 127, 189 and 251, which makes 5 * 5
        // = 25 queries a cell.
        queries += int64_t(size) * size * 25;
    }
    state.SetItemsProcessed(queries);
    // kIsRate divides the count by the elapsed time and kInvert turns that into time per query.
    state.counters["ns_per_query"] = benchmark::Counter(
        static_cast<double>(queries), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetCellGroundHeight)->Unit(benchmark::kMillisecond);

static void BM_GetGroundHeight(benchmark::State& state) {
    GenerateWorld();
    const i32 planet = 2;
    const i32 extent = 20 * Planets[planet].Size;
    int64_t queries = 0;
    for (auto _ : state) {
        double sum = 0;
        for (i32 x = -10; x < extent - 10; x += 7)
            for (i32 z = -10; z < extent - 10; z += 7)
                sum += GetGroundHeight(planet, x, z);
        benchmark::DoNotOptimize(sum);
        // Each axis has extent / 7 points, rounded up: for an extent of 40, x runs -10, -3, 4, 11,
        // 18, 25 and (40 + 6) / 7 = 6.
        queries += int64_t((extent + 6) / 7) * ((extent + 6) / 7);
    }
    state.SetItemsProcessed(queries);
    state.counters["ns_per_query"] = benchmark::Counter(
        static_cast<double>(queries), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetGroundHeight)->Unit(benchmark::kMillisecond);

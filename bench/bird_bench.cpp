// The bird game in play: one whole frame (update, physics, tweens and the offscreen render)
// with its median over repetitions, and the process's memory over a ten-minute autoplay
// (goal: a peak under 80 MiB, flat after the first minute).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/bench_support.h"
#include "games/bird/BirdAutoplayer.h"
#include "games/bird/BirdGameController.h"

namespace {

using BirdRun = bench::GameRun<GameBird::BirdAutoplayer, GameBird::BirdGameController>;

void BM_BirdFrameInPlay(benchmark::State& state) {
    BirdRun run(true, "");
    if (!run.IntoPlay(120)) {  // well into the row
        state.SkipWithError("the autoplay never started a play");
        return;
    }
    for (auto _ : state) run.Frame();
    state.counters["playing"] = run.Playing() ? 1 : 0;
}
BENCHMARK(BM_BirdFrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BirdAutoplayTenMinutesMemory(benchmark::State& state) {
    for (auto _ : state) {
        BirdRun run(false, "");
        bench::TenMinutesMemory(run, state);
    }
}
BENCHMARK(BM_BirdAutoplayTenMinutesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

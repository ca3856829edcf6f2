// The Dunk game in play: one whole frame (update, physics with the row of hoop groups,
// tweens and the offscreen render) with its median over repetitions, and the process's
// memory over a ten-minute autoplay (goal: flat after the first minute).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/bench_support.h"
#include "games/dunk/DunkAutoplayer.h"
#include "games/dunk/DunkGameController.h"

namespace {

using DunkRun = bench::GameRun<GameDunk::DunkAutoplayer, GameDunk::DunkGameController>;

void BM_DunkFrameInPlay(benchmark::State& state) {
    DunkRun run(true, "BouncyDunk");
    if (!run.IntoPlay(240)) {  // a few hoops in
        state.SkipWithError("the autoplay never started a play");
        return;
    }
    for (auto _ : state) run.Frame();
    state.counters["playing"] = run.Playing() ? 1 : 0;
}
BENCHMARK(BM_DunkFrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DunkAutoplayTenMinutesMemory(benchmark::State& state) {
    for (auto _ : state) {
        DunkRun run(false, "BouncyDunk");
        bench::TenMinutesMemory(run, state);
    }
}
BENCHMARK(BM_DunkAutoplayTenMinutesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

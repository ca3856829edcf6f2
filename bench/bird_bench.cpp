// The bird game in play: one whole frame (update, physics, tweens and the offscreen render)
// with its median over repetitions, and the process's memory over a ten-minute autoplay
// (goal: a peak under 80 MiB, flat after the first minute).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/BirdRun.h"

namespace {

// Kilobytes from /proc/self/status: VmRSS now, VmHWM the peak.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string name;
    long value = 0;
    while (in >> name) {
        if (name == key) {
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

void BM_BirdFrameInPlay(benchmark::State& state) {
    BirdRun run(true);
    if (!run.IntoPlay()) {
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

// The resident memory of MINUTES of autoplay: after the first minute, its highest after
// that (sampled every ten seconds), and the peak.
void AutoplayMemory(benchmark::State& state, int minutes) {
    for (auto _ : state) {
        BirdRun run(false);
        long afterFirstMinute = 0;
        long highestLater = 0;
        for (int frame = 1; frame <= 60 * 60 * minutes; ++frame) {
            run.Frame();
            if (frame == 60 * 60) afterFirstMinute = StatusKb("VmRSS:");
            if (frame > 60 * 60 && frame % 600 == 0)
                highestLater = std::max(highestLater, StatusKb("VmRSS:"));
        }
        state.counters["rss_after_1min_MiB"] = static_cast<double>(afterFirstMinute) / 1024.0;
        state.counters["rss_max_after_1min_MiB"] = static_cast<double>(highestLater) / 1024.0;
        state.counters["peak_MiB"] = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
        state.counters["entities_end"] = run.world->entityCount();
    }
}

void BM_BirdAutoplayTenMinutesMemory(benchmark::State& state) {
    AutoplayMemory(state, 10);
}
BENCHMARK(BM_BirdAutoplayTenMinutesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BirdAutoplayOneHourMemory(benchmark::State& state) {
    AutoplayMemory(state, 60);
}
BENCHMARK(BM_BirdAutoplayOneHourMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

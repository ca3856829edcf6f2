// The bird game in play: one whole frame (update, physics, tweens and the offscreen render)
// with its median over repetitions, and the process's memory over a ten-minute autoplay
// (goal: a peak under 80 MiB, flat after the first minute).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/AppHooks.h"
#include "app/Modules.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"
#include "games/bird/BirdAutoplayer.h"
#include "games/bird/BirdGameController.h"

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

struct BirdRun {
    std::unique_ptr<engine::World> world;
    GameBird::BirdAutoplayer player;

    explicit BirdRun(bool render) {
        engine::Log::SetConsole(false);
        engine::Prefs::OpenInMemory();
        engine::WorldConfig config;
        config.headless = true;
        config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/assets";
        world = std::make_unique<engine::World>(config);
        AppOptions options;
        options.headless = true;
        InstallModules(*world, options);
        if (auto* r = engine::RenderModule::Instance()) r->SetAlwaysRender(render);
        world->LoadSceneAdditive(world->BuildList().front());
    }
    ~BirdRun() {
        world.reset();
        ResetAppHooks();
    }
    void Frame() {
        player.Play(*world);
        world->Frame();
    }
    bool Playing() const {
        auto* game = world->FindObjectOfType<GameBird::BirdGameController>();
        return game != nullptr && game->gameState() == GameState::PLAYING;
    }
};

void BM_BirdFrameInPlay(benchmark::State& state) {
    BirdRun run(true);
    for (int i = 0; i < 60 * 5 && !run.Playing(); ++i) run.Frame();
    if (!run.Playing()) {
        state.SkipWithError("the autoplay never started a play");
        return;
    }
    for (int i = 0; i < 120; ++i) run.Frame();  // well into the row
    for (auto _ : state) run.Frame();
    state.counters["playing"] = run.Playing() ? 1 : 0;
}
BENCHMARK(BM_BirdFrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BirdAutoplayTenMinutesMemory(benchmark::State& state) {
    for (auto _ : state) {
        BirdRun run(false);
        long afterFirstMinute = 0;
        long highestLater = 0;
        for (int frame = 1; frame <= 60 * 600; ++frame) {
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
BENCHMARK(BM_BirdAutoplayTenMinutesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

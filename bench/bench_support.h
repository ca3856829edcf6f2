// What the game benchmarks share: one headless run of a game scene driven by its autoplay
// player, and the process's memory from /proc.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppHooks.h"
#include "app/Modules.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"
#include "framework/GameState.h"

namespace bench {

// Kilobytes from /proc/self/status: VmRSS now, VmHWM the peak.
inline long StatusKb(const char* key) {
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

// SCENE (the build list's first when empty) of the assets folder ASSETS played by PLAYER,
// whose game is GAME.
template <class Player, class Game>
struct GameRun {
    std::unique_ptr<engine::World> world;
    Player player;

    GameRun(bool render, const std::string& scene,
            const std::string& assets = std::string(SOARY_SOURCE_DIR) + "/assets") {
        engine::Log::SetConsole(false);
        engine::Prefs::OpenInMemory();
        engine::WorldConfig config;
        config.headless = true;
        config.assetsDir = assets;
        world = std::make_unique<engine::World>(config);
        AppOptions options;
        options.headless = true;
        InstallModules(*world, options);
        if (auto* r = engine::FindModule<engine::RenderModule>()) r->SetAlwaysRender(render);
        world->LoadSceneAdditive(scene.empty() ? world->BuildList().front() : scene);
    }
    ~GameRun() {
        world.reset();
        ResetAppHooks();
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    void Frame() {
        player.Play(*world);
        world->Frame();
    }
    bool Playing() const {
        auto* game = world->FindObjectOfType<Game>();
        return game != nullptr && game->gameState() == GameState::PLAYING;
    }
    // Runs until a play has started and then FRAMES more; false when none started.
    bool IntoPlay(int frames) {
        for (int i = 0; i < 60 * 5 && !Playing(); ++i) Frame();
        if (!Playing()) return false;
        for (int i = 0; i < frames; ++i) Frame();
        return true;
    }
};

// MINUTES of autoplay: the resident memory after the first minute, the highest later
// (sampled every ten seconds), the peak, and the entities alive at the end.
template <class Run>
void AutoplayMemory(Run& run, benchmark::State& state, int minutes = 10) {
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

}  // namespace bench

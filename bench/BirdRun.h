// The bird game run headless for the benchmarks: the whole app on an assets folder, from the
// build list's first scene, played by the built-in autoplayer.
#pragma once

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

struct BirdRun {
    std::unique_ptr<engine::World> world;
    GameBird::BirdAutoplayer player;

    // RENDER draws every frame offscreen; ASSETS is the assets folder.
    explicit BirdRun(bool render,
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
        if (auto* r = engine::RenderModule::Instance()) r->SetAlwaysRender(render);
        world->LoadSceneAdditive(world->BuildList().front());
    }
    ~BirdRun() {
        world.reset();
        ResetAppHooks();
    }
    BirdRun(const BirdRun&) = delete;
    BirdRun& operator=(const BirdRun&) = delete;
    void Frame() {
        player.Play(*world);
        world->Frame();
    }
    bool Playing() const {
        auto* game = world->FindObjectOfType<GameBird::BirdGameController>();
        return game != nullptr && game->gameState() == GameState::PLAYING;
    }
    // Plays until a round is under way and two seconds into its row; false when none starts.
    bool IntoPlay() {
        for (int i = 0; i < 60 * 5 && !Playing(); ++i) Frame();
        if (!Playing()) return false;
        for (int i = 0; i < 120; ++i) Frame();
        return true;
    }
};

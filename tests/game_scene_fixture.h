// An in-process headless run of a game scene from the real assets, with every module.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppHooks.h"
#include "app/Modules.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"

namespace testing_support {

class GameSceneFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        world_.reset();
        ResetAppHooks();
    }

    // Opens SCENE with SEED and runs a few frames so that it has started; the controller of
    // type GAME, or none (a failed expectation names the load error).
    template <class Game>
    Game* OpenScene(const std::string& scene, std::uint64_t seed) {
        engine::Prefs::OpenInMemory();
        engine::Log::SetConsole(false);
        engine::WorldConfig config;
        config.headless = true;
        config.seed = seed;
        config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/assets";
        world_ = std::make_unique<engine::World>(config);
        AppOptions options;
        options.headless = true;
        InstallModules(*world_, options);
        world_->LoadSceneAdditive(scene);
        Frames(3);
        Game* game = world_->FindObjectOfType<Game>();
        EXPECT_NE(game, nullptr) << world_->loadError();
        return game;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    void Tap() {
        engine::FindModule<engine::InputModule>()->Tap();
        Frames(1);
    }

    engine::World& world() { return *world_; }

    std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support

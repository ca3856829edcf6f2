// An in-process headless run of a bird game scene from the real assets, with every module.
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
#include "games/bird/BirdController.h"
#include "games/bird/BirdGameController.h"
#include "games/bird/DialogRetry.h"
#include "games/bird/DialogTap.h"
#include "games/bird/Pipe.h"
#include "games/bird/PipeRoot.h"

namespace testing_support {

class BirdSceneFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        world_.reset();
        ResetAppHooks();
    }

    // Opens SCENE (a bird game scene) and runs a few frames so that it has started.
    GameBird::BirdGameController& Open(const std::string& scene = "SoaryBird",
                                       std::uint64_t seed = 1) {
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
        game_ = world_->FindObjectOfType<GameBird::BirdGameController>();
        EXPECT_NE(game_, nullptr) << world_->loadError();
        return *game_;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    void Tap() {
        engine::InputModule::Instance()->Tap();
        Frames(1);
    }

    // Live pairs on the strip, in x order.
    std::vector<GameBird::Pipe*> Pairs() const {
        std::vector<GameBird::Pipe*> out;
        for (auto& child : game_->pipes->entity().children()) {
            if (child->IsDestroying()) continue;
            if (auto* p = child->GetBehaviour<GameBird::Pipe>()) out.push_back(p);
        }
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) {
            return a->transform().localPosition().x < b->transform().localPosition().x;
        });
        return out;
    }

    engine::World& world() { return *world_; }
    GameBird::BirdGameController& game() { return *game_; }

    std::unique_ptr<engine::World> world_;
    GameBird::BirdGameController* game_ = nullptr;
};

}  // namespace testing_support

// An in-process headless run of a bird game scene from the real assets, with every module.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "games/bird/BirdController.h"
#include "games/bird/BirdGameController.h"
#include "games/bird/DialogRetry.h"
#include "games/bird/DialogTap.h"
#include "games/bird/Pipe.h"
#include "games/bird/PipeRoot.h"
#include "tests/game_scene_fixture.h"

namespace testing_support {

class BirdSceneFixture : public GameSceneFixture {
  protected:
    // Opens SCENE (a bird game scene) and runs a few frames so that it has started.
    GameBird::BirdGameController& Open(const std::string& scene = "SoaryBird",
                                       std::uint64_t seed = 1) {
        game_ = OpenScene<GameBird::BirdGameController>(scene, seed);
        return *game_;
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

    GameBird::BirdGameController& game() { return *game_; }

    GameBird::BirdGameController* game_ = nullptr;
};

}  // namespace testing_support

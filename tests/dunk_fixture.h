// An in-process headless run of the Dunk scene from the real assets, with every module.
#pragma once

#include <string>
#include <vector>

#include "games/bird/DialogRetry.h"
#include "games/dunk/DialogTapDunk.h"
#include "games/dunk/DunkDisapearRegion.h"
#include "games/dunk/DunkGameController.h"
#include "games/dunk/DunkHole.h"
#include "games/dunk/DunkPlayer.h"
#include "games/dunk/GroupHole.h"
#include "tests/game_scene_fixture.h"

namespace testing_support {

class DunkSceneFixture : public GameSceneFixture {
  protected:
    GameDunk::DunkGameController& Open(std::uint64_t seed = 1) {
        game_ = OpenScene<GameDunk::DunkGameController>("BouncyDunk", seed);
        return *game_;
    }

    GameDunk::DunkGameController& game() { return *game_; }
    GameDunk::DunkPlayer& player() { return *game_->bird; }

    // Every hoop of the live groups, in child order.
    std::vector<GameDunk::DunkHole*> Hoops() const {
        std::vector<GameDunk::DunkHole*> out;
        for (GameDunk::GroupHole* group : game_->Groups())
            group->entity().GetBehavioursInChildren(out);
        return out;
    }

    // The first single hoop of the row.
    GameDunk::DunkHole& FirstHoop() const {
        for (GameDunk::GroupHole* group : game_->Groups()) {
            if (group->holeType == GameDunk::GroupHole::HOLE_TYPE_NORMAL) return *group->hole;
        }
        return *Hoops().front();
    }

    // Starts a play with one tap, then puts the player at (X, Y) moving up or down at VY.
    void PlaceInPlay(float x, float y, float vy) {
        Tap();
        engine::Vec3 p = player().transform().position();
        player().transform().SetPosition({x, y, p.z});
        player().rb->SetVelocity({0.0f, vy});
    }

    // Runs frames until DONE() holds or SECONDS have passed; whether it held.
    template <class Done>
    bool RunUntil(Done done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    GameDunk::DunkGameController* game_ = nullptr;
};

}  // namespace testing_support

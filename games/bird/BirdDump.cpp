/*
 * Adds one JSON object per bird game controller found, the shared keys first and then the strip's
 * x; without a strip, the pair count and x are both 0.
 */
#include "games/bird/BirdDump.h"

#include "games/bird/BirdController.h"
#include "games/bird/BirdGameController.h"
#include "games/bird/DialogRetry.h"
#include "games/bird/DialogTap.h"
#include "games/bird/Pipe.h"
#include "games/bird/PipeRoot.h"
#include "shell/ControllerDump.h"

namespace GameBird {
namespace {

int PipePairs(const PipeRoot& strip) {
    int count = 0;
    for (auto& child : strip.entity().children()) {
        // Pairs replaced by a rebuild can still be children while they await destruction, and
        // would be counted along with the new ones.
        if (!child->IsDestroying() && child->GetBehaviour<Pipe>() != nullptr) ++count;
    }
    return count;
}

}  // namespace

void DumpControllers(const engine::World& world, engine::Json& list) {
    for (auto* game : world.FindObjectsOfType<BirdGameController>(true)) {
        engine::Json keys = shell::GameKeys(*game, game->pipes ? PipePairs(*game->pipes) : 0);
        keys["stripX"] = game->pipes ? game->pipes->transform().position().x : 0.0f;
        list.push_back(std::move(keys));
    }
}

}  // namespace GameBird

/*
 * Appends one JSON entry to the caller's list for each Dunk controller found in the world. The
 * shared game keys come first, then the spawn index, the pending death flag and the hoop groups
 * are added to the same object before it is moved into the list.
 */
#include "games/dunk/DunkDump.h"

#include <vector>

#include "games/bird/DialogRetry.h"
#include "games/dunk/DialogTapDunk.h"
#include "games/dunk/DunkGameController.h"
#include "games/dunk/DunkPlayer.h"
#include "games/dunk/GroupHole.h"
#include "shell/ControllerDump.h"

namespace GameDunk {
namespace {

// Each live hoop group in child order, with what the spawn plan gave it.
engine::Json HoopGroups(const std::vector<GroupHole*>& groups) {
    // Made an array up front, so a game without groups still reports an empty list.
    engine::Json list = engine::Json::array();
    for (const GroupHole* group : groups) {
        list.push_back(engine::Json{{"spawn", group->spawnNumber},
                                    {"type", group->holeType},
                                    {"x", group->spawnPosition.x},
                                    {"y", group->spawnPosition.y},
                                    {"tilted", group->isRotate},
                                    {"angle", group->angle},
                                    {"moving", group->isMoving}});
    }
    return list;
}

}  // namespace

void DumpControllers(const engine::World& world, engine::Json& list) {
    for (auto* game : world.FindObjectsOfType<DunkGameController>(true)) {
        // Fetched once, so the count passed to GameKeys and the groups listed below agree.
        const auto groups = game->Groups();
        engine::Json keys = shell::GameKeys(*game, static_cast<int>(groups.size()));
        keys["spawnIndex"] = game->currentSpawnIndex();
        keys["deathPending"] = game->deathPending();
        keys["groups"] = HoopGroups(groups);
        list.push_back(std::move(keys));
    }
}

}  // namespace GameDunk

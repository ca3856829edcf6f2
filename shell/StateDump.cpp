#include "shell/StateDump.h"

#include <string>

#include "engine/core/World.h"
#include "engine/host/QuitConfirmation.h"
#include "framework/NavigationComponent.h"
#include "framework/NavigationScene.h"
#include "games/bird/BirdController.h"
#include "games/bird/BirdGameController.h"
#include "games/bird/DialogRetry.h"
#include "games/bird/DialogTap.h"
#include "games/bird/Pipe.h"
#include "games/bird/PipeRoot.h"
#include "games/dunk/DialogTapDunk.h"
#include "games/dunk/DunkGameController.h"
#include "games/dunk/DunkPlayer.h"
#include "games/dunk/GroupHole.h"
#include "screen/UIScrollImage.h"

namespace Shell {

namespace {

using engine::Json;

// A scene's root view is its navigation root's entity; a scene without one counts as shown
// while any of its roots is active.
bool RootShown(const engine::Scene& scene) {
    for (auto& root : scene.roots()) {
        if (auto* nav = root->GetBehaviourInChildren<Quill::NavigationScene>(true)) {
            return nav->entity().activeInHierarchy();
        }
    }
    for (auto& root : scene.roots()) {
        if (root->activeSelf()) return true;
    }
    return false;
}

Json Scenes(const engine::World& world) {
    Json list = Json::array();
    for (int i = 0; i < world.sceneCount(); ++i) {
        const engine::Scene* scene = world.SceneAt(i);
        list.push_back(Json{{"name", scene->name()}, {"rootShown", RootShown(*scene)}});
    }
    return list;
}

Json Navigation() {
    Json out = Json::object();
    Quill::NavigationComponent* registry = Quill::NavigationComponent::I();
    if (registry == nullptr) return out;
    for (const auto& [name, list] : registry->navScenes) {
        int count = 0;
        for (const auto& entry : list) count += entry ? 1 : 0;
        out[name] = count;
    }
    return out;
}

int PipePairs(const PipeRoot& strip) {
    int count = 0;
    for (auto& child : strip.entity().children()) {
        if (!child->IsDestroying() && child->GetBehaviour<GameBird::Pipe>() != nullptr) ++count;
    }
    return count;
}

template <class Game>
Json BirdPosition(const Game& game) {
    if (!game.bird) return nullptr;
    const engine::Vec3 p = game.bird->transform().position();
    return Json::array({p.x, p.y});
}

// The keys every game controller shares; OBSTACLES counts its pipe pairs or hoop groups.
template <class Game>
Json GameKeys(const Game& game, int obstacles) {
    const engine::Scene* scene = game.entity().scene();
    return Json{
        {"type", game.TypeName()},
        {"scene", scene != nullptr ? scene->name() : ""},
        {"gameState", std::string(GameStateName(game.gameState()))},
        {"gameScore", game.gameScore()},
        {"tapGuideShown", game.dialogTap && game.dialogTap->IsVisible()},
        {"loseDialogShown", game.dialogLose && game.dialogLose->IsVisible()},
        {"birdVisible",
         game.bird && game.bird->spriteRenderer && game.bird->spriteRenderer->enabled()},
        {"obstacles", obstacles},
        {"scoreLabel", game.txtScore ? game.txtScore->GetText() : ""},
        {"scoreLabelShown", game.txtScore && game.txtScore->isActiveAndEnabled()},
        {"birdPosition", BirdPosition(game)},
    };
}

// Each live hoop group in child order, with what the spawn plan gave it.
Json HoopGroups(const std::vector<GameDunk::GroupHole*>& groups) {
    Json list = Json::array();
    for (const GameDunk::GroupHole* group : groups) {
        list.push_back(Json{{"spawn", group->spawnNumber},
                            {"type", group->holeType},
                            {"x", group->spawnPosition.x},
                            {"y", group->spawnPosition.y},
                            {"tilted", group->isRotate},
                            {"angle", group->angle},
                            {"moving", group->isMoving}});
    }
    return list;
}

Json Controllers(const engine::World& world) {
    Json list = Json::array();
    for (auto* game : world.FindObjectsOfType<GameBird::BirdGameController>(true)) {
        Json keys = GameKeys(*game, game->pipes ? PipePairs(*game->pipes) : 0);
        keys["stripX"] = game->pipes ? game->pipes->transform().position().x : 0.0f;
        list.push_back(std::move(keys));
    }
    for (auto* game : world.FindObjectsOfType<GameDunk::DunkGameController>(true)) {
        const auto groups = game->Groups();
        Json keys = GameKeys(*game, static_cast<int>(groups.size()));
        keys["spawnIndex"] = game->currentSpawnIndex();
        keys["deathPending"] = game->deathPending();
        keys["groups"] = HoopGroups(groups);
        list.push_back(std::move(keys));
    }
    return list;
}

// Every scrolling texture with its offset in texture widths (the ground strips).
Json ScrollImages(const engine::World& world) {
    Json list = Json::array();
    for (auto* scroll : world.FindObjectsOfType<UIScrollImage>(true)) {
        const engine::Scene* scene = scroll->entity().scene();
        list.push_back(Json{{"name", scroll->entity().name()},
                            {"scene", scene != nullptr ? scene->name() : ""},
                            {"offset", scroll->rawImage ? scroll->rawImage->uvRect.x : 0.0f},
                            {"speed", scroll->speed}});
    }
    return list;
}

}  // namespace

void AddDumpSections(engine::World& world) {
    world.AddDumpSection("scenes", [&world] { return Scenes(world); });
    world.AddDumpSection("navigation", [] { return Navigation(); });
    world.AddDumpSection("controllers", [&world] { return Controllers(world); });
    world.AddDumpSection("quitConfirmShown", [] { return engine::QuitConfirmation::IsOpen(); });
    world.AddDumpSection("scrollImages", [&world] { return ScrollImages(world); });
}

}  // namespace Shell

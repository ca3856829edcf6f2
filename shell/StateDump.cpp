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

Json BirdPosition(const GameBird::BirdGameController& game) {
    if (!game.bird) return nullptr;
    const engine::Vec3 p = game.bird->transform().position();
    return Json::array({p.x, p.y});
}

Json Controllers(const engine::World& world) {
    Json list = Json::array();
    for (auto* game : world.FindObjectsOfType<GameBird::BirdGameController>(true)) {
        const engine::Scene* scene = game->entity().scene();
        list.push_back(Json{
            {"type", game->TypeName()},
            {"scene", scene != nullptr ? scene->name() : ""},
            {"gameState", std::string(GameStateName(game->gameState()))},
            {"gameScore", game->gameScore()},
            {"tapGuideShown", game->dialogTap && game->dialogTap->IsVisible()},
            {"loseDialogShown", game->dialogLose && game->dialogLose->IsVisible()},
            {"birdVisible",
             game->bird && game->bird->spriteRenderer && game->bird->spriteRenderer->enabled()},
            {"obstacles", game->pipes ? PipePairs(*game->pipes) : 0},
            {"scoreLabel", game->txtScore ? game->txtScore->GetText() : ""},
            {"scoreLabelShown", game->txtScore && game->txtScore->isActiveAndEnabled()},
            {"birdPosition", BirdPosition(*game)},
            {"stripX", game->pipes ? game->pipes->transform().position().x : 0.0f},
        });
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

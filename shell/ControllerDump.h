// The part of the state dump's "controllers" list that every game controller shares. Each
// game adds its controllers (its keys plus its own) through a ControllerDumper of its own;
// the app hands them to shell::AddDumpSections in the order they are listed.
#pragma once

#include <functional>
#include <string>

#include "engine/core/EventLog.h"
#include "engine/core/World.h"
#include "framework/GameState.h"

namespace shell {

// Appends the game's live controllers to LIST.
using ControllerDumper = std::function<void(const engine::World& world, engine::Json& list)>;

template <class Game>
engine::Json BirdPosition(const Game& game) {
    if (!game.bird) return nullptr;
    const engine::Vec3 p = game.bird->transform().position();
    return engine::Json::array({p.x, p.y});
}

// The keys every game controller shares; OBSTACLES counts its pipe pairs or hoop groups.
template <class Game>
engine::Json GameKeys(const Game& game, int obstacles) {
    const engine::Scene* scene = game.entity().scene();
    return engine::Json{
        {"type", game.TypeName()},
        {"scene", scene != nullptr ? scene->name() : ""},
        {"gameState", std::string(GameStateName(game.gameState()))},
        {"gameScore", game.gameScore()},
        {"tapGuideShown", game.dialogTap && game.dialogTap->IsVisible()},
        {"loseDialogShown", game.dialogLose && game.dialogLose->IsVisible()},
        {"birdVisible",
         game.bird && game.bird->spriteRenderer && game.bird->spriteRenderer->enabled()},
        {"obstacles", obstacles},
        {"scoreLabel", game.txtScore ? game.txtScore->text : ""},
        {"scoreLabelShown", game.txtScore && game.txtScore->isActiveAndEnabled()},
        {"birdPosition", BirdPosition(game)},
    };
}

}  // namespace shell

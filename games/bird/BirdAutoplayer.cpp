#include "games/bird/BirdAutoplayer.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsModule.h"
#include "games/bird/BirdController.h"
#include "games/bird/BirdGameController.h"
#include "games/bird/DialogRetry.h"
#include "games/bird/DialogTap.h"
#include "games/bird/Pipe.h"
#include "games/bird/PipeRoot.h"

namespace GameBird {

namespace {
// A player looks for a moment before tapping a new screen.
constexpr double kReactionSeconds = 0.6;
// How far ahead the player judges the fall, in seconds.
constexpr float kLookAhead = 0.12f;
}  // namespace

bool BirdAutoplayer::ShouldFlap(float y, float vy, float radius, float gapBottom, float gapTop, float g,
                                float flap) {
    // Where the bird will be a moment from now without a flap.
    const float predicted = y + vy * kLookAhead - 0.5f * g * kLookAhead * kLookAhead;
    // About to touch the bottom piece: flap whatever comes next.
    if (predicted < gapBottom + radius + 0.05f) return true;
    const float low = gapBottom + radius + 0.2f * (gapTop - gapBottom);
    if (predicted > low) return false;
    // A flap must not carry the bird into the top piece: its apex from here.
    const float apex = y + flap * flap / (2.0f * g);
    return apex < gapTop - radius;
}

void BirdAutoplayer::Play(engine::World& world) {
    BirdGameController* game = world.FindObjectOfType<BirdGameController>();
    auto* input = engine::InputModule::Instance();
    if (game == nullptr || input == nullptr) return;
    const int state = static_cast<int>(game->gameState());
    const double now = world.realTime();
    if (state != lastState_) {
        lastState_ = state;
        waitUntil_ = now + kReactionSeconds;
    }
    switch (game->gameState()) {
        case GameState::IDLE:
            if (now >= waitUntil_ && game->dialogTap && game->dialogTap->IsVisible()) {
                input->Tap();
                waitUntil_ = now + kReactionSeconds;
            }
            break;
        case GameState::FAIL:
            if (now >= waitUntil_ && game->dialogLose && game->dialogLose->IsVisible()) {
                input->Click("Retry");
                waitUntil_ = now + 2.0 * kReactionSeconds;
            }
            break;
        case GameState::PLAYING: PlayRound(*game); break;
        default: break;
    }
}

void BirdAutoplayer::PlayRound(BirdGameController& game) {
    BirdController* bird = game.bird.get();
    if (bird == nullptr || !bird->rb || !game.pipes) return;
    const engine::Vec3 p = bird->transform().position();
    const float vy = bird->rb->velocity().y;
    const auto* circle = bird->GetBehaviour<engine::CircleCollider2D>();
    const float radius = circle != nullptr ? circle->radius() * bird->transform().lossyScale().x : 0.3f;
    const auto* physics = engine::PhysicsModule::Find();
    const float g = physics != nullptr ? -physics->gravity().y : 9.81f;

    // The next gap: the nearest pair whose gap the bird has not yet left behind.
    float bestX = std::numeric_limits<float>::max();
    float gapBottom = p.y - 1.0f;
    float gapTop = p.y + 1.0f;
    for (auto& child : game.pipes->entity().children()) {
        if (child->IsDestroying()) continue;
        const Pipe* pair = child->GetBehaviour<Pipe>();
        if (pair == nullptr || !pair->colPipeHandler || !pair->pipeHandler) continue;
        const engine::Vec3 gate = pair->pipeHandler->transform().position();
        const engine::Vec2 size = pair->colPipeHandler->size();
        const float right = gate.x + size.x * 0.5f + 0.5f;  // the piece's cap overhangs the gate
        if (right + radius < p.x || gate.x >= bestX) continue;
        bestX = gate.x;
        gapBottom = gate.y - size.y * 0.5f;
        gapTop = gate.y + size.y * 0.5f;
    }
    if (ShouldFlap(p.y, vy, radius, gapBottom, gapTop, g, bird->bounceForce)) {
        engine::InputModule::Instance()->Tap();
    }
}

}  // namespace GameBird

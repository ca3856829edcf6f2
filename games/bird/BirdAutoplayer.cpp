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
constexpr float kLookAhead = 1.0f / 60.0f;
// A round ends when the player lets go at this score, so that a long run also loses,
// stores its best score and retries like a player would.
constexpr int kRoundScore = 250;
// A finger taps at most this often.
constexpr double kTapInterval = 0.12;
}  // namespace

bool BirdAutoplayer::ShouldFlap(float y, float vy, float radius, float gapBottom, float gapTop,
                                float g, float flap) {
    // A flap carries the bird up by its apex height from wherever it is: flap as late as the
    // gap allows, when the bird is at the highest point from which that apex still clears
    // the top piece; in a gap too small for that, from its middle.
    const float apex = flap * flap / (2.0f * g);
    float level = gapTop - radius - apex - 0.2f;
    const float lowest = gapBottom + radius + 0.15f;
    if (level < lowest) level = 0.5f * (level + lowest);
    // Where the bird will be a moment from now without a flap.
    const float predicted = y + vy * kLookAhead - 0.5f * g * kLookAhead * kLookAhead;
    return predicted < level;
}

void BirdAutoplayer::Play(engine::World& world) {
    BirdGameController* game = KeptOrFound(world, game_);
    if (game == nullptr) return;
    auto* input = engine::FindModule<engine::InputModule>();
    if (input == nullptr) return;
    const int state = static_cast<int>(game->gameState());
    const double now = world.realTime();
    if (state != lastState_) {
        lastState_ = state;
        waitUntil_ = now + kReactionSeconds;
        retried_ = false;
    }
    switch (game->gameState()) {
        case GameState::IDLE:
            if (now >= waitUntil_ && game->dialogTap && game->dialogTap->IsVisible()) {
                input->Tap();
                waitUntil_ = now + kReactionSeconds;
            }
            break;
        case GameState::FAIL:
            // One click per loss: an interstitial may stand between the click and the retry.
            if (!retried_ && now >= waitUntil_ && game->dialogLose &&
                game->dialogLose->IsVisible()) {
                input->Click("Retry");
                retried_ = true;
            }
            break;
        case GameState::PLAYING:
            PlayRound(*game);
            break;
        default:
            break;
    }
}

void BirdAutoplayer::PlayRound(BirdGameController& game) {
    BirdController* bird = game.bird.get();
    if (bird == nullptr || !bird->rb || !game.pipes) return;
    if (game.gameScore() >= kRoundScore) return;
    const engine::Vec3 p = bird->transform().position();
    const float vy = bird->rb->velocity().y;
    const auto* circle = bird->GetBehaviour<engine::CircleCollider2D>();
    const float radius =
        circle != nullptr ? circle->radius() * bird->transform().lossyScale().x : 0.3f;
    const auto* physics = engine::FindModule<engine::PhysicsModule>();
    const float g = physics != nullptr ? -physics->gravity().y : 9.81f;

    // The pieces the bird will be among while a flap lifts it set the ceiling; those it is
    // among now, or reaches while it falls, set the floor; with none, the next gap sets both.
    const float halfWidth = 0.58f;  // half the width of a piece's cap
    const float rise = bird->bounceForce / g;
    const float ceilingReach = p.x + radius + game.pipes->speed() * rise;
    const float floorReach = p.x + radius + game.pipes->speed() * 0.15f;
    float ceiling = std::numeric_limits<float>::max();
    float floor = -std::numeric_limits<float>::max();
    float nextX = std::numeric_limits<float>::max();
    float nextBottom = p.y - 1.0f;
    float nextTop = p.y + 1.0f;
    // The strip's pairs come in the order they were laid out, each spaceBetweenPipe to the
    // right of the one before: past the first pair beyond both reaches, none can change the
    // gap, and a long strip is not walked to its end every frame.
    const bool leftToRight = game.spaceBetweenPipe > 0.0f;
    const float reach = std::max(ceilingReach, floorReach);
    for (auto& child : game.pipes->entity().children()) {
        if (child->IsDestroying()) continue;
        const Pipe* pair = child->GetBehaviour<Pipe>();
        if (pair == nullptr || !pair->colPipeHandler || !pair->pipeHandler) continue;
        const engine::Vec3 gate = pair->pipeHandler->transform().position();
        const engine::Vec2 size = pair->colPipeHandler->size();
        const float bottom = gate.y - size.y * 0.5f;
        const float top = gate.y + size.y * 0.5f;
        const float left = gate.x - halfWidth;
        const float right = gate.x + halfWidth;
        if (right < p.x - radius) continue;  // left behind
        if (left <= ceilingReach) ceiling = std::min(ceiling, top);
        if (left <= floorReach) floor = std::max(floor, bottom);
        if (gate.x < nextX) {
            nextX = gate.x;
            nextBottom = bottom;
            nextTop = top;
        }
        if (leftToRight && left > reach) break;
    }
    const float gapTop = ceiling != std::numeric_limits<float>::max() ? ceiling : nextTop;
    const float gapBottom = floor != -std::numeric_limits<float>::max() ? floor : nextBottom;
    const double now = engine::Time::realtimeSinceStartup();
    if (now - lastTap_ >= kTapInterval &&
        ShouldFlap(p.y, vy, radius, gapBottom, gapTop, g, bird->bounceForce)) {
        engine::FindModule<engine::InputModule>()->Tap();
        lastTap_ = now;
    }
}

}  // namespace GameBird

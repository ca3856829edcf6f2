#include "games/dunk/DunkAutoplayer.h"

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "games/bird/DialogRetry.h"
#include "games/dunk/DialogTapDunk.h"
#include "games/dunk/DunkGameController.h"
#include "games/dunk/DunkHole.h"
#include "games/dunk/DunkPlayer.h"

namespace GameDunk {

namespace {
// A player looks for a moment before tapping a new screen.
constexpr double kReactionSeconds = 0.6;
// A round ends when the player lets go at this score, so that a long run also loses,
// stores its best score and retries like a player would.
constexpr int kRoundScore = 120;
// A finger taps at most this often.
constexpr double kTapInterval = 0.12;
// How close to the middle of the opening a fall must come to drop through without touching
// the rim.
constexpr float kOpening = 0.14f;
// Clearance kept above the floor.
constexpr float kFloorClearance = 0.5f;

using Hoop = DunkHoopView::Hoop;

}  // namespace

float DunkAutoplayer::FloorTop(const engine::World& world, float fallback) {
    // The wall is looked up by name once, and again only when it goes or is renamed.
    const engine::Entity* floor = floor_.get();
    if (floor == nullptr || floor->IsDestroying() || floor->name() != "Floor") {
        floor_.Reset(world.FindEntity("Floor"));
        floor = floor_.get();
    }
    const auto* box = floor != nullptr ? floor->GetBehaviour<engine::BoxCollider2D>() : nullptr;
    if (box == nullptr) return fallback;
    return floor->transform().position().y + box->offset().y + box->size().y * 0.5f;
}

bool DunkAutoplayer::LandingX(float x, float y, float vx, float vy, float g, float level,
                              float& out) {
    // y + vy t - g t^2 / 2 = level, the later root.
    const float disc = vy * vy + 2.0f * g * (y - level);
    if (disc < 0.0f) return false;
    const float t = (vy + std::sqrt(disc)) / g;
    if (t < 0.0f) return false;
    out = x + vx * t;
    return true;
}

void DunkAutoplayer::Play(engine::World& world) {
    DunkGameController* game = KeptOrFound(world, game_);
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
        case GameState::IDLE: {
            // Wait until the player has glided home and its collider is back.
            DunkPlayer* player = game->bird.get();
            const bool home = player != nullptr && player->playerCollider &&
                              player->playerCollider->enabled() &&
                              !engine::Tween::IsTweening(player->entity());
            if (now >= waitUntil_ && home && game->dialogTap && game->dialogTap->IsVisible()) {
                input->Tap();
                waitUntil_ = now + kReactionSeconds;
            }
            break;
        }
        case GameState::FAIL:
            // One click per loss: an interstitial may stand between the click and the retry.
            if (!retried_ && now >= waitUntil_ && game->dialogLose &&
                game->dialogLose->IsVisible()) {
                input->Click("Retry");
                retried_ = true;
            }
            break;
        case GameState::PLAYING:
            PlayRound(*game, world);
            break;
        default:
            break;
    }
}

void DunkAutoplayer::PlayRound(DunkGameController& game, const engine::World& world) {
    DunkPlayer* player = game.bird.get();
    if (player == nullptr || !player->rb) return;
    if (game.gameScore() >= kRoundScore) return;
    const engine::Vec3 p = player->transform().position();
    const float vy = player->rb->velocity().y;
    const float vx = player->currentSpeed();
    const auto* circle = player->GetBehaviour<engine::CircleCollider2D>();
    const float radius = circle != nullptr ? circle->radius() : 0.26f;
    const auto* physics = engine::FindModule<engine::PhysicsModule>();
    const float g = physics != nullptr ? -physics->gravity().y : 9.81f;
    const float bounce = player->bounceForce;
    const engine::Camera* camera = engine::Camera::main();
    const float cameraY = camera != nullptr ? camera->entity().transform().position().y : 0.0f;
    const float half = camera != nullptr ? camera->orthographicSize : 5.0f;
    const float ceiling = cameraY + half - 0.75f;
    const float floor = FloorTop(world, cameraY - half + 0.6f) + kFloorClearance;

    // The target: the nearest open hoop ahead whose opening is not under another hoop.
    // The lowest safe height: above every hoop still in place that the player is about to
    // reach or is passing, and above the floor.
    const DunkHoopView::Sight sight{p.x, radius, p.x + radius + vx * 0.35f};
    const std::vector<Hoop>& hoops = view_.Collect(game, sight);
    const Hoop* target = DunkHoopView::Target(hoops, p.x);
    float lowest = DunkHoopView::Lowest(hoops, sight, floor);

    bool tap = false;
    const bool apexClear = p.y + bounce * bounce / (2.0f * g) + radius < ceiling;
    if (target != nullptr) {
        // A moving hoop is aimed at where it will be; its speed is read from the last frame.
        const double now = engine::Time::realtimeSinceStartup();
        engine::Vec3 hoopVelocity;
        if (target_ == target->hole && now > targetLastTime_) {
            const float dt = static_cast<float>(now - targetLastTime_);
            hoopVelocity = (target->rim - targetLast_) * (1.0f / dt);
        }
        target_ = target->hole;
        targetLast_ = target->rim;
        targetLastTime_ = now;

        const float level = target->rim.y + 0.05f;
        float fallX = 0.0f;
        const bool falls = LandingX(p.x, p.y, vx, vy, g, level, fallX);
        const float fallT = falls && vx > 0.0f ? (fallX - p.x) / vx : 0.0f;
        const bool fallsIn =
            falls && std::fabs(fallX - (target->rim.x + hoopVelocity.x * fallT)) < kOpening;
        float bounceX = 0.0f;
        const bool bounces = LandingX(p.x, p.y, vx, bounce, g, level, bounceX);
        const float bounceT = bounces && vx > 0.0f ? (bounceX - p.x) / vx : 0.0f;
        const float aim = target->rim.x + hoopVelocity.x * bounceT - 0.04f;
        // Cruise above the target's rim; the bounce that lands in the middle of its opening
        // is taken the moment it comes within reach (on the way up as well as down).
        lowest = std::max(lowest, target->rim.y + radius + DunkHoopView::kClearance);
        if (!fallsIn) {
            const bool tooLow = vy < 0.0f && p.y + vy * (1.0f / 30.0f) < lowest;
            const bool overshooting = falls && fallX > aim + kOpening;
            tap = tooLow || (vy < 0.0f && !bounces) || (bounces && bounceX >= aim && !overshooting);
        }
    } else {
        tap = vy < 0.0f && p.y < lowest + 1.0f;
    }
    if (p.y + vy * (1.0f / 30.0f) - radius < floor - kFloorClearance) tap = true;
    if (!apexClear && vy > -bounce) tap = false;
    const double now = engine::Time::realtimeSinceStartup();
    if (tap && now - lastTap_ >= kTapInterval) {
        engine::FindModule<engine::InputModule>()->Tap();
        lastTap_ = now;
    }
}

}  // namespace GameDunk

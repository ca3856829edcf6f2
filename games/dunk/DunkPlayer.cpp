/*
 * Turns taps and contacts into the player's motion and into score or failure calls on the game
 * controller. Update acts only in the PLAYING state: physics handles the vertical speed, while the
 * sideways drift moves the transform by currentSpeed_. That speed is shared: a rim contact lowers
 * it, and a tap or the end of the contact restores it. Trigger contacts are told apart by tag and
 * go to the controller, with the touched hoop informed where it is concerned. After a wall hit or
 * a death the body is stopped and tweened back to defaultPosition_.
 */
#include "games/dunk/DunkPlayer.h"

#include <algorithm>

#include "audio/AudioController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision2D.h"
#include "engine/tween/Tween.h"
#include "framework/AppConstants.h"
#include "games/dunk/DunkGameController.h"
#include "games/dunk/DunkHole.h"
#include "screen/CameraAnchor.h"

ENGINE_REGISTER(GameDunk::DunkPlayer);

namespace GameDunk {

void DunkPlayer::VisitFields(engine::FieldVisitor& v) {
    v.Field("playerCollider", playerCollider);
    v.Field("spriteRenderer", spriteRenderer);
    v.Field("gameController", gameController);
    v.Field("rb", rb);
    v.Field("anim", anim);
    v.Field("bounceForce", bounceForce);
    v.Field("animControllers", animControllers);
    v.Field("cameraAnchor", cameraAnchor);
    v.Field("speed", speed);
    v.Field("effectPerfect", effectPerfect);
    v.Field("perfectStar", perfectStar);
}

void DunkPlayer::Start() {
    currentSpeed_ = speed;
    // A first rest position, so that a return home has a target even before the first flight takes
    // it again.
    defaultPosition_ = transform().position();
}

void DunkPlayer::Update() {
    BirdMovement();
}

// Maps vertical speed linearly around -90 degrees and clamps it at full tilt. A vy of 3.5 gives
// -90 + 90 * 0.5 = -45, 7 or more gives 0, and -7 or less gives -180.
float DunkPlayer::TiltAngle(float vy) {
    if (vy > 0.0f) return -90.0f + 90.0f * std::min(vy / FULL_TILT_SPEED, 1.0f);
    if (vy < 0.0f) return -90.0f - 90.0f * std::min(-vy / FULL_TILT_SPEED, 1.0f);
    return -90.0f;
}

void DunkPlayer::BirdMovement() {
    if (!isPlaying()) return;
    const float vy = rb->velocity().y;
    if (vy > 0.0f) {
        // Only the rising side is smoothed: a new tween every frame while the player rises.
        engine::Tween::Rotate(entity(), {0.0f, 0.0f, TiltAngle(vy)}, 0.2f);
    } else {
        transform().SetLocalEulerAngles({0.0f, 0.0f, TiltAngle(vy)});
    }
    // The body never drifts by physics: the drift moves the transform itself.
    rb->SetVelocity({0.0f, vy});
    HorizontalMovement();
}

void DunkPlayer::HorizontalMovement() {
    transform().Translate({currentSpeed_ * engine::Time::deltaTime(), 0.0f, 0.0f});
}

void DunkPlayer::TapBird() {
    spriteRenderer->SetEnabled(true);
    if (cameraAnchor) cameraAnchor->SetEnabled(false);
    if (GetGameState() == GameState::IDLE) {
        gameController->SetGameState(GameState::PLAYING);
        gameController->EnableDisapearRegion();
        PlayBirdFly(true);
    }
    // The state is read again here, so the tap that has just started the play also bounces the
    // player.
    if (GetGameState() == GameState::PLAYING) {
        // The speed is set, not added, so a tap gives the same bounce whether the player was
        // falling or rising.
        rb->SetVelocity({0.0f, bounceForce});
        rb->SetAngularVelocity(0.0f);
        currentSpeed_ = speed;  // a tap ends any slowing by a rim
        if (gameController->isSoundEnable()) {
            if (AudioController* audio = AudioController::I()) {
                audio->PlaySfx(AppConstants::SFX_GROUP_SCREAM_CHICKEN,
                               AppConstants::SFX_SCREAM_CHICKEN, false);
            }
        }
    }
}

void DunkPlayer::ChangeBird(int index) {
    // With three skins, 0 to 2 pass; any other index is logged and the current skin stays.
    if (index < 0 || index >= static_cast<int>(animControllers.size())) {
        engine::Log::Error("DunkPlayer: no skin at index " + std::to_string(index) + " (" +
                           std::to_string(animControllers.size()) + " skins)");
        return;
    }
    anim->SetController(animControllers[static_cast<std::size_t>(index)]);
}

void DunkPlayer::ShowBird(bool show) {
    spriteRenderer->SetEnabled(show);
}

void DunkPlayer::PlayBirdFly(bool playing) {
    if (playing) {
        // The rest position is taken once more at the first flight, after the screen
        // anchor has placed the player.
        if (isFirstTimePlay_) {
            defaultPosition_ = transform().position();
            isFirstTimePlay_ = false;
        }
        rb->SetGravityScale(1.0f);
    } else {
        ResetRigibody();
        MoveToDefaultPosition();
    }
}

void DunkPlayer::MoveToDefaultPosition() {
    engine::Tween::Rotate(entity(), {0.0f, 0.0f, 0.0f}, 0.2f);
    const engine::Vec3 p = transform().position();
    // Jumps to the resting x and z at once but keeps the height, so the one-second tween below is
    // purely vertical.
    transform().SetPosition({defaultPosition_.x, p.y, defaultPosition_.z});
    // The callback holds its own copy of the handle instead of this, and tests it because the
    // collider may be gone when the tween ends. Enabling it there undoes what TriggerBirdDie
    // switched off.
    engine::Handle<engine::Collider2D> collider = playerCollider;
    engine::Tween::Move(entity(), defaultPosition_, 1.0f).OnComplete([collider] {
        if (collider) collider->SetEnabled(true);
    });
}

// Both steps are needed: with gravity left on the body would start falling again, and with its
// velocity kept it would coast on.
void DunkPlayer::ResetRigibody() {
    rb->SetGravityScale(0.0f);
    ResetVelocity();
}

void DunkPlayer::ResetVelocity() {
    rb->SetVelocity({0.0f, 0.0f});
    rb->SetAngularVelocity(0.0f);
}

void DunkPlayer::PlayBirdDeath() {
    ResetRigibody();
    MoveToDefaultPosition();
}

// Only stops the body where it is; unlike PlayBirdDeath, it starts no move home.
void DunkPlayer::ResetPosition() {
    ResetRigibody();
}

GameState DunkPlayer::GetGameState() const {
    return gameController->gameState();
}

bool DunkPlayer::isPlaying() const {
    return GetGameState() == GameState::PLAYING;
}

// The collider goes off first so that the player meets no further sensor while the delayed death
// is pending. The FAIL state then stops the drift and tilt, since isPlaying turns false. Gravity
// and velocity are not touched here.
void DunkPlayer::TriggerBirdDie() {
    if (playerCollider) playerCollider->SetEnabled(false);
    gameController->SetGameState(GameState::FAIL);
    gameController->StartDelayedDeath();
}

// Looks exactly one level up, so sensors and rims must be direct children of the entity that
// carries the DunkHole. Returns null after logging otherwise, which callers have to test.
DunkHole* DunkPlayer::HoleOf(const engine::Entity& touched) {
    engine::Entity* parent = touched.parent();
    DunkHole* hole = parent != nullptr ? parent->GetBehaviour<DunkHole>() : nullptr;
    if (hole == nullptr) {
        engine::Log::Error("DunkPlayer: '" + touched.name() + "' (" + touched.tag() +
                           ") has no DunkHole on its parent");
    }
    return hole;
}

void DunkPlayer::PlayPerfectEffect() {
    // Without the particle effect the star is not shown either.
    if (!effectPerfect) return;
    // Live particles follow their effect: clear them so the last burst is not dragged along.
    effectPerfect->Stop(true);
    effectPerfect->transform().SetPosition(transform().position());
    effectPerfect->Play();
    if (perfectStar) perfectStar->StartAnimation([] {});
}

// A wall stops the game at once and leaves the collider on, while the two deadly sensors go
// through TriggerBirdDie.
void DunkPlayer::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.CompareTag("Wall")) {
        ResetRigibody();
        MoveToDefaultPosition();
        gameController->StopGame(GameState::FAIL);
    } else if (other.CompareTag(AppConstants::TAG_TARGET)) {
        gameController->GainScore();
    } else if (other.CompareTag(AppConstants::TAG_TOILET_TOP)) {
        // The point is counted before the hoop is looked up, so it stands even if no DunkHole is
        // found.
        gameController->GainScore();
        if (DunkHole* hole = HoleOf(other.entity())) {
            hole->StartAnimateTrigger();
            hole->TriggerSuccess();
            // Still perfect only if OnCollisionEnter2D has not cleared the flag through a rim
            // touch.
            if (hole->isPerfectMove()) PlayPerfectEffect();
        }
    } else if (other.CompareTag(AppConstants::TAG_TOILET_BOTTOM)) {
        engine::Log::Info("Die by bottom");
        if (DunkHole* hole = HoleOf(other.entity())) hole->TriggerFail();
        TriggerBirdDie();
    } else if (other.CompareTag(AppConstants::TAG_HOLE_BOUNDARY)) {
        engine::Log::Info("Die by boundary");
        TriggerBirdDie();
    }
}

void DunkPlayer::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.entity == nullptr ||
        !collision.entity->CompareTag(AppConstants::TAG_TOILET_BOUNDARY))
        return;
    if (DunkHole* hole = HoleOf(*collision.entity)) hole->SetPerfectMove(false);
    // Computed from speed, not from currentSpeed_, so touching a second rim does not slow the
    // player twice: a speed of 2 gives 1 each time.
    currentSpeed_ = speed * RIM_SPEED_FACTOR;
}

void DunkPlayer::OnCollisionExit2D(const engine::Collision2D& collision) {
    if (collision.entity == nullptr ||
        !collision.entity->CompareTag(AppConstants::TAG_TOILET_BOUNDARY))
        return;
    currentSpeed_ = speed;
}

}  // namespace GameDunk

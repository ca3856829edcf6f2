/*
 * Turns the body's vertical speed into a tilt during play, and taps and trigger contacts into
 * calls on the game controller, which owns the state read here. The first tap moves that state
 * from IDLE to PLAYING and turns gravity on; a wall turns it off, sends the bird home by tween and
 * reports the loss.
 */
#include "games/bird/BirdController.h"

#include <algorithm>

#include "audio/AudioController.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "framework/AppConstants.h"
#include "games/bird/BirdGameController.h"
#include "screen/CameraAnchor.h"
#include "shell/GameFeedback.h"

ENGINE_REGISTER(GameBird::BirdController);

namespace GameBird {

void BirdController::VisitFields(engine::FieldVisitor& v) {
    v.Field("spriteRenderer", spriteRenderer);
    v.Field("gameController", gameController);
    v.Field("rb", rb);
    v.Field("anim", anim);
    v.Field("bounceForce", bounceForce);
    v.Field("animControllers", animControllers);
    v.Field("cameraAnchor", cameraAnchor);
}

void BirdController::Start() {
    defaultPosition = transform().position();
}

// Level flight is -90, and either direction adds or takes off at most 90, reached at
// FULL_TILT_SPEED. With 7, a speed of 3.5 gives -45, -3.5 gives -135, and -7 or faster down gives
// -180.
float BirdController::TiltAngle(float vy) {
    if (vy > 0.0f) return -90.0f + 90.0f * std::min(vy / FULL_TILT_SPEED, 1.0f);
    if (vy < 0.0f) return -90.0f - 90.0f * std::min(vy / -FULL_TILT_SPEED, 1.0f);
    return -90.0f;
}

void BirdController::Update() {
    if (!isPlaying()) return;
    const float vy = rb->velocity().y;
    if (vy > 0.0f) {
        // Only the rising side is smoothed: a new tween every frame while the bird rises.
        engine::Tween::Rotate(entity(), {0.0f, 0.0f, TiltAngle(vy)}, 0.2f);
    } else {
        transform().SetLocalEulerAngles({0.0f, 0.0f, TiltAngle(vy)});
    }
}

void BirdController::TapBird() {
    spriteRenderer->SetEnabled(true);
    if (cameraAnchor) cameraAnchor->SetEnabled(false);
    if (GetGameState() == GameState::IDLE) {
        gameController->PlayGame();
        rb->SetGravityScale(1.0f);
    }
    // The state is read again because PlayGame has just changed it: the tap that starts the round
    // also gives the first flap.
    if (GetGameState() == GameState::PLAYING) {
        // The vertical speed is replaced, not added to, so a flap lifts the same from a slow or a
        // fast fall.
        rb->SetVelocity({rb->velocity().x, bounceForce});
        if (gameController->soundEnable()) {
            if (AudioController* audio = AudioController::I()) {
                audio->PlaySfx(AppConstants::SFX_GROUP_SCREAM_CHICKEN,
                               AppConstants::SFX_SCREAM_CHICKEN, false);
            }
        }
    }
}

void BirdController::ChangeBird(int index) {
    // An index outside the list keeps the current skin.
    if (index < 0 || index >= static_cast<int>(animControllers.size())) return;
    anim->SetController(animControllers[static_cast<std::size_t>(index)]);
}

void BirdController::ResetRigibody() {
    rb->SetGravityScale(0.0f);
    rb->SetVelocity({0.0f, 0.0f});
}

void BirdController::MoveToDefaultPosition() {
    engine::Tween::Rotate(entity(), {0.0f, 0.0f, 0.0f}, 0.2f);
    engine::Tween::Move(entity(), defaultPosition, 1.0f);
}

void BirdController::PlayBirdFly(bool playing) {
    if (playing) {
        rb->SetGravityScale(1.0f);
    } else {
        ResetRigibody();
        MoveToDefaultPosition();
    }
}

void BirdController::PlayBirdDeath() {
    ResetRigibody();
    MoveToDefaultPosition();
}

void BirdController::ResetPosition() {
    ResetRigibody();
}

void BirdController::ShowBird(bool show) {
    spriteRenderer->SetEnabled(show);
}

GameState BirdController::GetGameState() const {
    return gameController->gameState();
}

bool BirdController::isPlaying() const {
    return GetGameState() == GameState::PLAYING;
}

void BirdController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.CompareTag("Wall")) {
        // Gravity and speed stop first, leaving the movement to the tween. StopGame then ends the
        // tilting in Update, which would otherwise keep overriding the tween's rotation.
        ResetRigibody();
        MoveToDefaultPosition();
        gameController->StopGame(GameState::FAIL);
    } else if (other.CompareTag(AppConstants::TAG_TARGET)) {
        gameController->SetGameScore(gameController->gameScore() + 1);
        gameController->ValidateScoreText();
        if (gameController->feedback) gameController->feedback->OnScore();
    }
}

}  // namespace GameBird

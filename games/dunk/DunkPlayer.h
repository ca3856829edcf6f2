// The player of the Dunk game: a body that bounces upwards on each tap, drifts steadily to
// the right, tilts with its vertical speed, wears the chosen skin and decides what each
// contact means: a point, a perfect pass, a slowed pass along a rim, an immediate end on a
// wall or a delayed death on a hoop's bottom sensor or deadly boundary.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/GameState.h"
#include "screen/UUAnimation.h"

namespace Quill {
class CameraAnchor;
}

namespace GameDunk {

class DunkGameController;
class DunkHole;

class DunkPlayer : public engine::Behaviour {
    ENGINE_TYPE("DunkPlayer")
  public:
    // Vertical speed of full tilt, both ways.
    static constexpr float FULL_TILT_SPEED = 7.0f;
    // The share of the drift left while the player rubs along a rim.
    static constexpr float RIM_SPEED_FACTOR = 0.5f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

    void BirdMovement();
    void HorizontalMovement();
    void TapBird();
    void ChangeBird(int index);
    void ShowBird(bool show);
    void PlayBirdFly(bool playing);
    void MoveToDefaultPosition();
    void ResetRigibody();
    void ResetVelocity();
    void PlayBirdDeath();
    void ResetPosition();
    GameState GetGameState() const;
    bool isPlaying() const;
    void TriggerBirdDie();

    // The z rotation the tilt aims at for a vertical speed VY.
    static float TiltAngle(float vy);

    float currentSpeed() const { return currentSpeed_; }
    const engine::Vec3& defaultPosition() const { return defaultPosition_; }

    engine::Handle<engine::Collider2D> playerCollider;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<DunkGameController> gameController;
    engine::Handle<engine::Rigidbody2D> rb;
    engine::Handle<engine::Animator> anim;
    float bounceForce = 0.0f;
    std::vector<engine::AnimatorControllerRef> animControllers;
    engine::Handle<Quill::CameraAnchor> cameraAnchor;
    float speed = 2.0f;
    engine::Handle<engine::ParticleEffect> effectPerfect;
    // A spinning star shown with the perfect effect (its fade-out); none: particles only.
    engine::Handle<UUAnimation> perfectStar;

  private:
    // The hoop whose sensor or rim is the touched entity: the DunkHole on its parent.
    static DunkHole* HoleOf(const engine::Entity& touched);
    void PlayPerfectEffect();

    engine::Vec3 defaultPosition_;
    float currentSpeed_ = 2.0f;
    bool isFirstTimePlay_ = true;
};

}  // namespace GameDunk

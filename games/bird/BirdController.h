// The player's bird: flaps on a tap (and starts the play on the first), tilts with its
// vertical speed, turns trigger contacts into a point or a death, and wears the chosen skin.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/GameState.h"

namespace Quill {
class CameraAnchor;
}

namespace GameBird {

class BirdGameController;

class BirdController : public engine::Behaviour {
    ENGINE_TYPE("BirdController")
  public:
    static constexpr const char* ANIM_FLY = "Bird Fly";
    static constexpr const char* ANIM_IDLE = "Bird Idle";
    static constexpr const char* ANIM_DEATH = "Bird Death";
    // Vertical speed of full tilt, both ways.
    static constexpr float FULL_TILT_SPEED = 7.0f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void TapBird();
    void ChangeBird(int index);
    void ResetRigibody();
    void MoveToDefaultPosition();
    void PlayBirdFly(bool playing);
    void PlayBirdDeath();
    void ResetPosition();
    void ShowBird(bool show);
    GameState GetGameState() const;
    bool isPlaying() const;

    // The z rotation the tilt aims at for a vertical speed VY.
    static float TiltAngle(float vy);

    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<BirdGameController> gameController;
    engine::Handle<engine::Rigidbody2D> rb;
    engine::Handle<engine::Animator> anim;
    float bounceForce = 0.0f;
    std::vector<engine::AnimatorControllerRef> animControllers;
    engine::Handle<Quill::CameraAnchor> cameraAnchor;
    engine::Vec3 defaultPosition;
};

}  // namespace GameBird

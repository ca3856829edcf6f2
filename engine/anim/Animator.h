// Plays the states of an animator controller on its entity: sprite frames go to the
// SpriteRenderer or Image there, scale to the local scale, rotation to the local z angle,
// alpha to the renderer's colour. Runs in its update on scaled time, times `speed`.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Image;
class SpriteRenderer;

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.0f;  // whole loops plus the fraction of the current one
    float length = 0.0f;          // seconds of the state's clip
    bool loop = false;
    float speed = 1.0f;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Behaviour {
    ENGINE_TYPE("Animator")
  public:
    // --- fields (scene JSON) ---
    AnimatorControllerRef controller;  // "controller": a controller name
    float speed = 1.0f;                // "speed"

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

    // Swaps the controller; the new controller starts at its default state.
    void SetController(AnimatorControllerRef c);
    const AnimatorControllerRef& runtimeAnimatorController() const { return controller; }
    void SetSpeed(float s) { speed = s; }

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    // Plays STATE from NORMALIZEDTIME (kKeepTime: from the start, or keep the time when it is
    // the current state). LAYER 0 or -1 (the first layer that has it); there is one layer.
    // Unknown states are logged and ignored. The pose is applied at once.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    bool HasState(int layer, const std::string& state) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // Applies the current pose now (after Play, or to force a frame).
    void Evaluate();

  private:
    void EnsureState();
    void Advance(float dt);
    static void ShowSprite(SpriteRef& shown, const std::shared_ptr<const Sprite>& sprite);
    // The renderer or image the pose goes to, searched again when the entity's behaviours
    // change or what was found is going.
    void FindTargets();

    std::uint64_t targetsVersion_ = 0;
    bool targetsKnown_ = false;
    SpriteRenderer* renderer_ = nullptr;
    Image* image_ = nullptr;

    const AnimatorController* playing_ = nullptr;  // the controller the state belongs to
    const AnimatorState* state_ = nullptr;
    float time_ = 0.0f;  // seconds into the state, unwrapped
};

}  // namespace engine

// A configurable tween of an entity's local scale, local rotation, or the alpha of a sprite
// renderer or UI image: once (with a completion action) or looping without end.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

class UUAnimation : public engine::Behaviour {
    ENGINE_TYPE("UUAnimation")
  public:
    enum class Type : int { Scale = 0, Rotate = 1, Fade = 2 };
    enum class FadeTarget : int { SpriteRenderer = 0, Image = 1 };

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;

    // Starts the tween from the start value. A tween still running from an earlier start is
    // killed first (without its completion): two tweens on one value would fight, and an
    // endless one could never be stopped once forgotten.
    void StartAnimation(std::function<void()> onComplete);
    void ResetToDefault();
    void ForceStopAnimation();
    void SetVisible(bool visible);
    const engine::TweenHandle& tweener() const { return tweener_; }

    float duration = 1.0f;
    bool playWhenStart = false;
    bool isInfinity = false;
    engine::LoopType loopType = engine::LoopType::Restart;
    Type type = Type::Scale;
    engine::Vec3 startRotation;
    engine::Vec3 endRotation;
    engine::Vec3 startSize;
    engine::Vec3 endSize;
    FadeTarget fadeTarget = FadeTarget::SpriteRenderer;
    engine::Handle<engine::Image> image;
    engine::Handle<engine::SpriteRenderer> spriteRender;
    float startAlpha = 0.0f;
    float endAlpha = 1.0f;
    // Runs on real time, so an effect plays on while the game's time stands still (a loss
    // dialog's entrance, a death flash).
    bool unscaledTime = false;

  private:
    engine::TweenHandle MakeTween();

    engine::TweenHandle tweener_;
};

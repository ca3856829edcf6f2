// Pulses its entity's scale towards one value on all axes, looping without end.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

class InfinityScaleAnimation : public engine::Behaviour {
    ENGINE_TYPE("InfinityScaleAnimation")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    float scaleValue = 1.5f;
    float duration = 3.0f;
    engine::LoopType loopType = engine::LoopType::Restart;
    engine::TweenHandle tween;
};

// A short shake of its entity (the camera) about its local position: a few quick, fading
// offsets on real time, so it plays while the game's time stands still. No random draws, so
// a shake never shifts the game's seeded numbers.
#pragma once

#include "engine/core/Behaviour.h"

class CameraShake : public engine::Behaviour {
    ENGINE_TYPE("CameraShake")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void LateUpdate() override;
    void OnDisable() override;

    void Shake();
    bool isShaking() const { return left_ > 0.0f; }

    float duration = 0.3f;   // seconds
    float strength = 0.12f;  // world units at the start

  private:
    void Stop();

    engine::Vec3 rest_;
    float left_ = 0.0f;
};

// The pipe strip: the moving parent of every pipe pair; slides left while a play runs.
#pragma once

#include "engine/core/Behaviour.h"

class PipeRoot : public engine::Behaviour {
    ENGINE_TYPE("PipeRoot")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // -1 keeps the strip's own speed.
    void StartMoving(float speed);
    void StopMoving();
    // Stops and goes back to the start position at once.
    void Reset();

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    engine::Vec3 defaultPosition;
    bool isMoving = false;
    bool isStop = false;

  private:
    float speed_ = 2.0f;
};

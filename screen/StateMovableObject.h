// An entity that glides between its rest position and a target marker, one tween per change
// of state.
#pragma once

#include "engine/core/Behaviour.h"

namespace Quill {

class StateMovableObject : public engine::Behaviour {
    ENGINE_TYPE("StateMovableObject")
  public:
    static constexpr int STATE_DEFAULT = -1;
    static constexpr int STATE_TARGET = 1;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Awake() override;

    // A state other than STATE_DEFAULT and STATE_TARGET toggles the current one.
    void ToggleState(int state);
    int currentState() const { return currentState_; }
    void SetCurrentState(int state) { currentState_ = state; }

    engine::Handle<engine::Entity> defaultTransform;
    engine::Handle<engine::Entity> targetTransform;
    float moveDurationInSecond = 0.5f;
    engine::Vec3 defaultPosition;

  private:
    int currentState_ = 0;
};

}  // namespace Quill

/*
 * Awake() stores the rest position, taken from the defaultTransform marker if there is one and
 * otherwise from the entity itself. The target marker is read anew at each move, so it may be
 * relocated between calls, while the rest position stays as stored.
 */
#include "screen/StateMovableObject.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

ENGINE_REGISTER(Quill::StateMovableObject);

namespace Quill {

void StateMovableObject::VisitFields(engine::FieldVisitor& v) {
    v.Field("defaultTransform", defaultTransform);
    v.Field("targetTransform", targetTransform);
    v.Field("moveDurationInSecond", moveDurationInSecond);
}

void StateMovableObject::VisitOperations(engine::OperationVisitor& v) {
    v.OpInt("ToggleState", [this](int state) { ToggleState(state); });
}

void StateMovableObject::Awake() {
    defaultPosition =
        defaultTransform ? defaultTransform->transform().position() : transform().position();
}

void StateMovableObject::ToggleState(int state) {
    if (state != STATE_DEFAULT && state != STATE_TARGET) state = -currentState_;
    // Recorded before the tween starts, so currentState() tells where the entity is heading, not
    // that it has arrived.
    currentState_ = state;
    if (state == STATE_DEFAULT) {
        engine::Tween::Move(entity(), defaultPosition, moveDurationInSecond);
    } else if (targetTransform) {
        engine::Tween::Move(entity(), targetTransform->transform().position(),
                            moveDurationInSecond);
    }
}

}  // namespace Quill

/*
 * Moves the strip left by speed times frame time while isMoving is set. Start records the home
 * position that Reset returns to, whereas StopMoving leaves the strip where it is.
 */
#include "games/bird/PipeRoot.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(PipeRoot);

void PipeRoot::VisitFields(engine::FieldVisitor& v) {
    v.Field("speed", speed_);
}

void PipeRoot::Start() {
    defaultPosition = transform().position();
}

void PipeRoot::Update() {
    if (isMoving) {
        transform().Translate({-speed_ * engine::Time::deltaTime(), 0.0f, 0.0f});
    } else if (isStop) {
        // Reset leaves this flag set, so the first update that finds the strip at rest puts it
        // home once more.
        isStop = false;
        transform().SetPosition(defaultPosition);
    }
}

void PipeRoot::StartMoving(float newSpeed) {
    if (newSpeed != -1.0f) speed_ = newSpeed;
    isMoving = true;
}

void PipeRoot::StopMoving() {
    isMoving = false;
}

void PipeRoot::Reset() {
    isMoving = false;
    isStop = true;
    transform().SetPosition(defaultPosition);
}

/*
 * Awake() turns the chosen direction into a unit axis once, and Update() adds that axis times the
 * frame's degrees to the local Euler angles, so a later change of rotateDirection alone has no
 * effect.
 */
#include "screen/InfinityRotate.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(InfinityRotate);

void InfinityRotate::VisitFields(engine::FieldVisitor& v) {
    v.Field("spinSpeed", spinSpeed);
    v.Field("rotateDirection", rotateDirection);
}

void InfinityRotate::Awake() {
    switch (rotateDirection) {
        case RotateDirection::FOWARD:
            vectorRotate = {0.0f, 0.0f, 1.0f};
            break;
        case RotateDirection::BACKWARD:
            vectorRotate = {0.0f, 0.0f, -1.0f};
            break;
        case RotateDirection::LEFT:
            vectorRotate = {-1.0f, 0.0f, 0.0f};
            break;
        case RotateDirection::RIGHT:
            vectorRotate = {1.0f, 0.0f, 0.0f};
            break;
    }
}

void InfinityRotate::Update() {
    // The speed is in degrees per second: 30 over a frame of 0.02 seconds turns 0.6 degrees.
    const float degrees = static_cast<float>(spinSpeed) * engine::Time::deltaTime();
    transform().SetLocalEulerAngles(transform().localEulerAngles() + vectorRotate * degrees);
}

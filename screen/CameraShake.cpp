/*
 * Shake() arms a countdown that LateUpdate() spends frame by frame, placing the entity at its
 * stored rest position plus a fading offset; running out of time or being disabled puts it back.
 */
#include "screen/CameraShake.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(CameraShake);

void CameraShake::VisitFields(engine::FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("strength", strength);
}

void CameraShake::VisitOperations(engine::OperationVisitor& v) {
    v.Op("Shake", [this] { Shake(); });
}

void CameraShake::Shake() {
    // A restart in mid-shake keeps the stored rest position; reading it again would take a
    // displaced position as home.
    if (!isShaking()) rest_ = transform().localPosition();
    left_ = duration;
}

void CameraShake::LateUpdate() {
    if (!isShaking()) return;
    left_ -= engine::Time::unscaledDeltaTime();
    if (left_ <= 0.0f) {
        Stop();
        return;
    }
    const float elapsed = duration - left_;
    // Fades linearly: with 0.15 of 0.3 seconds left, a strength of 0.12 gives 0.06.
    const float amount = strength * left_ / duration;
    transform().SetLocalPosition(rest_ + engine::Vec3{amount * std::sin(elapsed * 90.0f),
                                                      amount * std::cos(elapsed * 70.0f), 0.0f});
}

void CameraShake::OnDisable() {
    if (isShaking()) Stop();
}

void CameraShake::Stop() {
    left_ = 0.0f;
    transform().SetLocalPosition(rest_);
}

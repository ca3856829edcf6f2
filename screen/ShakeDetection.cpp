/*
 * Update() measures how far the raw acceleration is from a running average and drives a small
 * state machine from the result, reporting through shakeEvent. Start() has to run first, since it
 * prepares the threshold, the filter factor and the first average.
 */
#include "screen/ShakeDetection.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

ENGINE_REGISTER(Quill::ShakeDetection);

namespace Quill {

void ShakeDetection::VisitFields(engine::FieldVisitor& v) {
    v.Field("accelerometerUpdateInterval", accelerometerUpdateInterval);
    v.Field("lowPassKernelWidthInSeconds", lowPassKernelWidthInSeconds);
    v.Field("shakeDetectionThreshold", shakeDetectionThreshold);
    v.Field("ShakeDectectionThreshold", ShakeDectectionThreshold);
    v.Field("MinShakeInterval", MinShakeInterval);
}

void ShakeDetection::Start() {
    // Squared once here because Update() compares squared lengths, which saves a square root: 2
    // becomes 4.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // With the defaults this is 1/60, so the average closes about 1.7 percent of its gap to the
    // raw reading per update.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    lowPassValue = engine::Input::acceleration();
}

void ShakeDetection::Update() {
    const engine::Vec3 a = engine::Input::acceleration();
    const float t = static_cast<float>(engine::Time::realtimeSinceStartup());
    lowPassValue += (a - lowPassValue) * std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    const engine::Vec3 d = a - lowPassValue;
    const float s = d.x * d.x + d.y * d.y + d.z * d.z;
    ShakeState toSend = ShakeState::Shaking;
    if (s >= shakeDetectionThreshold) {
        if (currentShakeState == ShakeState::EndShake || currentShakeState == ShakeState::None) {
            timeStartShake = t;
            currentShakeState = ShakeState::BeginShake;
            // The first strong frame raises two events: BeginShake here, then Shaking at the end
            // of the method.
            SendEvent(ShakeState::BeginShake);
        }
        currentShakeState = ShakeState::Shaking;
        timeSinceLastShake = t;
    } else {
        if (currentShakeState == ShakeState::EndShake || currentShakeState == ShakeState::None)
            return;
        // Until the calm has lasted MinShakeInterval, toSend stays Shaking, so brief dips between
        // jolts do not split one shake into several.
        if (t >= timeSinceLastShake + MinShakeInterval) {
            currentShakeState = ShakeState::EndShake;
            toSend = ShakeState::EndShake;
        }
    }
    shakeDuration = t - timeStartShake;
    SendEvent(toSend);
}

bool ShakeDetection::isBegunShake() const {
    return currentShakeState == ShakeState::BeginShake || currentShakeState == ShakeState::Shaking;
}

void ShakeDetection::SendEvent(ShakeState state) {
    if (!shakeEvent.HasSubscribers()) return;
    shakeEvent.Raise(this, EventShakeArgs(state, shakeDuration));
}

}  // namespace Quill

// Detects shakes of the device from the accelerometer: a low-pass filtered reading is
// compared with the raw one; a large difference starts or continues a shake, a calm spell of
// MinShakeInterval ends it. Sends BeginShake, Shaking every frame of a shake, then EndShake.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace Quill {

class ShakeDetection : public engine::Behaviour {
    ENGINE_TYPE("ShakeDetection")
  public:
    enum class ShakeState : int { BeginShake = 0, Shaking = 1, EndShake = 2, None = 3 };

    struct EventShakeArgs : engine::EventArgs {
        EventShakeArgs(ShakeState s, float duration) : state(s), shakeDuration(duration) {}
        ShakeState state = ShakeState::None;
        float shakeDuration = 0.0f;
    };

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    bool isBegunShake() const;
    void SendEvent(ShakeState state);

    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    float shakeDetectionThreshold = 2.0f;
    float lowPassFilterFactor = 0.0f;
    engine::Vec3 lowPassValue;
    float ShakeDectectionThreshold = 3.6f;
    float MinShakeInterval = 0.2f;
    float sqrShakeDetectionThreshold = 0.0f;
    float timeSinceLastShake = 0.0f;
    float timeStartShake = 0.0f;
    engine::EventHandler shakeEvent;
    ShakeState currentShakeState = ShakeState::None;
    float shakeDuration = 0.0f;
};

}  // namespace Quill

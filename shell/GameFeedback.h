// What a player sees and hears when a play scores or ends: a score sound; a hit sound, a
// short white flash and a small camera shake on a death. Sounds obey the sound switch.
#pragma once

#include "engine/core/Behaviour.h"
#include "screen/CameraShake.h"
#include "screen/UUAnimation.h"

class GameFeedback : public engine::Behaviour {
    ENGINE_TYPE("GameFeedback")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;

    void OnScore();
    void OnDeath();

    engine::Handle<UUAnimation> flash;
    engine::Handle<CameraShake> shake;
    // The cue group (of the sound cues) of the score sound.
    int scoreSoundGroup = 0;
};

/*
 * Turns the score and death operations into sound, flash and shake, each of which is skipped when
 * its switch is off or its target is missing.
 */
#include "shell/GameFeedback.h"

#include "audio/AudioController.h"
#include "engine/core/TypeRegistry.h"
#include "framework/AppConstants.h"
#include "framework/AudioSwitch.h"

ENGINE_REGISTER(GameFeedback);

namespace {
void PlaySoundIfOn(int group) {
    // The stored switch is read for each sound, so a change applies from the next one.
    if (!Quill::AudioSwitch::Read(AppConstants::PREF_SOUND)) return;
    if (AudioController* audio = AudioController::I()) audio->PlaySound(group, 0, false);
}
}  // namespace

void GameFeedback::VisitFields(engine::FieldVisitor& v) {
    v.Field("flash", flash);
    v.Field("shake", shake);
    v.Field("scoreSoundGroup", scoreSoundGroup);
}

void GameFeedback::VisitOperations(engine::OperationVisitor& v) {
    v.Op("OnScore", [this] { OnScore(); });
    v.Op("OnDeath", [this] { OnDeath(); });
}

void GameFeedback::OnScore() {
    PlaySoundIfOn(scoreSoundGroup);
}

void GameFeedback::OnDeath() {
    PlaySoundIfOn(AppConstants::SOUND_HIT);
    if (flash) flash->StartAnimation([] {});
    if (shake) shake->Shake();
}

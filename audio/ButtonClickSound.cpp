/*
 * While enabled, listens to the click event shared by all buttons and answers a click with one
 * sound effect, provided the sound preference is on.
 */
#include "audio/ButtonClickSound.h"

#include "audio/AudioController.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "framework/AppConstants.h"
#include "framework/AudioSwitch.h"

ENGINE_REGISTER(ButtonClickSound);

void ButtonClickSound::OnEnable() {
    engine::Handle<ButtonClickSound> self(this);
    // Captures a handle, so the handler can test that this behaviour still exists before touching
    // it.
    subscription_ = engine::Button::anyClick().Subscribe([self](void*, const engine::EventArgs&) {
        if (!self || !self->isActiveAndEnabled()) return;
        if (!Quill::AudioSwitch::Read(AppConstants::PREF_SOUND)) return;
        if (AudioController* audio = AudioController::I())
            audio->PlaySfx(AppConstants::SFX_GROUP_CLICK, AppConstants::SFX_CLICK, false);
    });
}

void ButtonClickSound::OnDisable() {
    // Zero stands for no subscription, so a repeated disable does nothing.
    if (subscription_ != 0) engine::Button::anyClick().Unsubscribe(subscription_);
    subscription_ = 0;
}

/*
 * Keeps two flags in step with the stored preferences and applies them to buttons and to the music
 * source. Read and the toggles set the flags; the show methods and PlayMusicIfOn only act on them.
 * After a toggle the caller must therefore call those again for the change to be seen or heard.
 */
#include "shell/ScreenSwitches.h"

#include "audio/AudioController.h"
#include "framework/AppConstants.h"
#include "framework/AudioSwitch.h"
#include "framework/GameStateImage.h"

void ScreenSwitches::Read() {
    music = Quill::AudioSwitch::Read(AppConstants::PREF_MUSIC);
    sound = Quill::AudioSwitch::Read(AppConstants::PREF_SOUND);
}

void ScreenSwitches::ShowMusic(Quill::GameStateImage& button) const {
    if (music) {
        // Lights the button only; starting the music is left to PlayMusicIfOn.
        button.SetIndexState(1);
    } else {
        button.SetIndexState(0);
        if (AudioController* audio = AudioController::I())
            audio->StopAudioSource(AudioController::TYPE_MUSIC);
    }
}

void ScreenSwitches::ShowSound(Quill::GameStateImage& button) const {
    button.SetIndexState(sound ? 1 : 0);
}

void ScreenSwitches::ToggleMusic() {
    music = Quill::AudioSwitch::Toggle(AppConstants::PREF_MUSIC);
}

void ScreenSwitches::ToggleSound() {
    sound = Quill::AudioSwitch::Toggle(AppConstants::PREF_SOUND);
}

void ScreenSwitches::PlayMusicIfOn() const {
    if (!music) return;
    if (AudioController* audio = AudioController::I())
        audio->PlayMusic(AppConstants::MUSIC_CHICKEN_BG, 0, true);
}

void ScreenSwitches::StopMusicQuietly() {
    try {
        if (AudioController* audio = AudioController::I())
            audio->StopAudioSource(AudioController::TYPE_MUSIC);
    } catch (...) {
    }
}

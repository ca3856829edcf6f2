#include "shell/HomeController.h"

#include <utility>

#include "ads/AdsManager.h"
#include "audio/AudioController.h"
#include "engine/core/TypeRegistry.h"
#include "framework/AppConstants.h"
#include "framework/AudioSwitch.h"

ENGINE_REGISTER(HomeController);

namespace {
constexpr const char* kAdPosition = "Home";
}  // namespace

void HomeController::VisitFields(engine::FieldVisitor& v) {
    v.Field("navScene", navScene);
    v.Field("btnSound", btnSound);
    v.Field("btnMusic", btnMusic);
}

void HomeController::VisitOperations(engine::OperationVisitor& v) {
    v.Op("OnToggleMusic", [this] { OnToggleMusic(); });
    v.Op("OnToggleSound", [this] { OnToggleSound(); });
    v.OpInt("OpenSceneByNavigationIndex", [this](int index) { OpenSceneByNavigationIndex(index); });
}

void HomeController::Start() {
    ValidateSettingAudio();
}

void HomeController::ValidateSettingAudio() {
    musicEnable_ = Quill::AudioSwitch::Read(AppConstants::PREF_MUSIC);
    soundEnable_ = Quill::AudioSwitch::Read(AppConstants::PREF_SOUND);
}

void HomeController::OnToggleMusic() {
    musicEnable_ = Quill::AudioSwitch::Toggle(AppConstants::PREF_MUSIC);
    ValidateButtonMusic();
}

void HomeController::ValidateButtonMusic() {
    if (musicEnable_) {
        btnMusic->SetIndexState(1);
    } else {
        btnMusic->SetIndexState(0);
        // Turning music on here only shows it: the games start their own music.
        if (AudioController* audio = Quill::Singleton<AudioController>::I())
            audio->StopAudioSource(AudioController::TYPE_MUSIC);
    }
}

void HomeController::OnToggleSound() {
    soundEnable_ = Quill::AudioSwitch::Toggle(AppConstants::PREF_SOUND);
    ValidateButtonSound();
}

void HomeController::ValidateButtonSound() {
    btnSound->SetIndexState(soundEnable_ ? 1 : 0);
}

void HomeController::OpenSceneByNavigationIndex(int index) {
    // The ad may outlive this screen in principle; the move is taken only if it is still here.
    engine::Handle<HomeController> self(this);
    ShowAds([self, index] {
        if (self) self->navScene->navigate(index, true);
    });
}

void HomeController::ShowAds(std::function<void()> action) {
    AdsManager::ShowInterAds(std::move(action), kAdPosition, false);
}

/*
 * Drives the home screen's operations: the toggles change the shared switches and then redraw
 * their button, while opening a game goes through the ad manager first.
 */
#include "shell/HomeController.h"

#include <utility>

#include "ads/AdsManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/host/HostActivity.h"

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
    v.Op("ClickBackActivity", [this] { ClickBackActivity(); });
}

void HomeController::Start() {
    ValidateSettingAudio();
}

void HomeController::ValidateSettingAudio() {
    // Only memory is updated, so a button first reflects a switch when it is toggled.
    switches_.Read();
}

void HomeController::OnToggleMusic() {
    switches_.ToggleMusic();
    // The button is drawn after the toggle so that it shows the new state. It is dereferenced
    // unchecked, so the scene must assign it.
    ValidateButtonMusic();
}

void HomeController::ValidateButtonMusic() {
    // Turning music on here only shows it: the games start their own music.
    switches_.ShowMusic(*btnMusic);
}

void HomeController::OnToggleSound() {
    switches_.ToggleSound();
    ValidateButtonSound();
}

void HomeController::ValidateButtonSound() {
    switches_.ShowSound(*btnSound);
}

void HomeController::OpenSceneByNavigationIndex(int index) {
    // The ad may outlive this screen in principle; the move is taken only if it is still here.
    engine::Handle<HomeController> self(this);
    // Navigation happens inside the action, so the scene changes only when the ad manager runs it.
    ShowAds([self, index] {
        if (self) self->navScene->navigate(index, true);
    });
}

void HomeController::ShowAds(std::function<void()> action) {
    AdsManager::ShowInterAds(std::move(action), kAdPosition, false);
}

void HomeController::ClickBackActivity() {
    engine::HostActivity::Call("onBackClick");
}

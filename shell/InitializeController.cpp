/*
 * Caps the frame rate and leaves the boot scene for the bird game through one navigation action,
 * which the navigation root's Start event, the click operation and a scene name can each trigger.
 */
#include "shell/InitializeController.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(InitializeController);

using NavEventArgs = Quill::NavigationScene::NavEventArgs;

void InitializeController::VisitFields(engine::FieldVisitor& v) {
    v.Field("navScene", navScene);
}

void InitializeController::VisitOperations(engine::OperationVisitor& v) {
    v.Op("OnClickSoaryBirdGame", [this] { OnClickSoaryBirdGame(); });
    v.OpString("loadScence", [this](const std::string& name) { loadScence(name); });
}

void InitializeController::Start() {
    engine::Time::SetTargetFrameRate(60);
    // The handle is used without a test, so navScene must be bound before Start runs.
    navScene->navigationEvent().Subscribe(
        [this](void* sender, const engine::EventArgs& args) { OnNavigationEvent(sender, args); });
}

void InitializeController::OnNavigationEvent(void* sender, const engine::EventArgs& args) {
    (void)sender;
    // Arguments of another type make the cast null and are ignored, as are navigation events other
    // than Start.
    const auto* nav = dynamic_cast<const NavEventArgs*>(&args);
    if (nav != nullptr && nav->eventValue == NavEventArgs::NavEvent::Start) OnClickSoaryBirdGame();
}

void InitializeController::OnClickSoaryBirdGame() {
    navScene->navigate(ACTION_INIT_TO_SOARYBIRD, true);
}

void InitializeController::loadScence(const std::string& scenceName) {
    // Any other name does nothing.
    if (scenceName == SCENE_SOARY) OnClickSoaryBirdGame();
}

/*
 * Moves between scenes by loading the destination on top of the current one and optionally
 * switching off the root left behind. OnEnable caches the scene's name and root, and Start defers
 * registration to the end of the frame. Each navigate overload ends in the one that records the
 * action, loads the scene and then hides the root; navigateAsync does the same but hides only
 * after the load is done. Listeners on navigationEvent hear of the start and of each root switch
 * that succeeds.
 */
#include "framework/NavigationScene.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "framework/NavigationComponent.h"

ENGINE_REGISTER(Quill::NavigationScene);

namespace Quill {

using NavEvent = NavigationScene::NavEventArgs::NavEvent;

void NavigationScene::VisitFields(engine::FieldVisitor& v) {
    v.Field("navigationActions", navigationActions);
}

void NavigationScene::OnEnable() {
    engine::Scene* scene = entity().scene();
    // This name is the registry key for both adding and removing the scene; it is empty when the
    // entity belongs to no scene.
    sceneName = scene != nullptr ? scene->name() : std::string();
    root.Reset(&entity());
}

void NavigationScene::Start() {
    // Registration waits for the end of the first frame, after every start of that frame.
    DoWhenFrameEnd([this] { InitAfterNavigationReady(); });
}

void NavigationScene::InitAfterNavigationReady() {
    if (NavigationComponent* registry = NavigationComponent::I())
        registry->AddNavigationScene(sceneName, this);
    // Raised even when there is no registry to add the scene to.
    SendEventNavigation(NavEventArgs(NavEvent::Start));
}

void NavigationScene::SendEventNavigation(const NavEventArgs& args) {
    if (navigationEvent_.HasSubscribers()) navigationEvent_.Raise(this, args);
}

NavigationAction& NavigationScene::GetNavAction(int index) {
    // at() throws std::out_of_range for a bad index; a negative one converts to a huge unsigned
    // value and throws too.
    return navigationActions.at(static_cast<std::size_t>(index));
}

engine::Entity* NavigationScene::GetRootView() {
    if (!root) root.Reset(&entity());
    return root.get();
}

void NavigationScene::SetRootSceneActive(bool enable) {
    try {
        GetRootView()->SetActive(enable);
        // Listeners run inside the try, so an exception from one is logged here, after the root
        // has already been switched.
        SendEventNavigation(
            NavEventArgs(enable ? NavEvent::RootSceneActive : NavEvent::RootSceneUnActive));
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("Has Error: ") + e.what());
    } catch (...) {
        engine::Log::Info("Has Error: unknown failure");
    }
}

void NavigationScene::navigate(int actionIndex, bool disableStartScene) {
    navigate(GetNavAction(actionIndex), disableStartScene);
}

void NavigationScene::navigate(NavigationAction& action, bool disableStartScene) {
    // Recorded before the load, so GetLastAction already answers this action while the destination
    // comes up.
    if (NavigationComponent* registry = NavigationComponent::I()) registry->AddAction(action, this);
    LoadSceneAdditive(action.destinationScene);
    if (disableStartScene) SetRootSceneActive(false);
}

void NavigationScene::navigate(int actionIndex, const Data* data, bool disableStartScene) {
    navigate(GetNavAction(actionIndex), data, disableStartScene);
}

void NavigationScene::navigate(NavigationAction& action, const Data* data, bool disableStartScene) {
    if (data != nullptr) {
        // Merges into the action's existing bag: with a=1 stored and b=2 passed, both are there
        // afterwards. Null data leaves the bag as it was.
        for (const auto& [key, value] : *data) action.navigationArgs().SetArg(key, value);
    }
    navigate(action, disableStartScene);
}

void NavigationScene::navigateAsync(NavigationAction& action, bool disableStartScene,
                                    std::function<void()> onLoaded) {
    if (NavigationComponent* registry = NavigationComponent::I()) registry->AddAction(action, this);
    StartRoutine(LoadSceneAddiviveAsync(action.destinationScene,
                                        [this, disableStartScene, onLoaded = std::move(onLoaded)] {
                                            // The root is hidden before onLoaded runs, so the
                                            // caller's callback sees the start scene already
                                            // switched off.
                                            if (disableStartScene) SetRootSceneActive(false);
                                            if (onLoaded) onLoaded();
                                        }));
}

void NavigationScene::LoadSceneAdditive(const std::string& name) {
    engine::World::Get().LoadSceneAdditive(name);
}

// NAME is a copy because the routine runs on over later frames, after the caller's string may be
// gone.
engine::Routine NavigationScene::LoadSceneAddiviveAsync(std::string name,
                                                        std::function<void()> onLoaded) {
    auto operation = engine::World::Get().LoadSceneAsync(name);
    while (operation && !operation->isDone) co_await engine::WaitForNextFrame{};
    // A null operation skips the wait, and onLoaded is still called.
    if (onLoaded) onLoaded();
}

void NavigationScene::UnloadSceneByName(const std::string& name) {
    auto& world = engine::World::Get();
    engine::Scene* scene = world.GetSceneByName(name);
    if (scene != nullptr && scene->isLoaded()) world.UnloadSceneAsync(scene);
}

void NavigationScene::UnloadCurrent() {
    // Deregisters first, while this object and its sceneName are still there to match the entry.
    NavigationComponent::RemovenNavigationScene(this);
    UnloadSceneByName(sceneName);
}

const std::vector<std::string>& SceneUtils::GetListSceneName(bool forceLoad) {
    struct Cached {
        std::vector<std::string> names;
    };
    std::vector<std::string>& sceneNames = engine::RunState<Cached>().names;
    // An empty list counts as not cached, so the build list is read again until it has names.
    if (forceLoad || sceneNames.empty()) sceneNames = engine::World::Get().BuildList();
    return sceneNames;
}

}  // namespace Quill

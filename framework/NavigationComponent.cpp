/*
 * Records navigation actions by id and keeps, per scene name, a list of navigation scenes in order
 * of registration. NavigationScene feeds it: navigating adds an action, the end of a scene's first
 * frame adds the scene, and UnloadCurrent removes it. The static lookups go through the singleton
 * and answer null when there is no registry.
 */
#include "framework/NavigationComponent.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "framework/NavigationScene.h"

ENGINE_REGISTER(Quill::NavigationComponent);

namespace Quill {

void NavigationComponent::AddAction(const NavigationAction& action, NavigationScene* navScene) {
    (void)navScene;
    lastActionId_ = action.id;
    // A later action with the same id replaces the earlier record, so the map holds one entry per
    // id.
    navActions.insert_or_assign(action.id, action);
}

void NavigationComponent::AddNavigationScene(const std::string& key,
                                             NavigationScene* navigationScene) {
    // Appending keeps the newest scene at the back, where GetLastNavigationSceneBySceneName looks.
    navScenes[key].emplace_back(navigationScene);
}

const NavigationAction* NavigationComponent::GetLastAction() {
    NavigationComponent* registry = I();
    if (registry == nullptr) return nullptr;
    auto it = registry->navActions.find(registry->lastActionId_);
    return it == registry->navActions.end() ? nullptr : &it->second;
}

NavigationScene* NavigationComponent::GetLastNavigationSceneBySceneName(
    const std::string& sceneName) {
    NavigationComponent* registry = I();
    if (registry == nullptr) return nullptr;
    auto it = registry->navScenes.find(sceneName);
    if (it == registry->navScenes.end() || it->second.empty()) return nullptr;
    return it->second.back().get();
}

void NavigationComponent::RemovenNavigationScene(NavigationScene* navScene) {
    NavigationComponent* registry = I();
    if (registry == nullptr || navScene == nullptr) return;
    // The scene's current sceneName must equal the key it was registered under, or the entry is
    // not found.
    auto it = registry->navScenes.find(navScene->sceneName);
    if (it == registry->navScenes.end()) {
        engine::Log::Info("Navigateion Log: No key - The given key '" + navScene->sceneName +
                          "' was not present in the dictionary.");
        return;
    }
    auto& list = it->second;
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (entry->get() == navScene) {
            list.erase(entry);
            // The erase invalidates `entry`, so the loop must end here.
            return;
        }
    }
}

void NavigationComponent::LoopUtilsReady(std::function<void()> onReady) {
    // With a registry present, onReady runs before this call returns.
    if (I() != nullptr) {
        if (onReady) onReady();
        return;
    }
    engine::Log::Info("Orbit Navigation NOt Ready");
    // The registry can only appear while frames run: check again a frame later without
    // holding the loop.
    engine::World::Get().PostAfterRealtime(1.0 / 60.0, [onReady = std::move(onReady)]() mutable {
        // Moving the callback on passes it from one check to the next.
        LoopUtilsReady(std::move(onReady));
    });
}

}  // namespace Quill

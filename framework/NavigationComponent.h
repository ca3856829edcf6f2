// The app-wide registry of the actions taken and of the navigation scenes registered by
// scene name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/NavigationAction.h"
#include "framework/Singleton.h"

namespace Quill {

class NavigationScene;

class NavigationComponent : public Singleton<NavigationComponent> {
    ENGINE_TYPE("NavigationComponent")
  public:
    void AddAction(const NavigationAction& action, NavigationScene* navScene);
    void AddNavigationScene(const std::string& key, NavigationScene* navigationScene);

    // The action stored under lastActionId; none without a registry or such an entry.
    static const NavigationAction* GetLastAction();
    // The most recently registered navigation scene of that name, or none.
    static NavigationScene* GetLastNavigationSceneBySceneName(const std::string& sceneName);
    // Removes the first occurrence of NAVSCENE from the list under its scene name.
    static void RemovenNavigationScene(NavigationScene* navScene);
    // Calls ONREADY once the registry exists, checking again every frame until then.
    static void LoopUtilsReady(std::function<void()> onReady);

    const std::string& lastActionId() const { return lastActionId_; }
    void SetLastActionId(std::string id) { lastActionId_ = std::move(id); }

    std::map<std::string, NavigationAction> navActions;
    std::map<std::string, std::vector<engine::Handle<NavigationScene>>> navScenes;

  private:
    std::string lastActionId_;
};

}  // namespace Quill

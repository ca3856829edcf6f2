// The navigation root of one scene: registers the scene, carries its moves, loads the
// destination additively and shows or hides its own root view.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/BaseActor.h"
#include "framework/NavigationAction.h"

namespace Quill {

class NavigationScene : public BaseActor {
    ENGINE_TYPE("NavigationScene")
  public:
    struct NavEventArgs : engine::EventArgs {
        enum class NavEvent : int { Start = 0, RootSceneActive = 1, RootSceneUnActive = 2 };
        explicit NavEventArgs(NavEvent value) : eventValue(value) {}
        NavEvent eventValue;
    };
    using Data = std::map<std::string, std::any>;

    void VisitFields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Start() override;

    void InitAfterNavigationReady();
    void SendEventNavigation(const NavEventArgs& args);
    NavigationAction& GetNavAction(int index);
    engine::Entity* GetRootView();
    void SetRootSceneActive(bool enable);

    void navigate(int actionIndex, bool disableStartScene);
    void navigate(NavigationAction& action, bool disableStartScene);
    void navigate(int actionIndex, const Data* data, bool disableStartScene);
    void navigate(NavigationAction& action, const Data* data, bool disableStartScene);
    void navigateAsync(NavigationAction& action, bool disableStartScene,
                       std::function<void()> onLoaded);

    void LoadSceneAdditive(const std::string& name);
    engine::Routine LoadSceneAddiviveAsync(std::string name, std::function<void()> onLoaded);
    void UnloadSceneByName(const std::string& sceneName);
    void UnloadCurrent();

    engine::EventHandler& navigationEvent() { return navigationEvent_; }

    std::string sceneName;
    engine::Handle<engine::Entity> root;
    std::vector<NavigationAction> navigationActions;

  private:
    engine::EventHandler navigationEvent_;
};

// The scene names of the build, cached for the run (a new world reads its own).
class SceneUtils {
  public:
    static const std::vector<std::string>& GetListSceneName(bool forceLoad);
};

}  // namespace Quill

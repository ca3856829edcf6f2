// The boot scene's controller: fixes the frame rate and, once the boot scene's navigation
// root has registered, moves on to the bird game.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "framework/NavigationScene.h"

class InitializeController : public engine::Behaviour {
    ENGINE_TYPE("InitializeController")
  public:
    static constexpr int ACTION_INIT_TO_SOARYBIRD = 0;
    static constexpr const char* SCENE_SOARY = "SoaryBird";

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;

    void OnNavigationEvent(void* sender, const engine::EventArgs& args);
    void OnClickSoaryBirdGame();
    void loadScence(const std::string& scenceName);

    engine::Handle<Quill::NavigationScene> navScene;
};

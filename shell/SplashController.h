// The splash scene's controller: waits the remotely configured number of seconds, then takes
// its scene's configured move, hiding the splash's root view.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "framework/NavigationScene.h"

class SplashController : public engine::Behaviour {
    ENGINE_TYPE("SplashController")

  public:
    engine::Handle<Quill::NavigationScene> navScene;
    int ACTION_TO_GAME = 0;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;

    engine::Routine IDelayToGame();
    void navigateToGame();
};

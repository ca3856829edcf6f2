// The splash scene's controller: waits the remotely configured number of seconds, then takes
// its scene's configured move, hiding the splash's root view.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "framework/NavigationScene.h"

class ProgressBar;

class SplashController : public engine::Behaviour {
    ENGINE_TYPE("SplashController")

  public:
    engine::Handle<Quill::NavigationScene> navScene;
    int ACTION_TO_GAME = 0;
    // Fills while the splash waits (none: no bar).
    engine::Handle<ProgressBar> progressBar;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;

    engine::Routine IDelayToGame();
    // The bar runs from empty to full over the wait (linear, so it reads as time).
    void FillProgressBar(float seconds);
    void navigateToGame();
};

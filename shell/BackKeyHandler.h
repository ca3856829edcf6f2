// Runs the scene's bindings on the back action (Escape, the Android back key, the harness's
// `back`) while its entity is active: the game scenes bind it to ClickBackActivity.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

class BackKeyHandler : public engine::Behaviour {
    ENGINE_TYPE("BackKeyHandler")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::ClickEvent onBack;

  private:
    int subscription_ = 0;
};

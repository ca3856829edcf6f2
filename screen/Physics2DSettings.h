// Scene-set physics world settings (the game scenes tune gravity here, not in code).
#pragma once

#include "engine/core/Behaviour.h"

class Physics2DSettings : public engine::Behaviour {
    ENGINE_TYPE("Physics2DSettings")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    engine::Vec2 gravity{0.0f, -9.81f};
};

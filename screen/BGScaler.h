// Stretches a background sprite over the camera's whole view.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class BGScaler : public engine::Behaviour {
    ENGINE_TYPE("BGScaler")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    engine::Handle<engine::Camera> mCamera;
};

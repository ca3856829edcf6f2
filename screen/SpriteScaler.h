// Sizes a tiled or sliced sprite from the screen's top-right corner.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

class SpriteScaler : public engine::Behaviour {
    ENGINE_TYPE("SpriteScaler")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    engine::Handle<engine::SpriteRenderer> sprite;
    engine::Handle<engine::Camera> cam;
};

// Scrolls the texture of the raw image on its entity sideways forever, SPEED texture widths
// per second of scaled time (so it stands still while the time scale is 0).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/RawImage.h"

class UIScrollImage : public engine::Behaviour {
    ENGINE_TYPE("UIScrollImage")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    engine::Handle<engine::RawImage> rawImage;
    float speed = 0.2f;
};

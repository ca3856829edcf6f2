// A plainer carousel filler: one still per skin, and the position logged every frame.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "shell/CellData.h"
#include "shell/SoaryCarouselView.h"

class SoaryBirdController : public engine::Behaviour {
    ENGINE_TYPE("SoaryBirdController")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    std::vector<engine::SpriteRef> sprites;
    engine::Handle<SoaryCarouselView> scrollView;
    std::vector<CellData> cells;
};

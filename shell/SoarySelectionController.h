// Fills the skin carousel with one item per skin and tells which skin is chosen.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "shell/CellData.h"
#include "shell/SoaryCarouselView.h"

class SoarySelectionController : public engine::Behaviour {
    ENGINE_TYPE("SoarySelectionController")
  public:
    static constexpr int BIRD_RED = 0;
    static constexpr int BIRD_ORANGE = 1;
    static constexpr int BIRD_GREEN = 2;
    static constexpr int BIRD_YELLOW = 3;
    static constexpr int BIRD_WHITE = 4;
    static constexpr int BIRD_GRAY = 5;

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    // The chosen skin index: the item nearest the carousel's position.
    int GetSelectPosition() const;
    // The skin index for a carousel POSITION over COUNT items.
    static int SkinIndexAt(float position, int count);

    std::vector<engine::SpriteRef> sprites;
    engine::Handle<SoaryCarouselView> scrollView;
    std::vector<SpriteAnimData> spritesAnimations;
    std::vector<CellData> cells;
};

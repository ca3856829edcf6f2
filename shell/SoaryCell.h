// One visible skin of the carousel: its picture, its frame animation and a pose sampled
// from the "scroll" animation by the cell's place on the arc.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "shell/CellData.h"
#include "shell/UISpritesAnimation.h"
#include "shell/carousel/CarouselScrollView.h"

class SoaryCell : public carousel::CarouselCell<CellData> {
    ENGINE_TYPE("SoaryCell")
  public:
    struct AnimatorHash {
        static constexpr const char* Scroll = "scroll";
    };

    void VisitFields(engine::FieldVisitor& v) override;
    void OnEnable() override;

    void UpdateContent(const CellData& itemData) override;
    void UpdatePosition(float position) override;

    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Image> image;
    engine::Handle<UISpritesAnimation> spriteAnim;
    CellData cellData;
    float currentPosition = 0.0f;
};

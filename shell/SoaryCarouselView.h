// The skin carousel: a looping scroll view over the skins, moved by its scroller.
#pragma once

#include <vector>

#include "shell/CellData.h"
#include "shell/carousel/CarouselScrollView.h"
#include "shell/carousel/CarouselScroller.h"

class SoaryCarouselView : public carousel::CarouselScrollView<CellData> {
    ENGINE_TYPE("SoaryCarouselView")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    const engine::TemplateRef& CellTemplate() const override { return cellTemplate; }
    void UpdateData(const std::vector<CellData>& items);
    // The position modulo the item count, with the sign of the position.
    float GetCurrentPosition() const;

    engine::Handle<carousel::CarouselScroller> scroller;
    engine::TemplateRef cellTemplate;
    int itemCount = -1;
};

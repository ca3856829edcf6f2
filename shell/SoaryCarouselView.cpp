/*
 * Joins the scroller to the scroll view: positions flow from the scroller into the cell layout,
 * and the item count flows back to the scroller.
 */
#include "shell/SoaryCarouselView.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(SoaryCarouselView);

void SoaryCarouselView::VisitFields(engine::FieldVisitor& v) {
    CarouselScrollView::VisitFields(v);
    v.Field("scroller", scroller);
    v.Field("cellTemplate", cellTemplate);
}

void SoaryCarouselView::Start() {
    // The scroller keeps its listeners, so the callback holds a handle and tests it in case the
    // view has gone.
    engine::Handle<SoaryCarouselView> self(this);
    scroller->AddValueChanged([self](float position) {
        if (self) self->UpdatePosition(position);
    });
    // The scroller sets its initial position without telling listeners, so the first layout is
    // made here.
    UpdatePosition(scroller->position());
}

void SoaryCarouselView::UpdateData(const std::vector<CellData>& items) {
    itemCount = static_cast<int>(items.size());
    UpdateContents(items);
    scroller->SetTotalCount(itemCount);
}

float SoaryCarouselView::GetCurrentPosition() const {
    if (itemCount <= 0) return currentPosition();
    return std::fmod(currentPosition(), static_cast<float>(itemCount));
}

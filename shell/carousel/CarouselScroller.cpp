/*
 * Turns drags into a position measured in items and eases it to the nearest whole item. Drag,
 * JumpTo and Update all move through SetPosition, which tells the listeners. The position is not
 * wrapped by the item count here.
 */
#include "shell/carousel/CarouselScroller.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputModule.h"

ENGINE_REGISTER(Carousel::CarouselScroller);

namespace Carousel {

void CarouselScroller::VisitFields(engine::FieldVisitor& v) {
    v.Field("initialPosition", initialPosition);
    v.Field("snapDuration", snapDuration);
    v.Field("snapEnabled", snapEnabled);
    v.Field("receiveDrags", receiveDrags);
}

void CarouselScroller::VisitOperations(engine::OperationVisitor& v) {
    v.Op("ScrollNext", [this] { ScrollNext(); });
    v.Op("ScrollPrevious", [this] { ScrollPrevious(); });
}

void CarouselScroller::Awake() {
    position_ = initialPosition;
}

void CarouselScroller::OnEnable() {
    if (!receiveDrags) return;
    if (auto* input = engine::FindModule<engine::InputModule>()) {
        engine::Handle<CarouselScroller> self(this);
        input->SetDragHandler([self](float items) {
            if (self) self->Drag(items);
        });
    }
}

void CarouselScroller::OnDisable() {
    // The same test as in OnEnable, so a scroller that takes no drags leaves the module's handler
    // alone.
    if (!receiveDrags) return;
    if (auto* input = engine::FindModule<engine::InputModule>()) input->ClearDragHandler();
}

void CarouselScroller::Drag(float items) {
    SetPosition(position_ - items);
    if (!snapEnabled) return;
    // Each drag restarts the snap from where it ended: from 2, a drag of 0.3 gives 1.7, which then
    // settles back on 2.
    snapping_ = true;
    snapFrom_ = position_;
    snapTo_ = std::round(position_);
    snapTime_ = 0.0f;
}

void CarouselScroller::JumpTo(float p) {
    // A snap still running would pull the position back at the next update.
    snapping_ = false;
    SetPosition(p);
}

void CarouselScroller::Update() {
    if (!snapping_) return;
    // The carousel is UI: it settles on real time, also while the game's time stands still.
    snapTime_ += engine::Time::unscaledDeltaTime();
    // A duration of zero or less finishes in one update and avoids the division.
    const float t = snapDuration <= 0.0f ? 1.0f : std::min(snapTime_ / snapDuration, 1.0f);
    // Fast at first, then slowing: at t 0.5 the eased share is 0.75, so a snap from 1.7 to 2
    // stands at 1.925.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    SetPosition(snapFrom_ + (snapTo_ - snapFrom_) * eased);
    if (t >= 1.0f) snapping_ = false;
}

void CarouselScroller::SetPosition(float p) {
    position_ = p;
    // Listeners run at once, in the order added; none may add another here, as growing the vector
    // would break the loop.
    for (auto& listener : valueChanged_) listener(position_);
}

}  // namespace Carousel

// The carousel package's scroller: turns drags (in items) into a scroll position with
// snapping to the nearest item, loops over the item count and tells listeners of every
// change of position.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"

namespace carousel {

class CarouselScroller : public engine::Behaviour {
    ENGINE_TYPE("CarouselScroller")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Moves by ITEMS at once (a positive drag moves the content right: earlier items come
    // to the centre); the scroller then snaps to the nearest item.
    void Drag(float items);
    // One item on (the next skin comes to the centre) or back.
    void ScrollNext() { Drag(-1.0f); }
    void ScrollPrevious() { Drag(1.0f); }
    // Jumps to POSITION, without snapping.
    void JumpTo(float position);
    float position() const { return position_; }
    int totalCount() const { return totalCount_; }
    void SetTotalCount(int count) { totalCount_ = count; }
    void AddValueChanged(std::function<void(float)> listener) {
        valueChanged_.push_back(std::move(listener));
    }

    float initialPosition = 0.0f;
    // Seconds to settle on the nearest item after a drag.
    float snapDuration = 0.2f;
    bool snapEnabled = true;
    // Take the input module's drags while enabled (the skin carousel of a game scene).
    bool receiveDrags = true;

  private:
    void SetPosition(float p);

    float position_ = 0.0f;
    int totalCount_ = 0;
    bool snapping_ = false;
    float snapFrom_ = 0.0f;
    float snapTo_ = 0.0f;
    float snapTime_ = 0.0f;
    std::vector<std::function<void(float)>> valueChanged_;
};

}  // namespace carousel

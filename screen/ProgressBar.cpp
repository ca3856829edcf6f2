/*
 * Awake() measures the thumb and background once and derives the thumb's range from the
 * background's width. Refresh(), run there and in each Update(), turns the fraction into the
 * mask's fill and the thumb's place, so the setters only need to store their values.
 */
#include "screen/ProgressBar.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(ProgressBar);

void ProgressBar::VisitFields(engine::FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("current", current);
    v.Field("mask", mask);
    v.Field("thumb", thumb);
    v.Field("background", background);
}

void ProgressBar::VisitOperations(engine::OperationVisitor& v) {
    v.OpFloat("SetProgress", [this](float value) { SetProgress(value); });
    v.OpFloat("SetDuration", [this](float value) { SetDuration(value); });
}

void ProgressBar::Awake() {
    if (thumb) {
        if (engine::RectTransform* rt = thumb->rectTransform()) {
            sizeThumbX = rt->size().x;
            sizeThumbY = rt->size().y;
        }
    }
    if (background) {
        if (engine::RectTransform* rt = background->rectTransform())
            widthProgressBar = rt->size().x;
    }
    minThumbPosX = -widthProgressBar / 2.0f;
    maxThumbPosX = widthProgressBar / 2.0f;
    Refresh();
}

void ProgressBar::Update() {
    Refresh();
}

float ProgressBar::Fraction() const {
    return duration != 0.0f ? current / duration : 0.0f;
}

void ProgressBar::Refresh() {
    const float fraction = Fraction();
    if (mask) mask->SetFillAmount(fraction);
    if (!thumb) return;
    if (engine::RectTransform* rt = thumb->rectTransform()) {
        engine::Vec2 p = rt->anchoredPosition();
        // The range is centred on 0: a width of 200 and a fraction of 0.25 give -100 + 50 = -50.
        // The minimum stops the thumb at the right end when current exceeds duration.
        p.x = std::min(maxThumbPosX, minThumbPosX + widthProgressBar * fraction);
        rt->SetAnchoredPosition(p);
    }
}

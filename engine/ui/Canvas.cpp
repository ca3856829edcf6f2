#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace engine {
ENGINE_REGISTER(engine::Canvas);

Canvas::Canvas() = default;

Canvas::~Canvas() = default;

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("sortingOrder", sortingOrder);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::Awake() {
    Fit();
}

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // A blend in log space, so that matching half way treats width and height alike.
    const float lw = std::log(w / referenceResolution.x);
    const float lh = std::log(h / referenceResolution.y);
    return std::exp(math::Lerp(lw, lh, math::Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::FittedTo(int width, int height) const {
    using math::SameBits;
    return fittedAt_ != 0 && width == fittedWidth_ && height == fittedHeight_ &&
           SameBits(referenceResolution.x, fittedReference_.x) &&
           SameBits(referenceResolution.y, fittedReference_.y) &&
           SameBits(matchWidthOrHeight, fittedMatch_) && transform().UnchangedSince(fittedAt_);
}

void Canvas::Fit() {
    // Fitted to the same screen with the same fields, over a transform nothing has moved since,
    // the same sums would set the same values: leaving them keeps the change stamps still, so
    // the world values worked out below the canvas stand.
    const int width = Screen::width();
    const int height = Screen::height();
    if (FittedTo(width, height)) return;
    const float s = scaleFactor();
    Transform& t = transform();
    t.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    t.SetLocalScale({s, s, 1.0f});
    t.SetPosition({width * 0.5f, height * 0.5f, 0.0f});
    fittedWidth_ = width;
    fittedHeight_ = height;
    fittedReference_ = referenceResolution;
    fittedMatch_ = matchWidthOrHeight;
    fittedAt_ = Transform::Now();
}

const std::vector<Canvas*>& Canvas::All() {
    return LiveList<Canvas>::Current();
}

std::vector<Canvas*> Canvas::InDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : LiveList<Canvas>::Current()) {
        if (c->isActiveAndEnabled() && !c->IsDestroying()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

}  // namespace engine

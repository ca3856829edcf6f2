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

void Canvas::Fit() {
    const float s = scaleFactor();
    Transform& t = transform();
    t.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    t.SetLocalScale({s, s, 1.0f});
    t.SetPosition({Screen::width() * 0.5f, Screen::height() * 0.5f, 0.0f});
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

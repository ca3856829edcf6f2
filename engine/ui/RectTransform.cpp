/*
 * Computes a UI rectangle from its anchors, pivot and size, and keeps its position in the entity's
 * transform. Sizes are worked out on demand by walking up through ParentRect, so nothing has to be
 * refreshed when a parent is resized. The loaded position waits in anchoredPosition_ until
 * ApplyPosition writes it once; from then on the transform is the source.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER(engine::RectTransform);

void RectTransform::VisitFields(FieldVisitor& v) {
    // Once placed, the transform holds the position: read it back so clones copy the
    // current value, and write a changed one through.
    const bool placed = applied_;
    // This must come before the anchors are visited, since the value is measured from the old
    // ones.
    if (placed) anchoredPosition_ = anchoredPosition();
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition_);
    v.Field("sizeDelta", sizeDelta);
    if (placed) SetAnchoredPosition(anchoredPosition_);
}

void RectTransform::Awake() {
    ApplyPosition();
}

Rect RectTransform::ParentRect() const {
    Entity* parent = entity().parent();
    if (parent == nullptr) return {};
    if (auto* canvas = parent->GetBehaviour<Canvas>()) {
        const Vec2 s = canvas->size();
        // The canvas origin is its centre: 800x600 gives {-400, -300, 800, 600}.
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    if (auto* rt = parent->GetBehaviour<RectTransform>()) return rt->rect();
    return {};
}

Rect RectTransform::rect() const {
    const Rect p = ParentRect();
    // Anchors 0 to 1 in a 400 wide parent with sizeDelta.x = -20 give a width of 380. With equal
    // anchors the parent's size drops out.
    const Vec2 s{(anchorMax.x - anchorMin.x) * p.w + sizeDelta.x,
                 (anchorMax.y - anchorMin.y) * p.h + sizeDelta.y};
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    const Rect p = ParentRect();
    // The reference is the point between the two anchors at the pivot's share, so it does not
    // depend on sizeDelta.
    return {p.x + p.w * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
            p.y + p.h * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

void RectTransform::ApplyPosition() const {
    // Placing happens once, so a later call does not overwrite a position set by a tween.
    if (applied_) return;
    applied_ = true;
    const Vec2 ref = AnchorReference();
    const Vec3 old = transform().localPosition();
    transform().SetLocalPosition({ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, old.z});
}

Vec2 RectTransform::anchoredPosition() const {
    ApplyPosition();
    // Changing the anchors after placing leaves the transform where it is and changes this result
    // instead.
    return transform().localPosition().xy() - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    // Marking it applied drops a pending loaded position, which would otherwise replace this one
    // later.
    applied_ = true;
    anchoredPosition_ = p;
    const Vec2 ref = AnchorReference();
    const Vec3 old = transform().localPosition();
    transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, old.z});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect p = ParentRect();
    const Vec2 keep = anchoredPosition();
    if (axis == 0) {
        // Anchors 0.25 to 0.75 in a 400 wide parent already give 200, so a size of 300 stores 100.
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * p.w;
    } else {
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * p.h;
    }
    SetAnchoredPosition(keep);
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    ApplyPosition();
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.y + r.h, 0.0f}),
            t.TransformPoint({r.x + r.w, r.y + r.h, 0.0f}),
            t.TransformPoint({r.x + r.w, r.y, 0.0f})};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    ApplyPosition();
    const Vec3 local = transform().InverseTransformPoint({screen.x, screen.y, 0.0f});
    return rect().Contains(local.xy());
}

Canvas* RectTransform::canvas() const {
    return entity().GetBehaviourInParent<Canvas>();
}

}  // namespace engine

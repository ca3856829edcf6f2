// The rectangle of a UI entity, laid out in its parent's rectangle (a parent RectTransform
// or the canvas). The entity's local position holds the pivot's place relative to the
// parent's pivot (canvas units), so anchoredPosition and the transform stay one value:
// tweens of the transform move the rectangle.
#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Canvas;

class RectTransform : public Behaviour {
    ENGINE_TYPE("RectTransform")
  public:
    // --- fields (scene JSON) ---
    Vec2 anchorMin{0.5f, 0.5f};  // "anchorMin"
    Vec2 anchorMax{0.5f, 0.5f};  // "anchorMax"
    Vec2 pivot{0.5f, 0.5f};      // "pivot"
    // "anchoredPosition": read through anchoredPosition(), written with SetAnchoredPosition().
    Vec2 sizeDelta{100.0f, 100.0f};  // "sizeDelta"

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    // The pivot's offset from the anchor reference point, in canvas units.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s) { sizeDelta = s; }
    // Sets the size along an axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local units, relative to the pivot (x, y: bottom-left corner).
    Rect rect() const;
    Vec2 size() const {
        const Rect r = rect();
        return {r.w, r.h};
    }
    // The rectangle of the parent (a RectTransform, the canvas, or empty), in its local units.
    Rect ParentRect() const;
    // Corners in world space (screen pixels under a canvas): bl, tl, tr, br.
    std::array<Vec3, 4> worldCorners() const;
    // Whether the screen point lies in the rectangle (rotation and scale included).
    bool ContainsScreenPoint(Vec2 screen) const;

    // The canvas above, or none.
    Canvas* canvas() const;

  private:
    // Writes the pending anchoredPosition into the transform once the layout is known.
    void ApplyPosition() const;
    Vec2 AnchorReference() const;  // in the parent's local units

    mutable Vec2 anchoredPosition_;
    mutable bool applied_ = false;
};

}  // namespace engine

/*
 * Holds what drawn UI elements share: their common fields and the step from a local rectangle to a
 * screen quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/Painter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return entity().GetBehaviour<RectTransform>();
}

void Graphic::VisitGraphicFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

bool Graphic::ScreenQuadOf(Rect local, ScreenQuad& out) const {
    if (rectTransform() == nullptr) return false;
    const Transform& t = transform();
    const Vec3 s = t.drawnScale();
    const Vec3 origin = t.position();
    // The pivot of the quad is the entity's origin; its rectangle is scaled about it.
    out.pivot = origin.xy();
    out.angle = t.eulerAngles().z;
    Rect r{local.x * s.x, local.y * s.y, local.w * s.x, local.h * s.y};
    // A negative scale mirrors the rectangle, so it is turned back to a positive size: x -20, w
    // 100 at scale -1 gives x 20, w -100, then x -80, w 100.
    if (r.w < 0.0f) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0.0f) {
        r.y += r.h;
        r.h = -r.h;
    }
    out.rect = {origin.x + r.x, origin.y + r.y, r.w, r.h};
    return true;
}

}  // namespace engine

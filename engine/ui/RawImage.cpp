/*
 * Draws a chosen part of a texture over the entity's rectangle, or a plain colour when no texture
 * is set. Both the drawing and the native size depend on uvRect, which is passed to the painter
 * unclamped so that it can reach beyond 0..1.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Painter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(engine::RawImage);

void RawImage::VisitFields(FieldVisitor& v) {
    v.Field("texture", texture);
    VisitGraphicFields(v);
    v.Struct("uvRect", StructSlot{[this](FieldVisitor& f) {
                 f.Field("x", uvRect.x);
                 f.Field("y", uvRect.y);
                 f.Field("w", uvRect.w);
                 f.Field("h", uvRect.h);
             }});
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !texture) return;
    const Vec2 keep = rt->anchoredPosition();
    // With equal anchors, sizeDelta is the whole size. A 256 pixel wide texture with uvRect.w = 2
    // becomes 512 units wide.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {texture->rect.w * uvRect.w, texture->rect.h * uvRect.h};
    rt->SetAnchoredPosition(keep);
}

void RawImage::Draw(Painter& painter, float alpha) {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    Color c = color;
    c.a *= alpha;
    ScreenQuad quad;
    if (c.a <= 0.0f || !ScreenQuadOf(rt->rect(), quad)) return;
    if (!texture) {
        painter.FillRect(quad, c);
        return;
    }
    painter.DrawUv(*texture.get(), uvRect, quad, c);
}

}  // namespace engine

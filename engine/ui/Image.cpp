/*
 * Draws a sprite, or a plain colour when there is none, over the rectangle of the entity's
 * RectTransform. Draw works in local units: it shrinks the rectangle for the aspect and the fill,
 * and ScreenQuadOf then turns it into the quad handed to the painter. The fields are read again at
 * each draw, so a changed value needs no further call.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Painter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(engine::Image);

namespace {
// UI sprites are sized for the reference canvas at 100 pixels per unit.
constexpr float kReferencePixelsPerUnit = 100.0f;
}  // namespace

void Image::VisitFields(FieldVisitor& v) {
    v.Field("sprite", sprite);
    VisitGraphicFields(v);
    v.Field("type", type);
    v.Field("fillMethod", fillMethod);
    v.Field("fillAmount", fillAmount);
    v.Field("fillOrigin", fillOrigin);
    v.Field("preserveAspect", preserveAspect);
    v.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

void Image::SetFillAmount(float f) {
    fillAmount = math::Clamp01(f);
}

// The anchors are collapsed to one point so that sizeDelta alone gives the size. The anchored
// position is read before that, because it is measured from the anchors, and is then applied to
// the new reference point.
void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !sprite) return;
    // A sprite with 50 pixels per unit gives k = 2, so 64 pixels become 128 canvas units.
    const float k = kReferencePixelsPerUnit / sprite->pixelsPerUnit;
    const Vec2 keep = rt->anchoredPosition();
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {sprite->rect.w * k, sprite->rect.h * k};
    rt->SetAnchoredPosition(keep);
}

void Image::Draw(Painter& painter, float alpha) {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    Color c = color;
    c.a *= alpha;
    if (c.a <= 0.0f) return;
    Rect local = rt->rect();
    ScreenQuad quad;
    if (!sprite) {
        if (ScreenQuadOf(local, quad)) painter.FillRect(quad, c);
        return;
    }
    const Sprite& s = *sprite.get();
    // The zero checks guard the divisions below. A 200x100 sprite (aspect 2) in a 300x100
    // rectangle is cut to 200 wide, and the spare 100 is shared out by the pivot: 0.5 moves x by
    // 50.
    if (preserveAspect && (type == Type::Simple || type == Type::Filled) && s.rect.h > 0.0f &&
        local.h > 0.0f) {
        const float aspect = s.rect.w / s.rect.h;
        if (local.w / local.h > aspect) {
            const float w = local.h * aspect;
            local.x += (local.w - w) * rt->pivot.x;
            local.w = w;
        } else {
            const float h = local.w / aspect;
            local.y += (local.h - h) * rt->pivot.y;
            local.h = h;
        }
    }
    const float scale = transform().lossyScale().x;
    const float k = kReferencePixelsPerUnit / s.pixelsPerUnit;
    switch (type) {
        case Type::Simple:
            if (ScreenQuadOf(local, quad)) painter.DrawSprite(s, s.rect, quad, c);
            break;
        case Type::Sliced:
            // The lower bound of 0.01 keeps a zero or negative multiplier out of the division.
            if (ScreenQuadOf(local, quad))
                painter.DrawSliced(s, quad, c,
                                   scale * k / std::max(0.01f, pixelsPerUnitMultiplier));
            break;
        case Type::Tiled:
            if (ScreenQuadOf(local, quad))
                painter.DrawTiled(s, quad, c, {s.rect.w * k * scale, s.rect.h * k * scale});
            break;
        case Type::Filled: {
            // Horizontal and vertical fills; a radial fill is drawn as a horizontal one.
            const float f = math::Clamp01(fillAmount);
            if (f <= 0.0f) return;
            Rect src = s.rect;
            // Local y grows upwards but sprite y grows downwards, so a fill from the bottom moves
            // the source start, not the rectangle. At 0.25, an 80 pixel high sprite shows its rows
            // 60 to 80.
            if (fillMethod == FillMethod::Vertical) {
                const float h = local.h * f;
                if (fillOrigin == 1) {
                    local.y += local.h - h;
                } else {
                    src.y += src.h * (1.0f - f);
                }
                local.h = h;
                src.h *= f;
            } else {
                // Rectangle and source are cut by the same share, so the picture is revealed and
                // not squeezed.
                const float w = local.w * f;
                if (fillOrigin == 1) {
                    local.x += local.w - w;
                    src.x += src.w * (1.0f - f);
                }
                local.w = w;
                src.w *= f;
            }
            if (ScreenQuadOf(local, quad)) painter.DrawSprite(s, src, quad, c);
            break;
        }
    }
}

}  // namespace engine

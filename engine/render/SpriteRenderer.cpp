/*
 * Saves and loads a renderer's fields and works out the space its sprite takes up in the world.
 * LocalSize picks the unscaled size by draw mode, and bounds lays that size around the pivot, then
 * scales, turns and moves it. Nothing is cached, so a new sprite, size or transform counts from
 * the next call.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/World.h"

namespace engine {
ENGINE_REGISTER(engine::SpriteRenderer);

SpriteRenderer::SpriteRenderer() = default;

SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
    v.Field("sortingOrder", sortingOrder);
    v.Field("drawMode", drawMode);
    v.Field("size", size);
}

void SpriteRenderer::SetSprite(const std::string& name) {
    sprite = Assets::Ref<Sprite>(name);
}

Vec2 SpriteRenderer::LocalSize() const {
    if (drawMode != SpriteDrawMode::Simple) return size;
    return sprite ? sprite->worldSize() : Vec2{};
}

Rect SpriteRenderer::bounds() const {
    const Vec2 local = LocalSize();
    // Without a sprite the box is centred on the position, which matters for sliced and tiled
    // modes, whose size needs no sprite.
    const Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
    const Vec3 pos = transform().position();
    const Vec3 scale = transform().lossyScale();
    const float angle = transform().eulerAngles().z;
    // Corners are measured from the pivot, the point scale and rotation act about: pivot 0.5, 0.5
    // and size 2 by 1 give x from -1 to 1 and y from -0.5 to 0.5.
    const Vec2 corners[4] = {{-pivot.x * local.x, -pivot.y * local.y},
                             {(1 - pivot.x) * local.x, -pivot.y * local.y},
                             {(1 - pivot.x) * local.x, (1 - pivot.y) * local.y},
                             {-pivot.x * local.x, (1 - pivot.y) * local.y}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec2& c : corners) {
        // Scaling comes before turning, since the scale is along the sprite's own axes. A negative
        // scale swaps corners, which the min and max absorb.
        const Vec2 p = math::Rotate({c.x * scale.x, c.y * scale.y}, angle);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {pos.x + minX, pos.y + minY, maxX - minX, maxY - minY};
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return LiveList<SpriteRenderer>::Current();
}

}  // namespace engine

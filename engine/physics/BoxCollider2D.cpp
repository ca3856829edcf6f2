/*
 * Maps a box's offset and size to four corners in the frame asked for, and gives no shape when an
 * edge comes out too short.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
// Below this edge length Box2D cannot build a polygon.
constexpr float kMinimumEdge = 0.01f;
}  // namespace

void BoxCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("size", size_);
}

ColliderShape BoxCollider2D::LocalOutline(const Frame& frame) const {
    ColliderShape shape;
    const Vec2 h = size_ * 0.5f;
    const Vec2 o = offset();
    const Vec2 corners[4] = {{o.x - h.x, o.y - h.y},
                             {o.x + h.x, o.y - h.y},
                             {o.x + h.x, o.y + h.y},
                             {o.x - h.x, o.y + h.y}};
    for (int i = 0; i < 4; ++i) shape.points[i] = ToFrame(corners[i], frame);
    // Edges are measured after mapping, so the entity's scale counts and a mirrored scale still
    // gives positive lengths. A 1 by 1 box at scale (0.005, 1) is 0.005 wide, below 0.01, and
    // becomes Kind::None.
    const float width = (shape.points[1] - shape.points[0]).Length();
    const float height = (shape.points[3] - shape.points[0]).Length();
    shape.kind = (width >= kMinimumEdge && height >= kMinimumEdge) ? ColliderShape::Kind::Polygon
                                                                   : ColliderShape::Kind::None;
    return shape;
}

}  // namespace engine

ENGINE_REGISTER(engine::BoxCollider2D);

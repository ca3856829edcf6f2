/*
 * Maps a circle's offset and radius to the frame asked for, with no shape below a minimum scaled
 * radius.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
constexpr float kMinimumRadius = 0.005f;
}  // namespace

void CircleCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("radius", radius_);
}

ColliderShape CircleCollider2D::LocalOutline(const Frame& frame) const {
    ColliderShape shape;
    shape.center = ToFrame(offset(), frame);
    // Without the absolute values a mirrored axis would lose out: radius 0.5 at scale (-2, 1)
    // gives 1.0, not 0.5.
    shape.radius = radius_ * std::max(std::fabs(frame.scale.x), std::fabs(frame.scale.y));
    shape.kind =
        shape.radius >= kMinimumRadius ? ColliderShape::Kind::Circle : ColliderShape::Kind::None;
    return shape;
}

}  // namespace engine

ENGINE_REGISTER(engine::CircleCollider2D);

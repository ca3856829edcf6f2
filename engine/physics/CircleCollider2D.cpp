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

ColliderShape CircleCollider2D::LocalOutline(Vec2 bodyPosition, float bodyAngle) const {
    ColliderShape shape;
    const Vec3 scale = transform().lossyScale();
    shape.center = ToBodyFrame(offset(), bodyPosition, bodyAngle);
    shape.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    shape.kind =
        shape.radius >= kMinimumRadius ? ColliderShape::Kind::Circle : ColliderShape::Kind::None;
    return shape;
}

}  // namespace engine

ENGINE_REGISTER(engine::CircleCollider2D);

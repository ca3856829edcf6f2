/*
 * Holds what all collider kinds share: outlines, field snapshots and registration with the physics
 * module. Outline takes the geometry from the kind's LocalOutline, which maps its points through
 * ToFrame, and then adds trigger flag and surface.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {
constexpr float kShapeTolerance = 1e-4f;

bool Near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) <= kShapeTolerance && std::fabs(a.y - b.y) <= kShapeTolerance;
}
}  // namespace

bool ColliderShape::SameAs(const ColliderShape& o) const {
    // Flags and surface must match exactly; only the geometry of the kind in use gets a tolerance.
    if (kind != o.kind || trigger != o.trigger || friction != o.friction ||
        bounciness != o.bounciness) {
        return false;
    }
    if (kind == Kind::Circle)
        return Near(center, o.center) && std::fabs(radius - o.radius) <= kShapeTolerance;
    if (kind == Kind::Polygon) {
        for (int i = 0; i < 4; ++i) {
            if (!Near(points[i], o.points[i])) return false;
        }
    }
    return true;
}

void Collider2D::VisitFields(FieldVisitor& v) {
    FieldsChanged();  // a reader may write any field, the kind's own too
    v.Field("offset", offset_);
    v.Field("isTrigger", isTrigger_);
    v.Field("friction", friction_);
    v.Field("bounciness", bounciness_);
}

Collider2D::ShapeFields Collider2D::shapeFields() const {
    ShapeFields fields;
    fields.offset = offset_;
    fields.trigger = isTrigger_;
    fields.friction = friction_;
    fields.bounciness = bounciness_;
    // The kind fills in its own size or radius; the other keeps its default and so compares equal.
    AddShapeFields(fields);
    return fields;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return entity().GetBehaviourInParent<Rigidbody2D>();
}

Collider2D::Frame Collider2D::OwnFrame() const {
    Frame frame;
    frame.scale = transform().lossyScale().xy();
    return frame;
}

Collider2D::Frame Collider2D::BodyFrame(Vec2 bodyPosition, float bodyAngle) const {
    Frame frame = OwnFrame();
    // The scale from OwnFrame stays: ToFrame does not read it in a body's frame, but a circle's
    // radius does.
    frame.ownFrame = false;
    frame.bodyPosition = bodyPosition;
    frame.bodyAngle = bodyAngle;
    return frame;
}

ColliderShape Collider2D::Outline(const Frame& frame) const {
    ColliderShape shape = LocalOutline(frame);
    shape.trigger = isTrigger_;
    shape.friction = friction_;
    shape.bounciness = bounciness_;
    return shape;
}

Vec2 Collider2D::ToFrame(Vec2 local, const Frame& frame) const {
    // The entity's own position and turn are the frame itself, so only scale applies: (1, 2) at
    // scale (2, 3) becomes (2, 6).
    if (frame.ownFrame) return {local.x * frame.scale.x, local.y * frame.scale.y};
    const Vec2 world = transform().TransformPoint(Vec3(local)).xy();
    // Position comes off before the turn is undone: world (3, 2) for a body at (1, 2) turned 180
    // degrees becomes (-2, 0).
    return math::Rotate(world - frame.bodyPosition, -frame.bodyAngle);
}

void Collider2D::OnEnable() {
    if (auto* physics = FindModule<PhysicsModule>()) physics->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (auto* physics = FindModule<PhysicsModule>()) physics->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (auto* physics = FindModule<PhysicsModule>()) physics->RemoveCollider(*this);
}

// FieldsChanged calls this only for a collider in a resting group.
void Collider2D::WakeFromRest() {
    if (module_ != nullptr) module_->Wake(*this);
}

}  // namespace engine

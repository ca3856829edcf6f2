/*
 * Keeps a rigid body's settings in engine units and passes them to a Box2D body while one exists.
 * Most setters store the value first and then forward it if Live(), so settings made before the
 * body exists are not lost. Body type, mass and move targets are only recorded here, with flags
 * marking the change for the physics module. OnEnable hands the component to that module, and
 * OnDisable and OnDestroy take it back.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

void Rigidbody2D::VisitFields(FieldVisitor& v) {
    v.Field("bodyType", bodyType_);
    v.Field("simulated", simulated_);
    v.Field("gravityScale", gravityScale_);
    v.Field("mass", mass_);
    v.Field("drag", drag_);
    v.Field("angularDrag", angularDrag_);
    v.Field("freezeRotation", freezeRotation_);
    v.Field("velocity", velocity_);
    v.Field("angularVelocity", angularVelocity_);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    massDirty_ = true;
}

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (Live()) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = mass;
    massDirty_ = true;
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    if (Live()) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (Live()) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    // Box2D also zeroes the body's spin when this flag changes.
    if (Live()) body_->SetFixedRotation(freeze);
}

Vec2 Rigidbody2D::velocity() const {
    // The solver changes the body's velocity and not velocity_, so the stored value answers only
    // while there is no body.
    if (!Live()) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (Live()) body_->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
    return Live() ? body_->GetAngularVelocity() * math::kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    // Box2D works in radians: 180 degrees per second goes in as about 3.14.
    if (Live()) body_->SetAngularVelocity(degreesPerSecond * math::kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (mode == ForceMode2D::Impulse) {
        if (Live()) {
            // True wakes a sleeping body, which would otherwise ignore the push.
            body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
        } else if (mass_ > 0.0f) {
            // An impulse changes velocity at once by impulse over mass: 6 on a mass of 2 adds 3.
            // The check above avoids dividing by zero.
            velocity_ += force / mass_;
        }
        return;
    }
    if (Live()) {
        body_->ApplyForceToCenter({force.x, force.y}, true);
    } else {
        // A force needs a time step to act, so forces add up here until a body exists.
        pendingForce_ += force;
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!Live()) {
        if (mode == ForceMode2D::Force) pendingTorque_ += torque;
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(torque, true);
    } else {
        body_->ApplyTorque(torque, true);
    }
}

void Rigidbody2D::MovePosition(Vec2 position) {
    // A flag is needed because any position, the origin included, is a valid target. A later call
    // replaces the earlier target.
    hasMove_ = true;
    movePosition_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
    hasMoveRotation_ = true;
    moveRotation_ = degrees;
}

Vec2 Rigidbody2D::position() const {
    if (!Live()) return transform().position().xy();
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    // Box2D does not wrap its angle, so two full turns from zero read as 720.
    return Live() ? body_->GetAngle() * math::kRad2Deg : transform().eulerAngles().z;
}

bool Rigidbody2D::IsAwake() const {
    return Live() && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (Live()) body_->SetAwake(true);
}

void Rigidbody2D::OnEnable() {
    if (auto* physics = FindModule<PhysicsModule>()) physics->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (auto* physics = FindModule<PhysicsModule>()) physics->RemoveBody(*this);
}

void Rigidbody2D::OnDestroy() {
    if (auto* physics = FindModule<PhysicsModule>()) physics->RemoveBody(*this);
}

}  // namespace engine

ENGINE_REGISTER(engine::Rigidbody2D);

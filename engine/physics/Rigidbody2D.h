// A 2D rigid body over Box2D. The body's pose is the entity's world position and z rotation:
// moving the transform teleports the body, and after each step the simulated pose of
// dynamic and kinematic bodies is written back to the transform.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

// Scene files write the number: 0 dynamic, 1 kinematic, 2 static.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
inline constexpr EnumName kRigidbodyType2DNames[] = {
    {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}};
constexpr std::span<const EnumName> EnumNamesOf(RigidbodyType2D) {
    return kRigidbodyType2DNames;
}
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Behaviour {
    ENGINE_TYPE("Rigidbody2D")
  public:
    void VisitFields(FieldVisitor& v) override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // A body that is not simulated takes no part in contacts and does not move.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // World units per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to POSITION over the next step, pushing what it meets.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    // The body's pose (the transform's until the body exists).
    Vec2 position() const;
    float rotation() const;

    bool IsAwake() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsModule;
    bool Live() const { return body_ != nullptr; }

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vec2 velocity_;
    float angularVelocity_ = 0.0f;

    // Kept by the physics module.
    bool registered_ = false;
    b2Body* body_ = nullptr;
    bool massDirty_ = true;
    Vec2 writtenPosition_;
    float writtenAngle_ = 0.0f;
    Vec2 pendingForce_;
    float pendingTorque_ = 0.0f;
    bool hasMove_ = false;
    Vec2 movePosition_;
    bool hasMoveRotation_ = false;
    float moveRotation_ = 0.0f;
};

}  // namespace engine

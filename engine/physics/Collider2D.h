// The common base of 2D colliders: a shape with an offset, a trigger flag and a surface.
// A collider joins the Rigidbody2D on its entity or the nearest one above; with none it is
// a static shape that follows its transform.
#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SlabPool.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsModule;
class Rigidbody2D;

// A collider's outline in the frame of the body that carries it.
struct ColliderShape {
    enum class Kind { None, Circle, Polygon };
    Kind kind = Kind::None;
    Vec2 points[4];  // polygon corners
    Vec2 center;     // circle centre
    float radius = 0.0f;
    bool trigger = false;
    float friction = 0.0f;
    float bounciness = 0.0f;

    bool SameAs(const ColliderShape& o) const;
};

class Collider2D : public Behaviour, public Pooled {
  public:
    void VisitFields(FieldVisitor& v) override;

    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset) {
        offset_ = offset;
        FieldsChanged();
    }
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) {
        isTrigger_ = trigger;
        FieldsChanged();
    }
    float friction() const { return friction_; }
    void SetFriction(float friction) {
        friction_ = friction;
        FieldsChanged();
    }
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness) {
        bounciness_ = bounciness;
        FieldsChanged();
    }

    bool CompareTag(const std::string& tag) const { return entity().CompareTag(tag); }
    // The body this collider moves with: the Rigidbody2D on its entity or the nearest above.
    Rigidbody2D* attachedRigidbody() const;

    // Where an outline is drawn: the frame of a body at BODYPOSITION turned by BODYANGLE
    // degrees, or (ownFrame) the frame of the collider's own entity, which needs no turning.
    struct Frame {
        bool ownFrame = true;
        Vec2 bodyPosition;
        float bodyAngle = 0.0f;
        Vec2 scale{1.0f, 1.0f};  // the entity's world scale
    };
    Frame OwnFrame() const;
    Frame BodyFrame(Vec2 bodyPosition, float bodyAngle) const;
    // The outline in FRAME; Kind::None when the shape has no area (zero size or scale).
    ColliderShape Outline(const Frame& frame) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Every field an outline is made from, to tell whether a shape could have changed.
    struct ShapeFields {
        Vec2 offset;
        bool trigger = false;
        float friction = 0.0f;
        float bounciness = 0.0f;
        Vec2 size;
        float radius = 0.0f;
        bool operator==(const ShapeFields&) const = default;
    };
    ShapeFields shapeFields() const;

  protected:
    virtual ColliderShape LocalOutline(const Frame& frame) const = 0;
    // Adds the fields of the kind of shape (a size, a radius).
    virtual void AddShapeFields(ShapeFields& fields) const = 0;
    // A point of the entity's local space, in FRAME.
    Vec2 ToFrame(Vec2 local, const Frame& frame) const;
    // Every write of a shape field bumps the fields' version (a visit of the fields counts as
    // one), so that a sync can tell them unchanged without gathering them.
    void FieldsChanged() {
        ++fieldsVersion_;
        if (restingGroup_ != kAwake) WakeFromRest();
    }

  private:
    friend class PhysicsModule;
    void WakeFromRest();

    // Kept by the physics module. What a step reads of every collider comes first, close
    // together: a long strip of moving colliders is walked through every step. With the
    // behaviour's own fields it fills the first three cache lines (the pool's blocks start on
    // a line).
    // At rest: still, settled and on a body that does not lag, the module leaves it out of
    // the step until its entity, the parent or anything above changes (see PhysicsModule).
    static constexpr std::uint32_t kAwake = 0xffffffffU;
    std::uint32_t restingGroup_ = kAwake;
    // Where the trigger pass keeps its shape, and the module's shape generation then.
    std::uint32_t shapeSlot_ = 0;
    std::uint64_t shapeSlotGeneration_ = 0;
    // The module's settling stamp when the collider was last found settled.
    std::uint64_t settledStamp_ = 0;
    std::uint64_t fieldsVersion_ = 1;
    // A collider without a body as last synced: its fields' version and the change stamp
    // then (its fields themselves are further down). Nothing to redo while both stand.
    std::uint64_t syncedVersion_ = 0;
    std::uint64_t syncedAt_ = 0;
    // The parent the attached body (below) was resolved against.
    const Entity* attachedParent_ = nullptr;
    Vec2 ownPosition_;  // the transform's pose as last synced
    float ownAngle_ = 0.0f;
    // The pose its own body is to have (the transform's at its last move past the tolerance),
    // and the angle it was last given. Away from every dynamic body the body may lag behind
    // that pose (laggingBody_): nothing in Box2D can meet it there, and the module's own
    // trigger pass reads the pose to be.
    Vec2 targetPosition_;
    float targetAngle_ = 0.0f;
    float bodyAngle_ = 0.0f;
    // The own body's transform and its fixture's box there, as Box2D last made them (a static
    // body only changes when it is moved): read here, a step need not reach into Box2D.
    b2Transform bodyXf_;
    b2AABB bodyBox_;
    bool laggingBody_ = false;
    // Its own body is in the stepped world: a step that finds it far from everything need not
    // reach into the body to tell whether it waits elsewhere already.
    bool bodyStepped_ = false;
    // Still steps since it last rested, and how many it takes to rest: more after a rest cut
    // short.
    std::uint8_t stillSteps_ = 0;
    std::uint8_t restAfter_ = 1;

    // Read by a step only now and then.
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;     // the static body of a collider without a Rigidbody2D
    std::uint32_t moduleSlot_ = 0;  // its place in the module's list of colliders
    // The attached body as last resolved, and the module's body version then.
    Rigidbody2D* attached_ = nullptr;
    std::uint64_t attachedVersion_ = 0;
    // Its place among the module's parked bodies that do not lag (kNotParked: none).
    static constexpr std::uint32_t kNotParked = 0xffffffffU;
    std::uint32_t parkedSlot_ = kNotParked;

    Vec2 offset_;
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    bool registered_ = false;
    std::uint32_t fixtureSerial_ = 0;  // bumped with every fixture made for it
    ColliderShape built_;
    ShapeFields syncedFields_;
    std::uint32_t restingSlot_ = 0;
    PhysicsModule* module_ = nullptr;
};

}  // namespace engine

// What a collision hook is told: the other side of the contact and where the two touch.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Entity;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point;
    // Points away from the other collider, towards the receiving one.
    Vec2 normal;
};

// Valid for the duration of the hook only: keep a Handle to anything needed later.
struct Collision2D {
    Collider2D* collider = nullptr;         // the other collider
    Collider2D* otherCollider = nullptr;    // the receiving side's own collider
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body, if any
    Rigidbody2D* otherRigidbody = nullptr;  // the receiving side's body, if any
    Entity* entity = nullptr;               // the other collider's entity
    std::vector<ContactPoint2D> contacts;   // empty on exit
    Vec2 relativeVelocity;                  // the other side's velocity minus this side's
};

}  // namespace engine

// Box2D keeps one integer of user data per fixture; ours holds the address of the collider
// the fixture was made for, so a contact finds its way back to the behaviours.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

namespace engine {

class Collider2D;

inline std::uintptr_t FixtureUserData(Collider2D& collider) {
    return reinterpret_cast<std::uintptr_t>(&collider);
}

inline Collider2D* ColliderOf(b2Fixture* fixture) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Box2D stores the pointer as an integer
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

}  // namespace engine

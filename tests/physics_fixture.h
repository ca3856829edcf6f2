// A world with the physics module and a behaviour that records the contact hooks it hears.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

// "TriggerEnter:Other", "CollisionExit:Other", ... in the order heard.
class ContactRecorder : public Behaviour {
    ENGINE_TYPE("Test.ContactRecorder")
  public:
    std::vector<std::string> heard;
    // Filled on enter only, so its indexes follow the CollisionEnter entries, not all of heard:
    // after "TriggerEnter:A" then "CollisionEnter:B", collisions[0] is the one with B.
    std::vector<Collision2D> collisions;
    void OnTriggerEnter2D(Collider2D& other) override {
        heard.push_back("TriggerEnter:" + other.name());
    }
    void OnTriggerExit2D(Collider2D& other) override {
        heard.push_back("TriggerExit:" + other.name());
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        heard.push_back("CollisionEnter:" + c.collider->name());
        collisions.push_back(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        heard.push_back("CollisionExit:" + c.collider->name());
    }
    // Matches whole entries, hook and name together: "TriggerEnter:Wall" does not count
    // "TriggerEnter:Wall2", and "TriggerEnter" alone gives 0.
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

// None means no Rigidbody2D at all, unlike Static, which adds a body and sets its type to static.
enum class Kind { None, Static, Kinematic, Dynamic };

inline const char* KindName(Kind k) {
    switch (k) {
        case Kind::None:
            return "none";
        case Kind::Static:
            return "static";
        case Kind::Kinematic:
            return "kinematic";
        case Kind::Dynamic:
            return "dynamic";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { world.reset(); }

    // Also callable in mid-test to start over with an empty world; physics is pointed at the new
    // module, so a pointer or reference kept from before the call must be fetched again.
    void Reset() {
        // Destroys the old world before the next is built; the assignment alone would have both
        // alive for a moment.
        world.reset();
        world = std::make_unique<World>(WorldConfig{});
        physics = &PhysicsModule::Install(*world);
        // Without gravity a dynamic body does not fall, so it stays where a test puts it until
        // something else moves it.
        physics->SetGravity({0.0f, 0.0f});
    }

    // An entity at POSITION with a body of KIND (none: only a collider) and a 1x1 box.
    Entity* Make(const std::string& name, Kind kind, bool trigger, Vec2 position,
                 Entity* parent = nullptr) {
        Entity* e = world->CreateEntity(name, parent);
        e->transform().SetPosition({position.x, position.y, 0.0f});
        if (kind != Kind::None) {
            auto* rb = e->AddBehaviour<Rigidbody2D>();
            // None was ruled out above, so the last branch is left with Dynamic alone.
            rb->SetBodyType(kind == Kind::Static      ? RigidbodyType2D::Static
                            : kind == Kind::Kinematic ? RigidbodyType2D::Kinematic
                                                      : RigidbodyType2D::Dynamic);
        }
        e->AddBehaviour<BoxCollider2D>()->SetTrigger(trigger);
        e->AddBehaviour<ContactRecorder>();
        return e;
    }
    // Dereferences unchecked: the entity needs a ContactRecorder, as those from Make have.
    static ContactRecorder& Heard(Entity* e) { return *e->GetBehaviour<ContactRecorder>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame();
    }

    std::unique_ptr<World> world;
    PhysicsModule* physics = nullptr;
};

}  // namespace physics_test

// Bodies: gravity, write-back to transforms, the time scale, moves, scene fields, freeing.
#include <gtest/gtest.h>

#include "tests/physics_fixture.h"

namespace physics_test {
namespace {

// Gravity, body and collider are all set up before the first frame, so all 60 steps run with the
// doubled gravity scale.
TEST_F(PhysicsTest, ADynamicBodyFallsUnderGravityAndItsTransformFollows) {
    physics->SetGravity({0.0f, -9.81f});
    Entity* e = world->CreateEntity("Ball");
    e->AddBehaviour<Rigidbody2D>()->SetGravityScale(2.0f);
    e->AddBehaviour<CircleCollider2D>();
    // Each step adds to the velocity first and then moves by it. With 19.62 over steps of 1/60 s,
    // the fall is 19.62 / 3600 * (1 + 2 + ... + 60) = 9.97, which is 0.16 past 9.81 and inside the
    // 0.2 allowed.
    Frames(60);
    // One second at twice the gravity: about g metres (semi-implicit Euler adds a step's worth).
    EXPECT_NEAR(e->transform().position().y, -9.81f, 0.2f);
    EXPECT_NEAR(e->GetBehaviour<Rigidbody2D>()->velocity().y, -19.62f, 0.05f);
}

// Installs into a world of its own because the tests around it set another gravity in the
// fixture's world or count on there being none.
TEST_F(PhysicsTest, DefaultGravityPointsDown) {
    World w;
    EXPECT_EQ(PhysicsModule::Install(w).gravity(), (Vec2{0.0f, -9.81f}));
}

TEST_F(PhysicsTest, NothingMovesOrMeetsAtTimeScaleZero) {
    physics->SetGravity({0.0f, -9.81f});
    Entity* falling = Make("Falling", Kind::Dynamic, false, {0.0f, 5.0f});
    Entity* sliding = Make("Sliding", Kind::Kinematic, true, {-3.0f, 0.0f});
    // At 6 units a second the slider would cross Still well within the 120 frames below, so
    // silence there proves that contacts stand still along with positions.
    sliding->GetBehaviour<Rigidbody2D>()->SetVelocity({6.0f, 0.0f});
    falling->GetBehaviour<Rigidbody2D>()->SetAngularVelocity(90.0f);
    Make("Still", Kind::None, true, {0.0f, 0.0f});
    world->SetTimeScale(0.0f);
    Frames(120);
    // Exact equality on purpose: a frame at time scale zero must not write even a rounding error
    // back to the transform.
    EXPECT_EQ(falling->transform().position(), (Vec3{0.0f, 5.0f, 0.0f}));
    EXPECT_EQ(falling->transform().eulerAngles().z, 0.0f);
    EXPECT_EQ(sliding->transform().position(), (Vec3{-3.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Heard(sliding).heard.empty());
    // The same bodies go on with the velocities given before the halt. In one second Falling drops
    // about 4.99 from 5, and Sliding runs from -3 to 3, entering Still once on the way.
    world->SetTimeScale(1.0f);
    Frames(60);
    EXPECT_LT(falling->transform().position().y, 4.0f);
    EXPECT_EQ(Heard(sliding).Count("TriggerEnter:Still"), 1);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBody) {
    Entity* e = Make("Body", Kind::Dynamic, false, {0.0f, 0.0f});
    auto* rb = e->GetBehaviour<Rigidbody2D>();
    rb->SetVelocity({1.0f, 0.0f});
    Frames(1);
    e->transform().SetPosition({10.0f, 3.0f, 0.0f});
    Frames(1);
    // The new transform is taken over before the step, and the step then adds its own 1/60 of
    // travel, giving 10.0167 rather than 10.
    EXPECT_NEAR(rb->position().x, 10.0f + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f) << "a teleport keeps the velocity";
}

TEST_F(PhysicsTest, MovePositionReachesItsTargetInOneStepAndKeepsTheVelocity) {
    Entity* e = Make("Platform", Kind::Kinematic, false, {0.0f, 0.0f});
    auto* rb = e->GetBehaviour<Rigidbody2D>();
    Frames(1);
    rb->MovePosition({0.5f, 0.25f});
    Frames(1);
    EXPECT_NEAR(e->transform().position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(e->transform().position().y, 0.25f, 1e-4f);
    // Covering 0.5 in one step amounts to 30 units a second. If that speed stayed on the body, the
    // five frames below would carry it another 2.5 units.
    EXPECT_EQ(rb->velocity(), (Vec2{0.0f, 0.0f}));
    Frames(5);
    EXPECT_NEAR(e->transform().position().x, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, ImpulsesChangeVelocityByTheirSizeOverTheMass) {
    Entity* e = Make("Bird", Kind::Dynamic, false, {0.0f, 0.0f});
    auto* rb = e->GetBehaviour<Rigidbody2D>();
    rb->SetMass(2.0f);
    Frames(1);
    rb->SetVelocity({0.0f, 0.0f});
    // The impulse shows in the velocity at once, with no frame in between: 6 / 2 = 3.
    rb->AddForce({0.0f, 6.0f}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, FreezeRotationKeepsTheBodyUpright) {
    physics->SetGravity({0.0f, -9.81f});
    Entity* box = Make("Box", Kind::Dynamic, false, {0.3f, 2.0f});
    box->GetBehaviour<Rigidbody2D>()->SetFreezeRotation(true);
    Entity* corner = Make("Corner", Kind::None, false, {0.0f, 0.0f});
    // Turned by 45 degrees, the box points a corner up at x 0, which is 0.3 to the left of the
    // falling box's centre. The off-centre landing would tip the box if its rotation were free.
    corner->transform().SetLocalEulerAngles({0, 0, 45});
    Frames(90);
    EXPECT_FLOAT_EQ(box->transform().eulerAngles().z, 0.0f);
}

TEST_F(PhysicsTest, SceneFilesSetTheFields) {
    std::string error;
    ASSERT_NE(world->LoadSceneFromJson("Level", nlohmann::ordered_json::parse(R"({"entities": [
        {"name": "Mover", "transform": {"position": [-2, 0]}, "behaviours": [
            {"type": "Rigidbody2D", "fields": {"bodyType": 1, "velocity": [2, 0], "gravityScale": 0}},
            {"type": "BoxCollider2D", "fields": {"size": [2, 1], "offset": [0, 0.5], "isTrigger": true}},
            {"type": "Test.ContactRecorder"}]},
        {"name": "Goal", "behaviours": [{"type": "CircleCollider2D", "fields": {"radius": 0.25, "isTrigger": true}}]}]})"),
                                       error),
              nullptr)
        << error;
    Entity* mover = world->FindEntity("Mover");
    auto* rb = mover->GetBehaviour<Rigidbody2D>();
    auto* box = mover->GetBehaviour<BoxCollider2D>();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(box->size(), (Vec2{2.0f, 1.0f}));
    EXPECT_EQ(box->offset(), (Vec2{0.0f, 0.5f}));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FLOAT_EQ(world->FindEntity("Goal")->GetBehaviour<CircleCollider2D>()->radius(), 0.25f);
    // Mover covers 2 units in the second, from -2 to 0. Its box is 2 wide, so the right edge
    // starts at -1 and reaches Goal's circle at -0.25 on the way, and the two still overlap at the
    // end.
    Frames(60);
    EXPECT_NEAR(mover->transform().position().x, 0.0f, 0.05f);
    EXPECT_EQ(Heard(mover).Count("TriggerEnter:Goal"), 1);
}

TEST_F(PhysicsTest, DestroyedEntitiesFreeTheirBodies) {
    Entity* a = Make("A", Kind::Dynamic, false, {0.0f, 0.0f});
    Entity* b = Make("B", Kind::None, true, {5.0f, 0.0f});
    Entity* child = Make("Child", Kind::None, false, {5.0f, 5.0f}, b);
    (void)child;
    // Child has no rigidbody on itself or on its parent, so it counts as a body of its own beside
    // A and B.
    Frames(1);
    EXPECT_EQ(physics->bodyCount(), 3);
    world->Destroy(a);
    // Child is never destroyed by name: it has to go with its parent for the count to reach zero.
    world->Destroy(b);
    Frames(2);
    EXPECT_EQ(physics->bodyCount(), 0);
}

TEST_F(PhysicsTest, AColliderJoinsABodyAddedLaterAndLeavesItWhenItGoes) {
    Entity* e = Make("Thing", Kind::None, false, {0.0f, 0.0f});
    Frames(1);
    // A collider without a rigidbody already counts as one body. Adding the rigidbody must take
    // that place rather than raise the count to 2.
    EXPECT_EQ(physics->bodyCount(), 1);
    auto* rb = e->AddBehaviour<Rigidbody2D>();
    rb->SetVelocity({0.0f, 1.0f});
    Frames(60);
    EXPECT_EQ(physics->bodyCount(), 1);
    EXPECT_NEAR(e->transform().position().y, 1.0f, 0.02f);
    // Only the behaviour goes, so rb must not be used from here on, while the entity and its
    // collider stay.
    world->Destroy(rb);
    Frames(2);
    EXPECT_EQ(physics->bodyCount(), 1) << "back to a body-less collider";
    // Read after the removal has taken effect. Any velocity left over from the rigidbody would
    // show in the exact comparison below.
    const float y = e->transform().position().y;
    Frames(10);
    EXPECT_EQ(e->transform().position().y, y);
}

// The module lists its colliders by plain pointer: every way a collider goes must take it
// off the list before it is freed, and the list must go on working for those that come next.
TEST_F(PhysicsTest, EveryWayAColliderGoesTakesItOffTheStep) {
    enum class Way {
        DestroyCollider,
        DestroyEntity,
        DestroyParent,
        DisableThenDestroy,
        DestroyInTheFrameItCame,
        UnloadItsScene,
        TearDownTheWorld
    };
    const std::pair<Way, const char*> cases[] = {
        {Way::DestroyCollider, "collider destroyed"},
        {Way::DestroyEntity, "entity destroyed"},
        {Way::DestroyParent, "parent destroyed"},
        {Way::DisableThenDestroy, "disabled, then its entity destroyed"},
        {Way::DestroyInTheFrameItCame, "destroyed in the frame it came"},
        {Way::UnloadItsScene, "its scene unloaded"},
        {Way::TearDownTheWorld, "the world torn down"}};
    for (auto [way, name] : cases) {
        SCOPED_TRACE(name);
        // Each case needs a fresh world, and entity pointers from the case before are no longer
        // valid.
        Reset();
        std::string error;
        // Loaded first so that Level is not the only scene when it is unloaded. B has to outlive
        // that unloading.
        ASSERT_NE(world->LoadSceneFromJson(
                      "Stay", nlohmann::ordered_json::parse(R"({"entities": []})"), error),
                  nullptr)
            << error;
        ASSERT_NE(world->LoadSceneFromJson("Level", nlohmann::ordered_json::parse(R"({"entities": [
            {"name": "Holder", "children": [
                {"name": "Gone", "behaviours": [{"type": "BoxCollider2D", "fields": {"isTrigger": true}}]},
                {"name": "Sibling", "transform": {"position": [9, 0]},
                 "behaviours": [{"type": "BoxCollider2D"}]}]}]})"),
                                           error),
                  nullptr)
            << error;
        Entity* holder = world->FindEntity("Holder");
        Entity* gone = world->FindEntity("Gone");
        auto* collider = gone->GetBehaviour<BoxCollider2D>();
        // B overlaps Gone, whose box is centred on the origin, but not Sibling at 9. A trigger
        // does not push, so B stays here for the whole case.
        Entity* b = Make("B", Kind::Dynamic, false, {0.3f, 0.0f});
        if (way == Way::DestroyInTheFrameItCame) {
            // No frame has run yet, but the checks below still expect one enter and one exit: an
            // entity marked for destruction takes part in the step of that frame before it goes.
            world->Destroy(gone);
        } else {
            Frames(2);
            ASSERT_EQ(Heard(b).Count("TriggerEnter:Gone"), 1);
        }
        switch (way) {
            case Way::DestroyCollider:
                world->Destroy(collider);
                break;
            case Way::DestroyEntity:
                world->Destroy(gone);
                break;
            case Way::DestroyParent:
                world->Destroy(holder);
                break;
            case Way::DisableThenDestroy:
                collider->SetEnabled(false);
                // This frame lets the disabling end the contact by itself, so the destruction that
                // follows must not report a second exit.
                Frames(1);
                world->Destroy(gone);
                break;
            case Way::UnloadItsScene:
                world->UnloadSceneAsync("Level");
                break;
            case Way::TearDownTheWorld:
                // Everything the world owned goes while the contact is still on, and the pointers
                // taken above dangle, which is why the case ends right after the switch.
                world.reset();
                break;
            case Way::DestroyInTheFrameItCame:
                break;
        }
        if (way == Way::TearDownTheWorld) continue;
        Frames(3);
        // Counts run from the start of the case, so 1 also means that B did not enter Gone again
        // after the removal.
        EXPECT_EQ(Heard(b).Count("TriggerEnter:Gone"), 1);
        EXPECT_EQ(Heard(b).Count("TriggerExit:Gone"), 1);
        // B, and the sibling unless it went with the parent or the scene.
        const bool siblingStays = way != Way::DestroyParent && way != Way::UnloadItsScene;
        EXPECT_EQ(physics->bodyCount(), siblingStays ? 2 : 1);
        // A collider made now, where the gone one was, is stepped like any other.
        Make("Next", Kind::None, true, {0.0f, 0.0f});
        Frames(2);
        EXPECT_EQ(Heard(b).Count("TriggerEnter:Next"), 1);
    }
}

}  // namespace
}  // namespace physics_test

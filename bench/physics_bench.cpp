// Stepping 50 bouncing bodies in a closed box: through the engine (entities, behaviours,
// one frame of the world) against the same world stepped with raw Box2D calls that copy each
// pose out, as a hand-written game loop would.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr int kBodies = 50;
constexpr float kHalf = 4.0f;  // the box is 8 x 8 units
constexpr float kRadius = 0.2f;

// Deterministic spread of starting places and velocities.
struct Start {
    float x, y, vx, vy;
};
// Ten columns 0.75 apart from x = -3.5 and five rows 1.2 apart from y = -3. Both gaps exceed the
// ball's diameter of 0.4, so no two balls start overlapping. Ball 12 is in column 2 of row 1 and
// starts at (-2.0, -1.8).
Start StartOf(int i) {
    const float x = -3.5f + static_cast<float>(i % 10) * 0.75f;
    const int row = i / 10;  // ten to a row
    const float y = -3.0f + static_cast<float>(row) * 1.2f;
    // The remainders scatter the velocities without a random generator, so both benchmarks get
    // identical ones. For ball 12 they are 4 and 12, giving about (0.29, 0.87).
    return {x, y, 3.0f * ((i * 37 % 11) / 11.0f - 0.5f) + 0.7f,
            3.0f * ((i * 53 % 13) / 13.0f - 0.5f) - 0.4f};
}

struct Wall {
    float x, y, w, h;
};
// Each wall is 1 unit thick and centred half a unit outside the box, which puts its inner face
// exactly on the edge: the floor's centre is at -4.5 and its top at -4. The length of 10 closes
// the corners.
constexpr Wall kWalls[] = {{0, -kHalf - 0.5f, 2 * kHalf + 2, 1},
                           {0, kHalf + 0.5f, 2 * kHalf + 2, 1},
                           {-kHalf - 0.5f, 0, 1, 2 * kHalf + 2},
                           {kHalf + 0.5f, 0, 1, 2 * kHalf + 2}};

// The scene of 54 entities; with PHYSICS false the same frame runs with no physics module,
// which is the frame loop's own share.
void EngineFrame(benchmark::State& state, bool physicsOn) {
    engine::Log::SetConsole(false);
    engine::World world;
    // With no gravity, no friction and full bounciness the balls keep moving, so later iterations
    // don't time a settled pile.
    if (physicsOn) engine::PhysicsModule::Install(world).SetGravity({0.0f, 0.0f});
    for (const Wall& w : kWalls) {
        engine::Entity* e = world.CreateEntity("Wall");
        e->transform().SetPosition({w.x, w.y, 0.0f});
        auto* box = e->AddBehaviour<engine::BoxCollider2D>();
        box->SetSize({w.w, w.h});
        box->SetFriction(0.0f);
        box->SetBounciness(1.0f);
    }
    for (int i = 0; i < kBodies; ++i) {
        const Start s = StartOf(i);
        engine::Entity* e = world.CreateEntity("Ball");
        e->transform().SetPosition({s.x, s.y, 0.0f});
        auto* rb = e->AddBehaviour<engine::Rigidbody2D>();
        rb->SetVelocity({s.vx, s.vy});
        auto* circle = e->AddBehaviour<engine::CircleCollider2D>();
        circle->SetRadius(kRadius);
        circle->SetFriction(0.0f);
        circle->SetBounciness(1.0f);
    }
    // One frame runs untimed, keeping first-frame work out of the measurement.
    world.Frame();
    for (auto _ : state) world.Frame();
    // An item is one ball in one frame, so the reported rate can be compared between the
    // benchmarks here.
    state.SetItemsProcessed(state.iterations() * kBodies);
}
void EngineStep50(benchmark::State& state) {
    EngineFrame(state, true);
}
void EngineFrameWithoutPhysics(benchmark::State& state) {
    EngineFrame(state, false);
}
BENCHMARK(EngineStep50);
BENCHMARK(EngineFrameWithoutPhysics);

void RawBox2dStep50(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, 0.0f));
    for (const Wall& w : kWalls) {
        // A body definition is static unless told otherwise, so the walls need no type.
        b2BodyDef def;
        def.position.Set(w.x, w.y);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half extents: the 10 x 1 floor is passed as 5 x 0.5.
        shape.SetAsBox(w.w / 2, w.h / 2);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = 0.0f;
        fd.restitution = 1.0f;
        body->CreateFixture(&fd);
    }
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        const Start s = StartOf(i);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(s.x, s.y);
        def.linearVelocity.Set(s.vx, s.vy);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1.0f;
        fd.friction = 0.0f;
        fd.restitution = 1.0f;
        body->CreateFixture(&fd);
        bodies.push_back(body);
    }
    struct Pose {
        float x, y, angle;
    };
    std::vector<Pose> poses(kBodies);
    for (auto _ : state) {
        // A fixed step of 1/60 s with 8 velocity and 3 position iterations.
        world.Step(1.0f / 60.0f, 8, 3);
        for (int i = 0; i < kBodies; ++i) {
            const b2Vec2 p = bodies[i]->GetPosition();
            poses[i] = {p.x, p.y, bodies[i]->GetAngle()};
        }
        // Nothing else reads the poses; this keeps the compiler from dropping the copies.
        benchmark::DoNotOptimize(poses.data());
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(RawBox2dStep50);

}  // namespace

BENCHMARK_MAIN();

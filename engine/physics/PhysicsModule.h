// The 2D physics world: owns the Box2D world, steps it in the fixed steps and then delivers
// the contact events that the step buffered.
//
// Each fixed step, in order:
//   1. bodies and colliders catch up with their behaviours and transforms (teleports,
//      new or changed shapes, colliders without a body following their transform); the own
//      body of a collider without a Rigidbody2D follows it only where a dynamic body could
//      meet it this step, and lags behind elsewhere (no broad-phase work far from everything
//      that Box2D pairs it with; a solid one waits there in a world that is never stepped);
//   2. Box2D steps (contacts are only buffered while it runs);
//   3. the poses of dynamic and kinematic bodies are written back to their transforms;
//   4. trigger overlaps between bodies that are both non-dynamic are found here, since
//      Box2D reports none for them (see StaticTriggerPass: only what moved is looked at);
//      so are those of the triggers without a Rigidbody2D with dynamic bodies, at the poses
//      the step began with: those triggers' own bodies sit in a second Box2D world that is
//      never stepped, so that the step does not walk them;
//   5. trigger and collision enter/exit hooks run, on the behaviours of both entities.
// A step of zero seconds (time scale 0) does nothing at all.
#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/StaticTriggerPass.h"

class b2Body;
class b2Fixture;
class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsModule final : public WorldModule {
  public:
    // Adds the module to WORLD (once) and takes in the colliders and bodies already enabled.
    static PhysicsModule& Install(World& world);

    PhysicsModule();
    ~PhysicsModule() override;

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);
    int velocityIterations = 8;
    int positionIterations = 3;

    // Steps by DT seconds (the world passes its scaled fixed step).
    void FixedStep(float dt) override;
    void OnEntityDestroyed(Entity& entity) override;
    void OnBehaviourDestroyed(Behaviour& behaviour) override;

    // Used by the behaviours as they are enabled and disabled.
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    // A resting collider (see Rest) takes part in the next step again.
    void Wake(Collider2D& collider);

    b2World& box2d() { return *world_; }
    int bodyCount() const;

  private:
    void SyncBodies(float dt);
    void SyncColliders();
    bool Settled(Collider2D& collider, const Entity& entity) const;
    void FollowPose(Collider2D& collider, const Entity& entity);
    bool SyncCollider(Collider2D& collider);
    bool FindReach();
    void ListLagging();
    void CatchUpLaggingBodies(bool reachStands);
    void Rest(Collider2D& collider, Entity& entity);
    void WakeChanged();
    void WakeGroup(std::uint32_t group);
    void NoteShape(Collider2D& collider, bool still);
    void NoteLagging(Collider2D& collider, const b2AABB& box);
    StaticTriggerPass::Shape ShapeOf(Collider2D& collider) const;
    void KeepShapes();
    void MoveOwnBody(Collider2D& collider);
    bool Parkable(const Collider2D& collider) const;
    void ParkIfSolid(Collider2D& collider);
    void ParkStill(Collider2D& collider);
    void Unpark(Collider2D& collider);
    void LeaveParkedStill(Collider2D& collider);
    void Rehome(Collider2D& collider, b2World& world, b2Vec2 position, float angle);
    void RehomeInPlace(Collider2D& collider, b2World& world);
    Rigidbody2D* AttachedBody(Collider2D& collider);
    void DetachFixture(Collider2D& collider);
    void DestroyOwnBody(Collider2D& collider);
    void ApplyMass(Rigidbody2D& rb);
    void WriteBack();
    void NoteDynamicShapes();
    void FindStaticTriggerOverlaps();
    void KeepSleepersTouches();
    void WakeTouching(b2Body& body);
    void FindDynamicProxies();
    void ShapesChanged();
    void BodiesChanged();
    static b2Transform TargetTransform(const Collider2D& collider);
    static void TargetBox(const Collider2D& collider, b2AABB& box);
    void KeepBodyPose(Collider2D& collider);
    static b2AABB StaleBox(const Collider2D& collider);
    static bool OnOwnBody(const Collider2D& collider);
    void SyncAwake(Collider2D& collider, Entity& entity);
    void MarkAwake(const Collider2D& collider, bool awake);
    void CloseUpColliders();
    struct ColliderSlot;
    [[gnu::always_inline]] static void Prefetch(const ColliderSlot& slot);
    [[gnu::always_inline]] void PrefetchEntity(const ColliderSlot& slot) const;
    [[gnu::always_inline]] static void PrefetchParent(const ColliderSlot& slot);

    // A broad-phase proxy of a fixture on an enabled dynamic body; SOLID when the body has a
    // fixture that is not a trigger (Box2D then also sweeps it against static shapes).
    struct DynamicProxy {
        int proxyId;
        b2Body* body;
        bool solid;
    };
    // A collider whose own body lags, with its shape's box at the pose to be, the widest its
    // broad-phase box can still be, and whether that body is in the stepped world (one far
    // from everything elsewhere has nothing to do).
    struct LaggingShape {
        Collider2D* collider;
        b2AABB targetBox;
        b2AABB staleBox;
        bool stepped;
    };

    std::unique_ptr<b2World> world_;
    // The own bodies of triggers without a Rigidbody2D: a world only for their fixtures' boxes
    // and shapes, moved as before and never stepped (see NoteDynamicShapes). SENSORSMOVED_: a
    // proxy of it moved or came since its broad phase was last emptied of moves.
    std::unique_ptr<b2World> sensorWorld_;
    bool sensorsMoved_ = false;
    // The own bodies of solid colliders without a Rigidbody2D that lag far from every dynamic
    // body wait in a third world, never stepped: Box2D's step walks every body of its world,
    // and nothing there could meet these. Such a body comes back to the stepped world where
    // it catches up (see CatchUpLaggingBodies). PARKEDMOVED_: as sensorsMoved_.
    std::unique_ptr<b2World> parkedWorld_;
    bool parkedMoved_ = false;
    // The parked bodies that do not lag, looked at every step (nothing else would bring them
    // back) by the widest their broad-phase boxes would be, and the colliders that came to
    // rest this step, to be parked if far.
    std::vector<Collider2D*> parkedStill_;
    std::vector<b2AABB> parkedStillBoxes_;
    std::vector<Collider2D*> restedNow_;
    std::unique_ptr<ContactTracker> contacts_;
    // The registered bodies and colliders. Every way one goes (disabled, destroyed with its
    // entity or alone, its scene unloaded, the world torn down) passes RemoveBody or
    // RemoveCollider before it is freed, so plain pointers do; none comes or goes during
    // the sync, only in the hooks after the step.
    std::vector<Rigidbody2D*> bodies_;
    // Each with its entity: a step reads that from the list, and has no other need of the
    // collider's first cache line. A collider that goes leaves its slot empty (null) until
    // the list closes up.
    struct ColliderSlot {
        Collider2D* collider;
        Entity* entity;
    };
    std::vector<ColliderSlot> colliders_;
    std::size_t emptySlots_ = 0;
    // Bit i is set while colliders_[i] is awake: a step passes over the resting ones in runs.
    std::vector<std::uint64_t> awake_;
    std::vector<TriggerOverlap> overlaps_;         // reused each step
    std::vector<TriggerOverlap> dynamicOverlaps_;  // those with dynamic bodies
    // The proxies that a moved non-dynamic body may have to wake, found again whenever a
    // body or fixture comes, goes, changes type or is switched on or off.
    std::vector<DynamicProxy> dynamicProxies_;
    bool dynamicProxiesStale_ = true;
    // This step's colliders whose own bodies lag, and those on non-dynamic Rigidbody2Ds.
    std::vector<LaggingShape> lagging_;
    std::vector<Collider2D*> bodiedShapes_;
    // Reused: where dynamic bodies can meet shapes, and sensors.
    std::vector<b2AABB> reach_;
    std::vector<b2AABB> sensorReach_;
    b2AABB anyReach_{};
    bool reachFound_ = false;  // the last FindReach found a dynamic body
    // The reach was found as this sync began, and lagging bodies far from it are not listed
    // (see SyncColliders).
    bool farKnown_ = false;
    StaticTriggerPass triggers_;
    // The fixtures of awake dynamic bodies as this step began, and the bodies asleep then.
    std::vector<StaticTriggerPass::Shape> dynamicShapes_;
    std::vector<const b2Body*> sleepers_;
    // A kept trigger that touched a fixture of a dynamic body at the last pass. Box2D leaves
    // the contacts of a sleeping body as they are: while its body sleeps and neither fixture is
    // rebuilt, the touch holds.
    struct DynamicTouch {
        TriggerOverlap overlap;
        Handle<Collider2D> a;
        Handle<Collider2D> b;
        std::uint32_t serialA = 0;
        std::uint32_t serialB = 0;
    };
    std::vector<DynamicTouch> touches_;
    std::vector<DynamicTouch> nextTouches_;  // reused
    // Colliders at rest, by the entity that watches them: the parent of theirs (the entity
    // itself at a root). A group stays at rest while nothing on the way up from that entity,
    // none of its children's transforms and no settling stamp changed since it was made.
    //
    // Every step looks at every group: what it reads comes first, in one cache line. The
    // watcher's transform and those above it are held, not reached through the entities: each
    // one is there while the one below it has not changed (freeing a transform frees those
    // below it, and a new parent is a change), and the watcher while it is not destroyed.
    static constexpr std::size_t kWatchedDepth = 5;
    struct alignas(64) RestingGroup {
        std::array<Transform*, kWatchedDepth> chain{};  // the watcher's first
        std::uint64_t since = 0;
        std::uint64_t settlingStamp = 0;
        std::uint8_t depth = 0;       // the transforms held
        bool above = false;           // there are more above the last one held
        bool watcherGone = false;     // the watcher was destroyed
        const Entity* key = nullptr;  // the watcher's address, only compared
        std::uint64_t madeAt = 0;     // the step it was made in
        std::uint32_t livePos = 0;    // its place in live_
        std::vector<Collider2D*> members;
    };
    static_assert(offsetof(RestingGroup, key) <= 64, "what a step reads fits in one line");
    bool StillUnchanged(const RestingGroup& group) const;
    void LetGoOf(const RestingGroup& group);
    // The groups hold their transforms (Transform::Hold): while none of those changed, no
    // settling stamp was renewed and no watcher went since the groups were last looked at,
    // none of them wakes. A group whose way up is longer than it holds is looked at always.
    std::uint64_t heldChangesSeen_ = 0;
    std::uint64_t settlingSeen_ = 0;
    bool watcherWent_ = false;
    std::size_t deepGroups_ = 0;
    std::vector<RestingGroup> resting_;
    std::vector<std::uint32_t> freeGroups_;
    std::vector<std::uint32_t> live_;  // the groups in use
    std::unordered_map<const Entity*, std::uint32_t> groupOf_;
    std::uint64_t steps_ = 0;  // steps synced so far
    // Bumped whenever a fixture comes, goes or changes: the shapes the trigger pass keeps
    // (at the slots the colliders hold) are those of generation keptGeneration_.
    std::uint64_t shapesGeneration_;
    std::uint64_t keptGeneration_ = 0;
    std::uint64_t bodiesVersion_ = 1;  // bumped whenever a body comes or goes
    // Renewed with either of the two above: a collider found settled under the current
    // stamp only has its fields and parent checked again (see Settled).
    std::uint64_t settlingStamp_;
};

}  // namespace engine

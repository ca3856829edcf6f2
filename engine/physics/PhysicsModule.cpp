#include "engine/physics/PhysicsModule.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/FixtureUserData.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

constexpr float kPoseTolerance = 1e-5f;
constexpr float kAngleTolerance = 1e-4f;
// A resting group woken within this many steps of being made was cut short.
constexpr std::uint64_t kShortRest = 16;
// How far from a dynamic body's broad-phase box a lagging body must stay. Box2D tests a
// contact with a sensor only as a step begins, against that box: a small tolerance does. A
// solid body is also swept against solid static shapes within the step and may move up to
// b2_maxTranslation, plus position corrections: keep well clear of that.
constexpr float kTriggerReach = 0.05f;
constexpr float kSolidReach = 2.0f * b2_maxTranslation + 1.0f;
// A lagging body's broad-phase box is its fixture box as last synced, widened by at most the
// tree's margin and the re-insertion slack (five margins in all).
constexpr float kStaleBoxSlack = 5.0f * b2_aabbExtension + 0.05f;

b2BodyType ToBox2d(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// The pose Box2D gives a body: the entity's world position and z rotation.
struct Pose {
    Vec2 position;
    float angle = 0.0f;  // degrees
};

Pose PoseOf(const Entity& entity) {
    return {entity.transform().position().xy(), entity.transform().eulerAngles().z};
}

// Whether no scale on the way up from E changed since the change stamp SINCE.
bool ScaleKeptSince(const Entity& e, std::uint64_t since) {
    for (const Entity* x = &e; x != nullptr; x = x->parent()) {
        if (x->transform().scaleChangedAt() > since) return false;
    }
    return true;
}

float AngleDifference(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return std::fabs(d);
}

bool Moved(const Pose& now, Vec2 position, float angle) {
    return std::fabs(now.position.x - position.x) > kPoseTolerance ||
           std::fabs(now.position.y - position.y) > kPoseTolerance ||
           AngleDifference(now.angle, angle) > kAngleTolerance;
}

template <class T>
void Erase(std::vector<T*>& list, const T& item) {
    std::erase(list, &item);
}

// Generations (and settling stamps) are never reused, not even by another module: a
// collider's kept answers can only hold in the generation they were found in.
std::uint64_t NewShapesGeneration() {
    static std::uint64_t last = 0;
    return ++last;
}

b2AABB Widened(b2AABB box, float margin) {
    box.lowerBound -= {margin, margin};
    box.upperBound += {margin, margin};
    return box;
}

// The awake colliders are kept as bits, this many to a word.
constexpr std::size_t kSlotsPerWord = 64;

// The colliders and their entities lie apart in memory, and a long strip of moving ones is
// walked through every step: the lines a step reads of those a few places ahead are asked
// for early, so that they are on their way while this one is worked on. The entity's are
// asked for later than the collider's, which tells where the entity is, and the parent's
// transform later still. Only a walk that outgrows the caches gains from it (what a step
// reads of a thousand colliders is about as much as one core's second-level cache holds); a
// short one would pay for nothing, most of all where many colliders rest.
constexpr std::size_t kAskAheadFrom = 1024;
constexpr std::size_t kCollidersAhead = 8;
constexpr std::size_t kEntitiesAhead = 4;
constexpr std::size_t kParentsAhead = 2;
constexpr std::size_t kLine = 64;
// What a step reads of a transform: its first bytes (the entity's parent pointer sits just
// before them).
constexpr std::size_t kTransformStepBytes = 96;

// Every line that holds a byte of the BYTES from FROM: points no more than a line apart, the
// last byte among them. This and the helpers that use it are always inlined: the compiler
// finds that a call which only asks for lines has no effect, and drops the call.
[[gnu::always_inline]] inline void PrefetchLines(const void* from, std::size_t bytes) {
    const auto* p = static_cast<const char*>(from);
    for (std::size_t at = 0; at < bytes; at += kLine) __builtin_prefetch(p + at);
    __builtin_prefetch(p + bytes - 1);
}

// Finds the broad-phase proxy of one child of a fixture: the proxy's box holds the child's.
struct ProxyOf {
    const b2BroadPhase& broadPhase;
    const b2Fixture* fixture;
    int child;
    int proxyId = b2_nullNode;
    bool QueryCallback(int id) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(id));
        if (proxy->fixture != fixture || proxy->childIndex != child) return true;
        proxyId = id;
        return false;
    }
};

// A fixture as the trigger pass sees it, at BOX and XF.
StaticTriggerPass::Shape PassShape(Collider2D& collider, b2Fixture& fixture, const b2AABB& box,
                                   const b2Transform& xf) {
    StaticTriggerPass::Shape shape;
    shape.box = box;
    shape.xf = xf;
    shape.collider = &collider;
    shape.fixture = &fixture;
    shape.trigger = fixture.IsSensor();
    return shape;
}

}  // namespace

PhysicsModule& PhysicsModule::Install(World& world) {
    if (auto* existing = world.GetModule<PhysicsModule>()) return *existing;
    PhysicsModule& module = *world.AddModule(std::make_unique<PhysicsModule>());
    world.ForEachBehaviour([&module](Behaviour& b) {
        if (!b.isActiveAndEnabled() || b.IsDestroying()) return;
        if (auto* rb = dynamic_cast<Rigidbody2D*>(&b)) module.AddBody(*rb);
        if (auto* c = dynamic_cast<Collider2D*>(&b)) module.AddCollider(*c);
    });
    return module;
}

PhysicsModule::PhysicsModule()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      sensorWorld_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      parkedWorld_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      contacts_(std::make_unique<ContactTracker>()),
      shapesGeneration_(NewShapesGeneration()),
      settlingStamp_(NewShapesGeneration()) {
    world_->SetContactListener(contacts_.get());
    sensorWorld_->SetAutoClearForces(false);
    parkedWorld_->SetAutoClearForces(false);
}

PhysicsModule::~PhysicsModule() {
    // The behaviours may outlive the module: leave them nothing that points into Box2D.
    world_->SetContactListener(nullptr);
    for (const ColliderSlot& slot : colliders_) {
        Collider2D* c = slot.collider;
        if (c == nullptr) continue;
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->laggingBody_ = false;
        c->bodyStepped_ = false;
        c->registered_ = false;
        c->restingGroup_ = Collider2D::kAwake;
        c->module_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->registered_ = false;
    }
}

Vec2 PhysicsModule::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsModule::SetGravity(Vec2 gravity) {
    world_->SetGravity({gravity.x, gravity.y});
}

int PhysicsModule::bodyCount() const {
    return world_->GetBodyCount() + sensorWorld_->GetBodyCount() + parkedWorld_->GetBodyCount();
}

// --- registration -------------------------------------------------------------------------

void PhysicsModule::AddCollider(Collider2D& collider) {
    if (collider.registered_) return;
    collider.registered_ = true;
    collider.module_ = this;
    collider.moduleSlot_ = static_cast<std::uint32_t>(colliders_.size());
    colliders_.push_back({&collider, &collider.entity()});
    if (awake_.size() * kSlotsPerWord < colliders_.size()) awake_.push_back(0);
    MarkAwake(collider, collider.restingGroup_ == Collider2D::kAwake);
}

void PhysicsModule::RemoveCollider(Collider2D& collider) {
    if (!collider.registered_) return;
    Wake(collider);
    collider.registered_ = false;
    collider.module_ = nullptr;
    DetachFixture(collider);
    DestroyOwnBody(collider);
    // Its slot stays empty until a quarter of the list is: the others keep their places (and
    // their order) without a walk through all of them for every one that goes.
    MarkAwake(collider, false);
    colliders_[collider.moduleSlot_] = {};
    if (++emptySlots_ * 4 > colliders_.size()) CloseUpColliders();
    contacts_->Remove(collider);
}

void PhysicsModule::AddBody(Rigidbody2D& rb) {
    if (rb.registered_) return;
    rb.registered_ = true;
    bodies_.push_back(&rb);
    BodiesChanged();
}

void PhysicsModule::RemoveBody(Rigidbody2D& rb) {
    if (!rb.registered_) return;
    rb.registered_ = false;
    Erase(bodies_, rb);
    BodiesChanged();
    if (rb.body_ == nullptr) return;
    const b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.velocity_ = {v.x, v.y};
    rb.angularVelocity_ = rb.body_->GetAngularVelocity() * math::kRad2Deg;
    // Box2D frees the fixtures with the body: the colliders on it rebuild next step.
    for (const ColliderSlot& slot : colliders_) {
        Collider2D* c = slot.collider;
        if (c != nullptr && c->fixture_ != nullptr && c->fixture_->GetBody() == rb.body_)
            c->fixture_ = nullptr;
    }
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    ShapesChanged();
}

// Whether COLLIDER's fixture is on the body of its own (not on a Rigidbody2D's).
inline bool PhysicsModule::OnOwnBody(const Collider2D& collider) {
    return collider.fixture_ != nullptr && collider.fixture_->GetBody() == collider.ownBody_;
}

void PhysicsModule::OnEntityDestroyed(Entity& entity) {
    // A group reads its watcher's transform directly: it learns here that it is going.
    if (const auto it = groupOf_.find(&entity); it != groupOf_.end()) {
        resting_[it->second].watcherGone = true;
        watcherWent_ = true;
    }
    for (auto& b : entity.behaviours()) OnBehaviourDestroyed(*b);
}

void PhysicsModule::OnBehaviourDestroyed(Behaviour& behaviour) {
    if (auto* c = dynamic_cast<Collider2D*>(&behaviour)) RemoveCollider(*c);
    if (auto* rb = dynamic_cast<Rigidbody2D*>(&behaviour)) {
        RemoveBody(*rb);
        BodiesChanged();  // even one never enabled may be what a collider last found
    }
}

// --- the step -----------------------------------------------------------------------------

void PhysicsModule::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    SyncBodies(dt);
    SyncColliders();
    NoteDynamicShapes();
    world_->Step(dt, velocityIterations, positionIterations);
    WriteBack();
    if (sensorsMoved_) {
        // Only empties its broad phase's list of moves: static bodies make no contacts.
        sensorWorld_->Step(0.0f, 0, 0);
        sensorsMoved_ = false;
    }
    if (parkedMoved_) {
        parkedWorld_->Step(0.0f, 0, 0);
        parkedMoved_ = false;
    }
    FindStaticTriggerOverlaps();
    contacts_->Deliver();
}

void PhysicsModule::SyncBodies(float dt) {
    for (Rigidbody2D* h : bodies_) {
        Rigidbody2D& rb = *h;
        const Pose pose = PoseOf(rb.entity());
        if (rb.body_ == nullptr) {
            b2BodyDef def;
            def.type = ToBox2d(rb.bodyType_);
            def.position = {pose.position.x, pose.position.y};
            def.angle = pose.angle * math::kDeg2Rad;
            def.linearVelocity = {rb.velocity_.x, rb.velocity_.y};
            def.angularVelocity = rb.angularVelocity_ * math::kDeg2Rad;
            def.gravityScale = rb.gravityScale_;
            def.linearDamping = rb.drag_;
            def.angularDamping = rb.angularDrag_;
            def.fixedRotation = rb.freezeRotation_;
            rb.body_ = world_->CreateBody(&def);
            ShapesChanged();
            rb.massDirty_ = true;
            rb.writtenPosition_ = pose.position;
            rb.writtenAngle_ = pose.angle;
            if (rb.pendingForce_ != Vec2{})
                rb.body_->ApplyForceToCenter({rb.pendingForce_.x, rb.pendingForce_.y}, true);
            if (rb.pendingTorque_ != 0.0f) rb.body_->ApplyTorque(rb.pendingTorque_, true);
            rb.pendingForce_ = {};
            rb.pendingTorque_ = 0.0f;
        } else if (Moved(pose, rb.writtenPosition_, rb.writtenAngle_)) {
            // The transform was moved by hand (or with its parent): teleport.
            rb.body_->SetTransform({pose.position.x, pose.position.y}, pose.angle * math::kDeg2Rad);
            rb.body_->SetAwake(true);
            rb.writtenPosition_ = pose.position;
            rb.writtenAngle_ = pose.angle;
            if (rb.body_->GetType() != b2_dynamicBody) WakeTouching(*rb.body_);
        }
        b2Body& body = *rb.body_;
        if (body.GetType() != ToBox2d(rb.bodyType_)) {
            body.SetType(ToBox2d(rb.bodyType_));
            ShapesChanged();
            rb.massDirty_ = true;
        }
        const bool simulated = rb.simulated_ && rb.enabled();
        if (body.IsEnabled() != simulated) {
            body.SetEnabled(simulated);
            ShapesChanged();
        }

        // A move asked for this step becomes the velocity that reaches it in one step;
        // the velocity it replaces comes back after the step (see WriteBack).
        if (rb.hasMove_) {
            const b2Vec2 p = body.GetPosition();
            rb.velocity_ = rb.velocity();
            body.SetLinearVelocity(
                {(rb.movePosition_.x - p.x) / dt, (rb.movePosition_.y - p.y) / dt});
            body.SetAwake(true);
        }
        if (rb.hasMoveRotation_) {
            rb.angularVelocity_ = rb.angularVelocity();
            const float turn =
                (rb.moveRotation_ - body.GetAngle() * math::kRad2Deg) * math::kDeg2Rad;
            body.SetAngularVelocity(turn / dt);
            body.SetAwake(true);
        }
    }
}

void PhysicsModule::SyncColliders() {
    lagging_.clear();
    bodiedShapes_.clear();
    triggers_.BeginStep();
    ++steps_;
    WakeChanged();
    // The bodies that lag out of the stepped world, far from the reach as the sync begins, are
    // left out of the list while no fixture or body comes or goes on the way (which could
    // change the reach).
    const std::uint64_t shapesAt = shapesGeneration_;
    const std::uint64_t bodiesAt = bodiesVersion_;
    reachFound_ = FindReach();
    farKnown_ = reachFound_;
    const std::size_t count = colliders_.size();
    const bool askAhead = count >= kAskAheadFrom;
    // The awake colliders in their order, the resting ones passed over a word of them at once.
    for (std::size_t word = 0; word < awake_.size(); ++word) {
        for (std::uint64_t bits = awake_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t i =
                word * kSlotsPerWord + static_cast<std::size_t>(std::countr_zero(bits));
            if (askAhead) {
                if (i + kCollidersAhead < count) Prefetch(colliders_[i + kCollidersAhead]);
                if (i + kEntitiesAhead < count) PrefetchEntity(colliders_[i + kEntitiesAhead]);
                if (i + kParentsAhead < count) PrefetchParent(colliders_[i + kParentsAhead]);
            }
            SyncAwake(*colliders_[i].collider, *colliders_[i].entity);
        }
    }
    if (keptGeneration_ != shapesGeneration_) KeepShapes();
    const bool reachStands = shapesGeneration_ == shapesAt && bodiesVersion_ == bodiesAt;
    if (farKnown_ && !reachStands) ListLagging();
    farKnown_ = false;
    CatchUpLaggingBodies(reachStands);
    for (Rigidbody2D* h : bodies_) {
        if (h->massDirty_ && h->body_ != nullptr) ApplyMass(*h);
    }
}

// One awake collider's part of the step. A collider's own transform is read at hand; the
// chain above it through the transform, which keeps its answer for the other colliders below
// the same parent.
void PhysicsModule::SyncAwake(Collider2D& c, Entity& e) {
    const auto unchangedSince = [&e](std::uint64_t since) {
        if (e.transform().changedAt() > since) return false;
        const Entity* parent = e.parent();
        return parent == nullptr || parent->transform().UnchangedSince(since);
    };
    if (!Settled(c, e)) {
        NoteShape(c, SyncCollider(c));
    } else if (!unchangedSince(c.syncedAt_)) {
        FollowPose(c, e);
    } else if (c.laggingBody_) {
        // Still: its kept shape stands.
        NoteLagging(c, triggers_.shape(c.shapeSlot_).box);
    } else if (++c.stillSteps_ >= c.restAfter_) {
        Rest(c, e);
    }
}

// Whether COLLIDER is awake, in the bits the step goes by.
void PhysicsModule::MarkAwake(const Collider2D& collider, bool awake) {
    const std::size_t slot = collider.moduleSlot_;
    const std::uint64_t bit = std::uint64_t{1} << (slot % kSlotsPerWord);
    std::uint64_t& word = awake_[slot / kSlotsPerWord];
    word = awake ? word | bit : word & ~bit;
}

// The colliders close up over the empty slots, in their order, with their awake bits.
void PhysicsModule::CloseUpColliders() {
    std::erase_if(colliders_, [](const ColliderSlot& slot) { return slot.collider == nullptr; });
    emptySlots_ = 0;
    awake_.assign((colliders_.size() + kSlotsPerWord - 1) / kSlotsPerWord, 0);
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D& c = *colliders_[i].collider;
        c.moduleSlot_ = static_cast<std::uint32_t>(i);
        MarkAwake(c, c.restingGroup_ == Collider2D::kAwake);
    }
}

// The lines of a collider that a step reads: the module's fields that every step looks at.
inline void PhysicsModule::Prefetch(const ColliderSlot& slot) {
    const Collider2D* collider = slot.collider;
    if (collider == nullptr) return;
    const auto* from = reinterpret_cast<const char*>(&collider->restingGroup_);
    const auto* to = reinterpret_cast<const char*>(&collider->restAfter_ + 1);
    PrefetchLines(from, static_cast<std::size_t>(to - from));
}

// The lines of an awake collider's entity that a step reads (its parent pointer and
// transform), and the trigger pass's shape of it.
inline void PhysicsModule::PrefetchEntity(const ColliderSlot& slot) const {
    const Collider2D* collider = slot.collider;
    if (collider == nullptr || collider->restingGroup_ != Collider2D::kAwake) return;
    PrefetchLines(&slot.entity->transform(), kTransformStepBytes);
    if (collider->shapeSlotGeneration_ == shapesGeneration_)
        triggers_.Prefetch(collider->shapeSlot_);
}

// The transform of an awake collider's parent, which a step asks whether anything above it
// changed.
inline void PhysicsModule::PrefetchParent(const ColliderSlot& slot) {
    const Collider2D* collider = slot.collider;
    if (collider == nullptr || collider->restingGroup_ != Collider2D::kAwake) return;
    if (const Entity* parent = slot.entity->parent())
        PrefetchLines(&parent->transform(), kTransformStepBytes);
}

// What SyncCollider finds of most colliders, without its work: on its own body, the trigger
// pass keeping its shape (so the same fixture as then), no body above it (as last found and
// still valid), and its fields not written since it synced. Found once, only the fields and
// the parent are checked again until a fixture or body comes or goes (a new settling stamp)
// or the collider syncs again.
bool PhysicsModule::Settled(Collider2D& collider, const Entity& entity) const {
    if (collider.settledStamp_ != settlingStamp_) {
        if (collider.shapeSlotGeneration_ != shapesGeneration_ || collider.syncedAt_ == 0 ||
            collider.attached_ != nullptr || collider.attachedVersion_ != bodiesVersion_)
            return false;
        collider.settledStamp_ = settlingStamp_;
    }
    return collider.fieldsVersion_ == collider.syncedVersion_ &&
           collider.attachedParent_ == entity.parent();
}

// SyncCollider and NoteShape for a settled collider whose transform or one above it changed:
// with no scale changed on the way up its fixture stands, and its own body is to follow the
// pose. The lowest entity that changed since the last trigger pass carries its shape there.
void PhysicsModule::FollowPose(Collider2D& collider, const Entity& entity) {
    const std::uint64_t passedAt = triggers_.passedAt();
    const Entity* carrier = nullptr;
    for (const Entity* x = &entity; x != nullptr; x = x->parent()) {
        const Transform& t = x->transform();
        if (t.scaleChangedAt() > collider.syncedAt_) {
            NoteShape(collider, SyncCollider(collider));
            return;
        }
        if (carrier == nullptr && t.changedAt() > passedAt) carrier = x;
    }
    const Pose frame = PoseOf(entity);
    if (Moved(frame, collider.ownPosition_, collider.ownAngle_)) {
        collider.targetPosition_ = frame.position;
        collider.targetAngle_ = frame.angle;
        collider.laggingBody_ = true;
    }
    collider.ownPosition_ = frame.position;
    collider.ownAngle_ = frame.angle;
    collider.syncedAt_ = Transform::Now();
    b2AABB box;
    TargetBox(collider, box);
    triggers_.Renote(collider.shapeSlot_, box, TargetTransform(collider), carrier);
    if (collider.laggingBody_) NoteLagging(collider, box);
}

// A still collider on its own body at its pose does nothing in a step: it rests until its
// entity, the parent or anything above changes, its fields are written, or a fixture or body
// comes or goes. Its group's watcher tells the first two for all of its members at once.
void PhysicsModule::Rest(Collider2D& collider, Entity& entity) {
    Entity& watcher = entity.parent() != nullptr ? *entity.parent() : entity;
    auto [it, added] = groupOf_.try_emplace(&watcher, 0U);
    if (added) {
        std::uint32_t index = 0;
        if (freeGroups_.empty()) {
            index = static_cast<std::uint32_t>(resting_.size());
            resting_.emplace_back();
        } else {
            index = freeGroups_.back();
            freeGroups_.pop_back();
        }
        RestingGroup& group = resting_[index];
        group.depth = 0;
        Transform* t = &watcher.transform();
        for (; t != nullptr && group.depth < kWatchedDepth; t = t->parent()) {
            t->Hold();
            group.chain[group.depth++] = t;
        }
        group.above = t != nullptr;
        if (group.above) ++deepGroups_;
        watcher.transform().WatchChildren(true);
        group.watcherGone = false;
        group.key = &watcher;
        group.since = Transform::Now();
        group.settlingStamp = settlingStamp_;
        group.madeAt = steps_;
        group.livePos = static_cast<std::uint32_t>(live_.size());
        live_.push_back(index);
        it->second = index;
    }
    RestingGroup& group = resting_[it->second];
    // A group made under another settling stamp wakes at the next step anyway.
    collider.restingGroup_ = it->second;
    MarkAwake(collider, false);
    collider.stillSteps_ = 0;
    collider.restingSlot_ = static_cast<std::uint32_t>(group.members.size());
    group.members.push_back(&collider);
    if (collider.bodyStepped_) restedNow_.push_back(&collider);
}

void PhysicsModule::Wake(Collider2D& collider) {
    const std::uint32_t index = collider.restingGroup_;
    if (index == Collider2D::kAwake) return;
    RestingGroup& group = resting_[index];
    Collider2D* last = group.members.back();
    group.members[collider.restingSlot_] = last;
    last->restingSlot_ = collider.restingSlot_;
    group.members.pop_back();
    collider.restingGroup_ = Collider2D::kAwake;
    MarkAwake(collider, true);
    if (group.members.empty()) WakeGroup(index);
}

// Wakes every member of GROUP and gives the group up.
void PhysicsModule::WakeGroup(std::uint32_t index) {
    RestingGroup& group = resting_[index];
    // Woken soon after it was made (a sibling that keeps moving, say): its members wait
    // longer before they rest again, and do not come and go every step.
    const bool cutShort = steps_ - group.madeAt < kShortRest;
    for (Collider2D* c : group.members) {
        c->restingGroup_ = Collider2D::kAwake;
        MarkAwake(*c, true);
        c->restAfter_ = cutShort ? static_cast<std::uint8_t>(std::min(2 * c->restAfter_, 128)) : 1;
    }
    group.members.clear();
    // The watcher may be gone: the map is keyed by the address it had.
    groupOf_.erase(group.key);
    LetGoOf(group);
    group.chain = {};
    group.depth = 0;
    group.key = nullptr;
    const std::uint32_t moved = live_.back();
    live_[group.livePos] = moved;
    resting_[moved].livePos = group.livePos;
    live_.pop_back();
    freeGroups_.push_back(index);
}

// As a step begins: the groups whose watcher, anything above it or one of its children
// changed since the group was made, or whose settling stamp is no longer the module's, wake.
// Most steps change none of that, and look at no group.
void PhysicsModule::WakeChanged() {
    if (Transform::heldChanges() == heldChangesSeen_ && settlingStamp_ == settlingSeen_ &&
        !watcherWent_ && deepGroups_ == 0)
        return;
    heldChangesSeen_ = Transform::heldChanges();
    settlingSeen_ = settlingStamp_;
    watcherWent_ = false;
    // Backwards: a group given up takes the place of the last one, already looked at.
    for (auto i = live_.size(); i-- > 0;) {
        const std::uint32_t index = live_[i];
        if (!StillUnchanged(resting_[index])) WakeGroup(index);
    }
}

// GROUP no longer holds its transforms. Those known to be there are let go of, upwards from
// the watcher: one that changed since may have a new parent, and the old one may be gone. One
// that may be gone is not read; it stays counted as held, which only costs a look at the
// groups when it changes.
void PhysicsModule::LetGoOf(const RestingGroup& group) {
    if (group.above) --deepGroups_;
    if (group.watcherGone || group.depth == 0) return;
    group.chain[0]->WatchChildren(false);
    for (std::size_t i = 0; i < group.depth; ++i) {
        Transform& t = *group.chain[i];
        t.LetGo();
        if (t.changedAt() > group.since) break;
    }
}

// Whether nothing on the way up from GROUP's watcher and none of its children changed since
// the group was made, under the same settling stamp. Upwards from the watcher: a transform
// held is only read once the one below it is known unchanged.
bool PhysicsModule::StillUnchanged(const RestingGroup& group) const {
    if (group.settlingStamp != settlingStamp_ || group.watcherGone) return false;
    const Transform& watcher = *group.chain[0];
    if (watcher.childChangedAt() > group.since) return false;
    for (std::size_t i = 0; i < group.depth; ++i) {
        if (group.chain[i]->changedAt() > group.since) return false;
    }
    return !group.above || group.chain[group.depth - 1]->parent()->UnchangedSince(group.since);
}

// Finding the body means a type test of every behaviour up the tree: it is redone only when
// a body came or went, the collider's entity moved to another parent, or the body found
// last time is no longer above it.
Rigidbody2D* PhysicsModule::AttachedBody(Collider2D& collider) {
    const Entity& e = collider.entity();
    bool valid =
        collider.attachedVersion_ == bodiesVersion_ && collider.attachedParent_ == e.parent();
    if (valid && collider.attached_ != nullptr) {
        const Entity* holder = &collider.attached_->entity();
        valid = false;
        for (const Entity* p = &e; p != nullptr; p = p->parent()) {
            if (p == holder) {
                valid = true;
                break;
            }
        }
    }
    if (!valid) {
        collider.attached_ = collider.attachedRigidbody();
        collider.attachedParent_ = e.parent();
        collider.attachedVersion_ = bodiesVersion_;
    }
    return collider.attached_;
}

// Whether the collider is still: on its own body, with nothing it is made from changed
// since the last sync.
bool PhysicsModule::SyncCollider(Collider2D& collider) {
    collider.settledStamp_ = 0;
    Rigidbody2D* rb = AttachedBody(collider);
    if (rb != nullptr && !rb->registered_) {
        // Its body is disabled or inactive: the collider takes no part until it returns.
        DetachFixture(collider);
        DestroyOwnBody(collider);
        return false;
    }
    b2Body* body = nullptr;
    Collider2D::Frame outlineFrame;
    bool moved = false;
    Collider2D::ShapeFields fields;
    bool sameFields = false;
    if (rb != nullptr) {
        DestroyOwnBody(collider);
        body = rb->body_;
        // A collider beside its body is drawn in its own frame: no world round trip.
        if (&rb->entity() == &collider.entity()) {
            outlineFrame = collider.OwnFrame();
        } else {
            const b2Vec2 p = body->GetPosition();
            outlineFrame = collider.BodyFrame({p.x, p.y}, body->GetAngle() * math::kRad2Deg);
        }
    } else {
        // Nothing it is made from changed since the last sync: the same pose, the same shape.
        // Fields not written since then are the same without gathering them.
        const bool synced = OnOwnBody(collider) && collider.syncedAt_ != 0;
        if (synced && collider.fieldsVersion_ == collider.syncedVersion_) {
            fields = collider.syncedFields_;
            sameFields = true;
        } else {
            fields = collider.shapeFields();
            sameFields = synced && fields == collider.syncedFields_;
        }
        if (sameFields && collider.transform().UnchangedSince(collider.syncedAt_)) return true;
        const Pose frame = PoseOf(collider.entity());
        // A trigger's own body lives in the world that is never stepped (a trigger that became
        // solid, or the other way round, moves to the other world).
        b2World& home = fields.trigger ? *sensorWorld_ : *world_;
        if (collider.ownBody_ != nullptr && collider.ownBody_->GetWorld() != &home &&
            (fields.trigger || collider.ownBody_->GetWorld() != parkedWorld_.get()))
            DestroyOwnBody(collider);
        if (collider.ownBody_ == nullptr) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = {frame.position.x, frame.position.y};
            def.angle = frame.angle * math::kDeg2Rad;
            collider.ownBody_ = home.CreateBody(&def);
            collider.bodyStepped_ = &home == world_.get();
            KeepBodyPose(collider);
            collider.targetPosition_ = frame.position;
            collider.targetAngle_ = frame.angle;
            collider.bodyAngle_ = frame.angle;
            collider.laggingBody_ = false;
        } else if (Moved(frame, collider.ownPosition_, collider.ownAngle_)) {
            collider.targetPosition_ = frame.position;
            collider.targetAngle_ = frame.angle;
            moved = true;
        }
        collider.ownPosition_ = frame.position;
        collider.ownAngle_ = frame.angle;
        body = collider.ownBody_;
    }

    // In its own frame the outline is made of its fields and its world scale alone: with
    // neither changed it is the one the fixture was found to match at the last sync.
    const bool sameOutline = sameFields && ScaleKeptSince(collider.entity(), collider.syncedAt_);
    ColliderShape shape;
    if (!sameOutline) shape = collider.Outline(rb != nullptr ? outlineFrame : collider.OwnFrame());
    if (rb == nullptr) {
        collider.syncedFields_ = fields;
        collider.syncedVersion_ = collider.fieldsVersion_;
        collider.syncedAt_ = Transform::Now();
    } else {
        collider.syncedAt_ = 0;
    }
    if (collider.fixture_ != nullptr && collider.fixture_->GetBody() == body &&
        (sameOutline || shape.SameAs(collider.built_))) {
        // Only the pose changed: whether the body follows now is decided once every shape
        // of the step is in place.
        if (moved) collider.laggingBody_ = true;
        return false;
    }
    // The shape is built anew on a body at its pose (a parked one comes back for it).
    if (rb == nullptr && (moved || collider.laggingBody_)) {
        MoveOwnBody(collider);
        body = collider.ownBody_;
    }
    DetachFixture(collider);
    collider.built_ = shape;
    if (shape.kind == ColliderShape::Kind::None) return false;

    b2PolygonShape polygon;
    b2CircleShape circle;
    b2FixtureDef def;
    if (shape.kind == ColliderShape::Kind::Circle) {
        circle.m_p = {shape.center.x, shape.center.y};
        circle.m_radius = shape.radius;
        def.shape = &circle;
    } else {
        b2Vec2 points[4];
        for (int i = 0; i < 4; ++i) points[i] = {shape.points[i].x, shape.points[i].y};
        polygon.Set(points, 4);
        def.shape = &polygon;
    }
    def.isSensor = shape.trigger;
    def.friction = shape.friction;
    def.restitution = shape.bounciness;
    def.density = 1.0f;
    def.userData.pointer = FixtureUserData(collider);
    collider.fixture_ = body->CreateFixture(&def);
    if (body == collider.ownBody_) KeepBodyPose(collider);
    ++collider.fixtureSerial_;
    if (body->GetWorld() == sensorWorld_.get()) sensorsMoved_ = true;
    if (body->GetWorld() == parkedWorld_.get()) parkedMoved_ = true;
    ShapesChanged();
    if (rb != nullptr) rb->massDirty_ = true;
    return false;
}

// Where the dynamic bodies can meet shapes as things stand: round each of their broad-phase
// boxes (reach_, and sensorReach_ for sensors) and round them all (anyReach_, which turns most
// shapes away at once). False where there is no dynamic body.
bool PhysicsModule::FindReach() {
    if (dynamicProxiesStale_) FindDynamicProxies();
    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    reach_.clear();
    sensorReach_.clear();
    for (const DynamicProxy& p : dynamicProxies_) {
        const b2AABB& fat = broadPhase.GetFatAABB(p.proxyId);
        reach_.push_back(Widened(fat, p.solid ? kSolidReach : kTriggerReach));
        sensorReach_.push_back(Widened(fat, kTriggerReach));
    }
    if (reach_.empty()) return false;
    anyReach_ = reach_.front();
    for (const b2AABB& r : reach_) anyReach_.Combine(r);
    return true;
}

// Every collider whose own body lags, in their order, as the sync notes them: those left out
// while the reach stood are listed after all, since a fixture or body came or went.
void PhysicsModule::ListLagging() {
    lagging_.clear();
    for (const ColliderSlot& slot : colliders_) {
        Collider2D* c = slot.collider;
        if (c == nullptr || !c->laggingBody_ || !OnOwnBody(*c)) continue;
        lagging_.push_back({c, triggers_.shape(c->shapeSlot_).box, StaleBox(*c), c->bodyStepped_});
    }
}

// Each collider whose own body lags behind its pose catches up where a dynamic body could meet
// it: its shape's box at the pose to be, or the broad-phase box it still has, near that body's
// box. Elsewhere Box2D has nothing to pair it with, and moving it would only re-insert its
// proxy into the tree, step after step. REACHSTANDS: the reach found as the sync began still
// holds (no fixture or body came or went since).
void PhysicsModule::CatchUpLaggingBodies(bool reachStands) {
    if (lagging_.empty() && parkedStill_.empty() && restedNow_.empty()) return;
    if (!reachStands) reachFound_ = FindReach();
    if (!reachFound_) {
        restedNow_.clear();
        return;
    }
    const auto near = [](const std::vector<b2AABB>& reach, const b2AABB& box) {
        return std::any_of(reach.begin(), reach.end(),
                           [&](const b2AABB& r) { return b2TestOverlap(r, box); });
    };
    for (const LaggingShape& lag : lagging_) {
        if (!b2TestOverlap(anyReach_, lag.targetBox) && !b2TestOverlap(anyReach_, lag.staleBox)) {
            if (lag.stepped) ParkIfSolid(*lag.collider);
            continue;
        }
        // No body is swept against a sensor within the step: it only has to be in place when
        // Box2D tests its contacts, as the step begins.
        const std::vector<b2AABB>& reach =
            lag.collider->fixture_->IsSensor() ? sensorReach_ : reach_;
        if (near(reach, lag.targetBox) || near(reach, lag.staleBox)) {
            MoveOwnBody(*lag.collider);
        } else if (lag.stepped) {
            ParkIfSolid(*lag.collider);
        }
    }
    // A parked body that does not lag is where it is to be: it comes back where a dynamic body
    // could reach its broad-phase box there. Backwards: one that leaves takes the place of the
    // last, already looked at.
    for (auto i = parkedStill_.size(); i-- > 0;) {
        const b2AABB& box = parkedStillBoxes_[i];
        if (!b2TestOverlap(anyReach_, box) || !near(reach_, box)) continue;
        Collider2D& c = *parkedStill_[i];
        if (c.laggingBody_) {
            MoveOwnBody(c);
        } else {
            RehomeInPlace(c, *world_);
        }
    }
    // Those that came to rest far from every dynamic body wait out of the stepped world.
    for (Collider2D* c : restedNow_) {
        if (c->restingGroup_ == Collider2D::kAwake || c->laggingBody_ || !Parkable(*c)) continue;
        if (!near(reach_, StaleBox(*c))) ParkStill(*c);
    }
    restedNow_.clear();
}

// What the step's later passes need of a collider, taken while it is at hand: a shape on its
// own body for the trigger pass (at the pose to be, which a static body keeps through the
// step; a STILL collider's kept shape stands), and whether that body lags; a fixture on a
// non-dynamic Rigidbody2D is read after the step instead.
void PhysicsModule::NoteShape(Collider2D& collider, bool still) {
    // Slots are given out in a generation that is never reused: one of this generation is
    // the trigger pass's.
    const bool kept = collider.shapeSlotGeneration_ == shapesGeneration_;
    if (still && kept) {
        if (collider.laggingBody_) NoteLagging(collider, triggers_.shape(collider.shapeSlot_).box);
        return;
    }
    b2Fixture* f = collider.fixture_;
    b2AABB box;
    if (kept) {
        // The same fixture on its own body as when the shape was kept: only the pose moved.
        TargetBox(collider, box);
        triggers_.Renote(collider.shapeSlot_, box, TargetTransform(collider),
                         triggers_.GroupOf(collider));
    } else if (!OnOwnBody(collider)) {
        if (collider.laggingBody_ && collider.ownBody_ != nullptr) MoveOwnBody(collider);
        if (f != nullptr && f->GetBody()->GetType() != b2_dynamicBody)
            bodiedShapes_.push_back(&collider);
        return;
    } else {
        TargetBox(collider, box);
    }
    if (collider.laggingBody_) NoteLagging(collider, box);
}

// COLLIDER's own body lags: its shape's box at the pose to be is BOX.
void PhysicsModule::NoteLagging(Collider2D& collider, const b2AABB& box) {
    const b2AABB stale = StaleBox(collider);
    // Out of the stepped world and far from every dynamic body, it has nothing to catch up.
    if (farKnown_ && !collider.bodyStepped_ && !b2TestOverlap(anyReach_, box) &&
        !b2TestOverlap(anyReach_, stale))
        return;
    lagging_.push_back({&collider, box, stale, collider.bodyStepped_});
}

// The shape of a collider on its own body at the pose to be.
StaticTriggerPass::Shape PhysicsModule::ShapeOf(Collider2D& collider) const {
    b2Fixture& f = *collider.fixture_;
    b2AABB box;
    TargetBox(collider, box);
    return PassShape(collider, f, box, TargetTransform(collider));
}

// Fixtures came, went or changed: the trigger pass keeps the shapes of this generation.
void PhysicsModule::KeepShapes() {
    triggers_.Reset();
    for (const ColliderSlot& slot : colliders_) {
        Collider2D* c = slot.collider;
        if (c == nullptr || !OnOwnBody(*c)) continue;
        c->shapeSlot_ = triggers_.Add(ShapeOf(*c));
        c->shapeSlotGeneration_ = shapesGeneration_;
    }
    keptGeneration_ = shapesGeneration_;
}

// The own body goes to the pose it is to have, waking what it now touches. A parked one
// comes back to the stepped world there.
void PhysicsModule::MoveOwnBody(Collider2D& collider) {
    if (collider.ownBody_->GetWorld() == parkedWorld_.get()) {
        Unpark(collider);
        return;
    }
    collider.ownBody_->SetTransform({collider.targetPosition_.x, collider.targetPosition_.y},
                                    collider.targetAngle_ * math::kDeg2Rad);
    KeepBodyPose(collider);
    collider.bodyAngle_ = collider.targetAngle_;
    collider.laggingBody_ = false;
    if (collider.ownBody_->GetWorld() == sensorWorld_.get()) sensorsMoved_ = true;
    WakeTouching(*collider.ownBody_);
}

// Whether COLLIDER's own body may go to the parked world: a solid one, with its fixture, in
// the stepped world.
bool PhysicsModule::Parkable(const Collider2D& collider) const {
    return collider.bodyStepped_ && OnOwnBody(collider) && !collider.fixture_->IsSensor();
}

// A solid own body that lags far from every dynamic body goes to the parked world, at the
// pose it has: it lags there until it is moved (see MoveOwnBody).
void PhysicsModule::ParkIfSolid(Collider2D& collider) {
    if (!Parkable(collider)) return;
    RehomeInPlace(collider, *parkedWorld_);
    parkedMoved_ = true;
}

// A solid own body at its pose, at rest far from every dynamic body, goes to the parked world
// there: it is looked at every step until it comes back.
void PhysicsModule::ParkStill(Collider2D& collider) {
    ParkIfSolid(collider);
    collider.parkedSlot_ = static_cast<std::uint32_t>(parkedStill_.size());
    parkedStill_.push_back(&collider);
    parkedStillBoxes_.push_back(StaleBox(collider));
}

// COLLIDER's body is no longer one of the parked ones that do not lag.
void PhysicsModule::LeaveParkedStill(Collider2D& collider) {
    const std::uint32_t slot = collider.parkedSlot_;
    if (slot == Collider2D::kNotParked) return;
    Collider2D* last = parkedStill_.back();
    parkedStill_[slot] = last;
    parkedStillBoxes_[slot] = parkedStillBoxes_.back();
    last->parkedSlot_ = slot;
    parkedStill_.pop_back();
    parkedStillBoxes_.pop_back();
    collider.parkedSlot_ = Collider2D::kNotParked;
}

// A parked body comes back to the stepped world where it is to be: as MoveOwnBody would
// leave it.
void PhysicsModule::Unpark(Collider2D& collider) {
    Rehome(collider, *world_, {collider.targetPosition_.x, collider.targetPosition_.y},
           collider.targetAngle_ * math::kDeg2Rad);
    collider.bodyAngle_ = collider.targetAngle_;
    collider.laggingBody_ = false;
    WakeTouching(*collider.ownBody_);
}

// Rehome at the pose the body has.
void PhysicsModule::RehomeInPlace(Collider2D& collider, b2World& world) {
    const b2Body& body = *collider.ownBody_;
    Rehome(collider, world, body.GetPosition(), body.GetAngle());
}

// The own body and its fixture made again in WORLD, at POSITION and ANGLE (radians), the
// fixture a copy of the one it replaces. Nothing else changes: the collider, the fixture's
// serial and the trigger pass's kept shape stand for the same shape.
void PhysicsModule::Rehome(Collider2D& collider, b2World& world, b2Vec2 position, float angle) {
    if (&world == world_.get()) LeaveParkedStill(collider);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = position;
    def.angle = angle;
    b2Body* body = world.CreateBody(&def);
    if (OnOwnBody(collider)) {
        b2Fixture* old = collider.fixture_;
        b2FixtureDef fixture;
        fixture.shape = old->GetShape();
        fixture.friction = old->GetFriction();
        fixture.restitution = old->GetRestitution();
        fixture.restitutionThreshold = old->GetRestitutionThreshold();
        fixture.density = old->GetDensity();
        fixture.isSensor = old->IsSensor();
        fixture.filter = old->GetFilterData();
        fixture.userData = old->GetUserData();
        collider.fixture_ = body->CreateFixture(&fixture);
        if (collider.shapeSlotGeneration_ == shapesGeneration_)
            triggers_.Rehome(collider.shapeSlot_, *collider.fixture_);
    }
    collider.ownBody_->GetWorld()->DestroyBody(collider.ownBody_);
    collider.ownBody_ = body;
    collider.bodyStepped_ = &world == world_.get();
    KeepBodyPose(collider);
}

void PhysicsModule::DetachFixture(Collider2D& collider) {
    if (collider.fixture_ == nullptr) return;
    b2Body* body = collider.fixture_->GetBody();
    body->DestroyFixture(collider.fixture_);
    collider.fixture_ = nullptr;
    ShapesChanged();
    if (body != collider.ownBody_) {
        if (auto* rb = collider.attachedRigidbody()) rb->massDirty_ = true;
    }
}

void PhysicsModule::DestroyOwnBody(Collider2D& collider) {
    if (collider.ownBody_ == nullptr) return;
    LeaveParkedStill(collider);
    if (OnOwnBody(collider)) collider.fixture_ = nullptr;
    collider.ownBody_->GetWorld()->DestroyBody(collider.ownBody_);
    collider.ownBody_ = nullptr;
    collider.laggingBody_ = false;
    collider.bodyStepped_ = false;
    ShapesChanged();
}

// The mass is the behaviour's, whatever the shapes' areas; the shapes give its distribution.
void PhysicsModule::ApplyMass(Rigidbody2D& rb) {
    rb.massDirty_ = false;
    b2Body& body = *rb.body_;
    if (body.GetType() != b2_dynamicBody || !(rb.mass_ > 0.0f)) return;
    body.ResetMassData();
    b2MassData data;
    body.GetMassData(&data);
    if (data.mass > 0.0f) data.I *= rb.mass_ / data.mass;
    data.mass = rb.mass_;
    body.SetMassData(&data);
}

void PhysicsModule::WriteBack() {
    for (Rigidbody2D* h : bodies_) {
        Rigidbody2D& rb = *h;
        if (rb.body_ == nullptr || !rb.body_->IsEnabled()) continue;
        b2Body& body = *rb.body_;
        if (rb.hasMove_) {
            body.SetLinearVelocity({rb.velocity_.x, rb.velocity_.y});
            rb.hasMove_ = false;
        }
        if (rb.hasMoveRotation_) {
            body.SetAngularVelocity(rb.angularVelocity_ * math::kDeg2Rad);
            rb.hasMoveRotation_ = false;
        }
        if (body.GetType() == b2_staticBody) continue;
        Transform& t = rb.transform();
        const b2Vec2 p = body.GetPosition();
        const Vec3 old = t.position();
        const Vec3 euler = t.eulerAngles();
        t.SetPosition({p.x, p.y, old.z});
        t.SetEulerAngles({euler.x, euler.y, body.GetAngle() * math::kRad2Deg});
        // Under a parent the transform holds the pose in local terms: read back what it
        // makes of it, so that rounding is not taken for a move next step.
        if (rb.entity().parent() == nullptr) {
            rb.writtenPosition_ = {p.x, p.y};
            rb.writtenAngle_ = body.GetAngle() * math::kRad2Deg;
        } else {
            const Pose written = PoseOf(rb.entity());
            rb.writtenPosition_ = written.position;
            rb.writtenAngle_ = written.angle;
        }
    }
}

// Box2D never pairs two non-dynamic bodies, yet a trigger on one must still meet the other
// (a moving trigger passing a still one): the trigger pass finds those pairs after every step.
void PhysicsModule::FindStaticTriggerOverlaps() {
    overlaps_.clear();
    // The shapes on own bodies were noted before the step; those on other non-dynamic bodies
    // are where the step left them.
    for (Collider2D* c : bodiedShapes_) {
        b2Fixture* f = c->fixture_;
        const b2Body* body = f->GetBody();
        if (body->GetType() == b2_dynamicBody || !body->IsEnabled()) continue;
        triggers_.AddBodied(PassShape(*c, *f, f->GetAABB(0), body->GetTransform()));
    }
    for (const StaticTriggerPass::Shape& shape : dynamicShapes_) triggers_.AddDynamic(shape);
    triggers_.Find();
    if (!contacts_->KeepsOverlaps(triggers_.sameAsLast())) {
        triggers_.Overlaps(overlaps_);
        contacts_->SetOverlaps(overlaps_, triggers_.sameAsLast());
    }
    KeepSleepersTouches();
    contacts_->SetDynamicOverlaps(dynamicOverlaps_);
}

// Box2D tests the contacts of a trigger as a step begins, at the poses of that moment, and
// only while one of the two bodies is awake: the fixtures of the awake dynamic bodies are
// taken now, to meet the kept triggers after the step.
void PhysicsModule::NoteDynamicShapes() {
    dynamicShapes_.clear();
    sleepers_.clear();
    if (sensorWorld_->GetBodyCount() == 0) return;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (body == nullptr || body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
        if (!body->IsAwake()) {
            sleepers_.push_back(body);
            continue;
        }
        const b2Transform& xf = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            Collider2D* c = ColliderOf(f);
            if (c == nullptr) continue;
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, 0);
            dynamicShapes_.push_back(PassShape(*c, *f, box, xf));
        }
    }
}

// The touches of kept triggers with dynamic bodies that hold for the next pass: those just
// found, and those of bodies asleep now whose fixtures are the ones they touched with.
void PhysicsModule::KeepSleepersTouches() {
    dynamicOverlaps_ = triggers_.dynamicFound();
    nextTouches_.clear();
    const auto fixtureOf = [](const Handle<Collider2D>& h, std::uint32_t serial) {
        const Collider2D* c = h.get();
        return c != nullptr && c->registered_ && c->fixtureSerial_ == serial ? c->fixture_
                                                                             : nullptr;
    };
    if (!sleepers_.empty()) {
        for (const DynamicTouch& touch : touches_) {
            const b2Fixture* fa = fixtureOf(touch.a, touch.serialA);
            const b2Fixture* fb = fixtureOf(touch.b, touch.serialB);
            if (fa == nullptr || fb == nullptr) continue;
            const b2Body* body =
                fa->GetBody()->GetType() == b2_dynamicBody ? fa->GetBody() : fb->GetBody();
            if (std::find(sleepers_.begin(), sleepers_.end(), body) == sleepers_.end()) continue;
            dynamicOverlaps_.push_back(touch.overlap);
            nextTouches_.push_back(touch);
        }
    }
    for (const TriggerOverlap& o : triggers_.dynamicFound())
        nextTouches_.push_back({o, o.a, o.b, o.a->fixtureSerial_, o.b->fixtureSerial_});
    touches_.swap(nextTouches_);
}

// The transform the own body of a collider without a Rigidbody2D is to have: its body's own
// when it does not lag (the very values Box2D made of that pose).
b2Transform PhysicsModule::TargetTransform(const Collider2D& collider) {
    b2Transform xf = collider.bodyXf_;
    if (!collider.laggingBody_) return xf;
    xf.p = {collider.targetPosition_.x, collider.targetPosition_.y};
    if (collider.targetAngle_ != collider.bodyAngle_)
        xf.q.Set(collider.targetAngle_ * math::kDeg2Rad);
    return xf;
}

// The box of a lagging body's fixture at the pose to be. Only near boxes are looked for, by
// margins far wider than rounding: a box moved along with a body that only moves along is
// as good as one worked out anew.
// Written to BOX rather than returned: a returned box comes back in two halves through the
// stack, and reading them back stalls.
void PhysicsModule::TargetBox(const Collider2D& collider, b2AABB& box) {
    if (collider.targetAngle_ != collider.bodyAngle_) {
        collider.fixture_->GetShape()->ComputeAABB(&box, TargetTransform(collider), 0);
        return;
    }
    const b2Vec2 shift =
        b2Vec2(collider.targetPosition_.x, collider.targetPosition_.y) - collider.bodyXf_.p;
    box = collider.bodyBox_;
    box.lowerBound += shift;
    box.upperBound += shift;
}

// The widest the broad-phase box of a collider's own body can still be: its fixture's box at
// the body's pose, widened by what Box2D adds to a proxy's box.
b2AABB PhysicsModule::StaleBox(const Collider2D& collider) {
    return Widened(collider.bodyBox_, kStaleBoxSlack);
}

// Box2D moves a static body only when told to: what it made of the own body's pose and of
// its fixture's box is kept with the collider when the body is made, moved or given a
// fixture (and, for a parked body at rest, the box it is looked at by).
void PhysicsModule::KeepBodyPose(Collider2D& collider) {
    collider.bodyXf_ = collider.ownBody_->GetTransform();
    if (OnOwnBody(collider)) collider.bodyBox_ = collider.fixture_->GetAABB(0);
    if (collider.parkedSlot_ != Collider2D::kNotParked)
        parkedStillBoxes_[collider.parkedSlot_] = StaleBox(collider);
}

// Fixtures came, went or changed: the proxies to wake and the known overlaps are found again.
void PhysicsModule::ShapesChanged() {
    dynamicProxiesStale_ = true;
    shapesGeneration_ = NewShapesGeneration();
    settlingStamp_ = NewShapesGeneration();
}

void PhysicsModule::BodiesChanged() {
    ++bodiesVersion_;
    settlingStamp_ = NewShapesGeneration();
}

// Box2D does not wake bodies that a teleported non-dynamic body now touches: wake each
// dynamic body whose broad-phase box meets one of the body's fixture boxes, as a box query
// of the broad phase would find them, without walking the whole tree for every move.
void PhysicsModule::WakeTouching(b2Body& body) {
    if (dynamicProxiesStale_) FindDynamicProxies();
    if (dynamicProxies_.empty()) return;
    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2AABB& box = f->GetAABB(0);
        for (const DynamicProxy& p : dynamicProxies_) {
            if (b2TestOverlap(broadPhase.GetFatAABB(p.proxyId), box)) p.body->SetAwake(true);
        }
    }
}

void PhysicsModule::FindDynamicProxies() {
    dynamicProxiesStale_ = false;
    dynamicProxies_.clear();
    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    for (b2Body* b = world_->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
        bool solid = false;
        for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
            solid = solid || !f->IsSensor();
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                ProxyOf find{broadPhase, f, child};
                broadPhase.Query(&find, f->GetAABB(child));
                if (find.proxyId != b2_nullNode)
                    dynamicProxies_.push_back({find.proxyId, b, solid});
            }
        }
    }
}

}  // namespace engine

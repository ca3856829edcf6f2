/*
 * Keeps the entity tree and what follows from it: world position, turn and scale, the order of
 * siblings, and which entities are active. Each entity is owned by its parent's child list or, as
 * a root, by its scene, so moving one means moving its unique_ptr between lists. World values are
 * worked out up the parent chain and cached until a change marks them stale. Changes of active
 * state first set flags over the whole subtree and then call the world's hooks.
 */
#include "engine/core/Entity.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const {
    return owner_.parent_ != nullptr ? &owner_.parent_->transform_ : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(owner_.children_.size());
}

// An index out of range throws, as at() checks it.
Transform& Transform::GetChild(int index) const {
    return owner_.children_.at(index)->transform_;
}

Transform* Transform::Find(const std::string& name) const {
    for (auto& c : owner_.children_) {
        if (c->name() == name && !c->IsDestroying()) return &c->transform_;
    }
    return nullptr;
}

// Depth first, in sibling order: a child's whole subtree is searched before its next sibling. A
// child being destroyed is skipped along with everything below it.
Entity* Transform::FindInDescendants(const std::string& name) const {
    for (auto& c : owner_.children_) {
        if (c->IsDestroying()) continue;
        if (c->name() == name) return c.get();
        if (Entity* found = c->transform_.FindInDescendants(name)) return found;
    }
    return nullptr;
}

// Multiplies the local scales up the chain axis by axis, without regard to turns: 2 under a parent
// of 3 gives 6.
void Transform::WorkOutScale() const {
    Vec3 s = localScale_;
    for (Entity* p = owner_.parent_; p != nullptr; p = p->parent_) {
        const Vec3& ps = p->transform_.localScale_;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    scale_ = s;
    scaleKnown_ = true;
}

// Only z angles add up along the chain (30 under 45 gives 75); x and y are not inherited here.
void Transform::WorkOutTurn() const {
    float z = localEuler_.z;
    for (Entity* p = owner_.parent_; p != nullptr; p = p->parent_) z += p->transform_.localEuler_.z;
    turn_ = z;
    turnKnown_ = true;
}

// Goes through the whole subtree because every descendant's cached turn and scale include this
// transform's own.
void Transform::ForgetShapeBelow() {
    turnKnown_ = false;
    scaleKnown_ = false;
    for (auto& c : owner_.children_) c->transform_.ForgetShapeBelow();
}

// Shows turns about x and y as a flattening of the other axis, for this entity and each ancestor:
// a y angle of 60 halves the width, and 180 makes it negative, which mirrors it.
Vec3 Transform::drawnScale() const {
    Vec3 s = lossyScale();
    for (const Entity* e = &owner_; e != nullptr; e = e->parent_) {
        const Vec3& angles = e->transform_.localEuler_;
        if (angles.x != 0.0f) s.y *= std::cos(angles.x * math::kDeg2Rad);
        if (angles.y != 0.0f) s.x *= std::cos(angles.y * math::kDeg2Rad);
    }
    return s;
}

// Recurses upwards, since the parent's TransformPoint asks for the parent's own position. The
// result is stamped with the clock it was worked out at.
Vec3 Transform::WorkOutPosition() const {
    Transform* p = parent();
    position_ = p != nullptr ? p->TransformPoint(localPosition_) : localPosition_;
    positionAt_ = clock_;
    return position_;
}

bool Transform::UnchangedSince(std::uint64_t since) const {
    return ChainChangedAt() <= since;
}

// The latest change among this transform and its ancestors, kept for as long as clock_ stands
// still. With 5 here and 9 on the parent it is 9, so UnchangedSince(8) is false.
std::uint64_t Transform::ChainChangedAt() const {
    if (chainAt_ == clock_) return chainChangedAt_;
    std::uint64_t latest = changedAt_;
    if (const Entity* p = owner_.parent_) latest = std::max(latest, p->transform_.ChainChangedAt());
    chainChangedAt_ = latest;
    chainAt_ = clock_;
    return latest;
}

// Scale, then turn, then move: with scale 2, no turn and origin (5, 5), local (1, 0) becomes (7,
// 5). InverseTransformPoint undoes the steps in reverse, so the two must change together.
Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 s = lossyScale();
    const Vec2 rotated = math::Rotate({local.x * s.x, local.y * s.y}, eulerAngles().z);
    const Vec3 origin = position();
    return {origin.x + rotated.x, origin.y + rotated.y, origin.z + local.z * s.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 origin = position();
    const Vec3 s = lossyScale();
    const Vec2 d = math::Rotate({world.x - origin.x, world.y - origin.y}, -eulerAngles().z);
    // An axis scaled to zero has no inverse; it yields 0 rather than an infinity or NaN that would
    // end up in localPosition_.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(world.z - origin.z, s.z)};
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    localPosition_ = p != nullptr ? p->InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetEulerAngles(Vec3 world) {
    Transform* p = parent();
    localEuler_ = world;
    // Only z is made relative, matching WorkOutTurn: world 90 under a parent at 30 is stored as
    // 60.
    if (p != nullptr) localEuler_.z -= p->eulerAngles().z;
    TouchTurn();
}

namespace {
// The list that owns the entity. It needs a parent or a scene, because a root's scene is
// dereferenced unchecked; callers test for that first.
std::vector<std::unique_ptr<Entity>>& SiblingsOf(Entity& e) {
    if (e.parent() != nullptr) {
        return const_cast<std::vector<std::unique_ptr<Entity>>&>(e.parent()->children());
    }
    return const_cast<std::vector<std::unique_ptr<Entity>>&>(e.scene()->roots());
}
}  // namespace

int Transform::siblingIndex() const {
    if (owner_.parent_ == nullptr && owner_.scene_ == nullptr) return 0;
    auto& list = SiblingsOf(owner_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &owner_) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (owner_.parent_ == nullptr && owner_.scene_ == nullptr) return;
    auto& list = SiblingsOf(owner_);
    const int from = siblingIndex();
    // The index counts places after the move: sending A to 2 in A B C D first leaves B C D, then
    // gives B C A D.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    Entity::TouchTree();
    auto moving = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moving));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Entity* target = newParent != nullptr ? &newParent->owner_ : nullptr;
    if (target == owner_.parent_) return;
    for (Entity* p = target; p != nullptr; p = p->parent_) {
        if (p == &owner_) return;  // never under its own subtree
    }
    // Read before anything moves, because these values depend on the old parent chain.
    const Vec3 pos = position();
    const Vec3 euler = eulerAngles();
    const Vec3 scale = lossyScale();

    Scene* oldScene = owner_.scene_;
    std::unique_ptr<Entity> self;
    if (owner_.parent_ != nullptr || oldScene != nullptr) {
        auto& list = SiblingsOf(owner_);
        auto it =
            std::find_if(list.begin(), list.end(), [this](auto& e) { return e.get() == &owner_; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    }
    // Leaving here changes nothing, as parent_ and the lists are still as they were.
    if (!self) return;  // not placed anywhere yet: the loader places it
    Entity::TouchTree();

    // Without a new parent the entity becomes a root of the scene it was already in.
    Scene* newScene = target != nullptr ? target->scene_ : oldScene;
    Entity* oldParent = owner_.parent_;
    owner_.parent_ = target;
    if (target != nullptr) {
        target->children_.push_back(std::move(self));
    } else if (newScene != nullptr) {
        newScene->roots_.push_back(std::move(self));
    }
    if (newScene != oldScene) {
        // The whole subtree changes scene, walked with a stack of its own instead of recursion.
        std::vector<Entity*> stack{&owner_};
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            e->scene_ = newScene;
            for (auto& c : e->children_) stack.push_back(c.get());
        }
    }
    if (worldPositionStays) {
        // Both setters convert through the parent, so they must run after parent_ is switched.
        SetPosition(pos);
        SetEulerAngles(euler);
        const Vec3 parentScale =
            target != nullptr ? target->transform_.lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        // World scale 6 under a parent scaled 2 is stored as 3; an axis the parent scales to zero
        // gets 0.
        localScale_ = {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                       safeDiv(scale.z, parentScale.z)};
    }
    TouchScale();
    // parent_ already names the new parent, so the old one is told through the pointer saved
    // above.
    if (oldParent != nullptr) oldParent->transform_.ChildChanged(changedAt_);
    const bool parentActive = target != nullptr ? target->activeInHierarchy_
                                                : (newScene != nullptr && newScene->isLoaded());
    // Last, because the hooks it may run should see the finished move. A root counts as active
    // when its scene is loaded.
    owner_.RefreshActive(parentActive);
}

// ---------------------------------------------------------------- Entity

Entity::Entity(std::string name) : transform_(*this), name_(std::move(name)) {}

Entity::~Entity() {
    // A tree freed outside the world's destruction pass (one whose load failed half way) takes
    // its behaviours out of the world's lists, so nothing in the world points at them.
    if (!World::Exists()) return;
    for (auto& b : behaviours_) {
        if (b->registered_ || b->queuedForStart_) World::Get().ForgetBehaviour(*b);
    }
}

bool Entity::IsGoing(const Behaviour& b) {
    return b.IsDestroying();
}

Entity* Entity::root() {
    Entity* e = this;
    while (e->parent_ != nullptr) e = e->parent_;
    return e;
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool parentActive = parent_ != nullptr ? parent_->activeInHierarchy_
                                                 : (scene_ != nullptr && scene_->isLoaded());
    RefreshActive(parentActive);
}

void Entity::CollectActiveChange(bool parentActive, std::vector<Entity*>& changed) {
    const bool now = parentActive && activeSelf_;
    // An entity whose state stays the same ends the descent: those below depend on it and are
    // already right. One switched off by itself therefore stays off when its parent comes on.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    TouchTree();
    // Added before its children, so activation reaches parents first.
    changed.push_back(this);
    for (auto& c : children_) c->CollectActiveChange(now, changed);
}

void Entity::DeliverActiveChange(const std::vector<Entity*>& changed, bool active) {
    if (!World::Exists()) return;
    World& world = World::Get();
    for (Entity* e : changed) {
        if (active) {
            // A hook earlier in the list may have switched this one off again.
            for (std::size_t i = 0; i < e->behaviours_.size() && e->activeInHierarchy_; ++i) {
                world.OnBehaviourActivated(*e->behaviours_[i]);
            }
        } else if (!e->activeInHierarchy_) {
            // Reached only if the entity is still off; one that an earlier hook switched on again
            // is passed over.
            world.OnEntityDeactivated(*e);
            // By index with the size read anew, since a hook may attach a behaviour and reallocate
            // the list.
            for (std::size_t i = 0; i < e->behaviours_.size(); ++i)
                world.OnBehaviourDeactivated(*e->behaviours_[i]);
        }
    }
}

void Entity::RefreshActive(bool parentActive) {
    // Flags first for the whole subtree, hooks after: a creation step that looks for other
    // objects finds every entity that this change activates.
    std::vector<Entity*> changed;
    CollectActiveChange(parentActive, changed);
    // When the list is not empty this entity is its first entry, and the others took the same
    // state, so its flag serves for all of them.
    if (!changed.empty()) DeliverActiveChange(changed, activeInHierarchy_);
}

Behaviour* Entity::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour* raw = behaviour.get();
    // Set before the world is told, as hooks reach their entity through this pointer.
    raw->entity_ = this;
    behaviours_.push_back(std::move(behaviour));
    ++behavioursVersion_;
    TouchTree();
    if (World::Exists()) {
        World::Get().OnBehaviourAttached(*raw);
        // On an inactive entity this step waits until RefreshActive switches the entity on.
        if (activeInHierarchy_) World::Get().OnBehaviourActivated(*raw);
    }
    // The entity keeps ownership; the caller gets a plain pointer.
    return raw;
}

}  // namespace engine

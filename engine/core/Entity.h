// Entities: a name, a tag, an active flag, a transform, ordered children and behaviours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SlabPool.h"
#include "engine/core/TypeTest.h"

namespace engine {

class Behaviour;
class Entity;
class Scene;

// Local position, Euler rotation in degrees (z turns in the 2D plane) and scale, with world
// getters and setters through the parent chain.
class Transform {
  public:
    explicit Transform(Entity& owner) : owner_(owner) {}

    Entity& entity() const { return owner_; }
    Transform* parent() const;
    int childCount() const;
    Transform& GetChild(int index) const;
    // The first direct child of that name, or none.
    Transform* Find(const std::string& name) const;
    // The first entity of that name below this one, at any depth (depth first), or none.
    Entity* FindInDescendants(const std::string& name) const;

    const Vec3& localPosition() const { return localPosition_; }
    const Vec3& localEulerAngles() const { return localEuler_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalEulerAngles(Vec3 e) {
        localEuler_ = e;
        TouchTurn();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        TouchScale();
    }

    // Change stamps from one counter shared by every transform: when this transform's local
    // values or parent last changed, and when its scale or parent last changed. A transform
    // whose stamp is not above an earlier Now() has not changed since.
    std::uint64_t changedAt() const { return changedAt_; }
    std::uint64_t scaleChangedAt() const { return scaleChangedAt_; }
    static std::uint64_t Now() { return clock_; }
    // The latest change stamp of a direct child's local values or parent (one taken away
    // counts too), so that a watcher of a parent's children need not read each of them.
    std::uint64_t childChangedAt() const { return childChangedAt_; }
    // Whether neither this transform nor any above it changed after the stamp SINCE.
    bool UnchangedSince(std::uint64_t since) const;

    // For the physics module's groups of colliders at rest: a group holds the transforms on the
    // way up from the entity that watches it (up to a few), and watches that entity's children.
    // A change to a transform held, or to a child of one watched, is counted (heldChanges): a
    // step that follows none need not look at the groups.
    void Hold() {
        if (holders_ != kHeldForGood) ++holders_;
    }
    void LetGo() {
        if (holders_ != kHeldForGood && holders_ != 0) --holders_;
    }
    void WatchChildren(bool on) { childrenWatched_ = on; }
    static std::uint64_t heldChanges() { return heldChanges_; }

    // Read in place while nothing above has changed: a parent's world position is asked of for
    // each of its children.
    Vec3 position() const {
        if (positionAt_ != 0 && UnchangedSince(positionAt_)) return position_;
        return WorkOutPosition();
    }
    void SetPosition(Vec3 world);
    // World Euler angles; only z composes through parents in this 2D engine.
    Vec3 eulerAngles() const {
        if (!turnKnown_) WorkOutTurn();
        return {localEuler_.x, localEuler_.y, turn_};
    }
    void SetEulerAngles(Vec3 world);
    Vec3 lossyScale() const {
        if (!scaleKnown_) WorkOutScale();
        return scale_;
    }
    // The scale a drawing uses: the lossy scale with turns about x and y (through the parent
    // chain) projected onto the plane, the height shrinking with the cosine of the x angle
    // and the width with that of the y angle, so a flip about either axis shows.
    Vec3 drawnScale() const;

    // Moves by a world-space offset.
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    void SetParent(Transform* parent, bool worldPositionStays = true);
    void SetSiblingIndex(int index);
    int siblingIndex() const;

  private:
    // The loader and the world place new trees under their parents directly.
    friend class SceneLoader;
    friend class World;
    inline void Touch();
    // A child changed, or left, at the stamp AT.
    inline void ChildChanged(std::uint64_t at);
    void TouchTurn() {
        Touch();
        ForgetShapeBelow();
    }
    void TouchScale() {
        TouchTurn();
        scaleChangedAt_ = changedAt_;
    }
    // The world z turn and scale of this transform as last worked out through the parent
    // chain. Moving a transform changes neither below it, so they stand until a turn, a
    // scale or a parent changes on the way up: such a change forgets them in its subtree.
    void WorkOutTurn() const;
    void WorkOutScale() const;
    void ForgetShapeBelow();
    // What a physics step reads of a transform that its parent carries along comes first, in
    // the first 96 bytes: a long strip of such transforms is read every step.
    mutable bool turnKnown_ = false;
    mutable bool scaleKnown_ = false;
    // How many resting groups hold this transform (from kHeldForGood on it is no longer
    // counted, and stays held), and whether one watches its children: in the bytes the flags
    // above leave free. A group that cannot tell whether a transform it held is still there
    // leaves it counted: a change to it then only costs a look at the groups.
    static constexpr std::uint8_t kHeldForGood = 255;
    std::uint8_t holders_ = 0;
    bool childrenWatched_ = false;
    mutable float turn_ = 0.0f;
    mutable Vec3 scale_;
    Vec3 localPosition_;
    Entity& owner_;
    static inline std::uint64_t clock_ = 0;
    static inline std::uint64_t heldChanges_ = 0;
    std::uint64_t changedAt_ = ++clock_;
    std::uint64_t scaleChangedAt_ = changedAt_;
    // The world position as last worked out, and the clock then: it stands while nothing
    // on the way up has changed since (the same sums would give the same answer).
    mutable Vec3 position_;
    mutable std::uint64_t positionAt_ = 0;
    // The latest change stamp on the way up (this transform and every parent), and the clock
    // it was worked out at: it stands while the clock has not moved, since every change and
    // every new parent moves it. Transforms sharing parents then share the walk up.
    std::uint64_t ChainChangedAt() const;
    Vec3 WorkOutPosition() const;
    mutable std::uint64_t chainChangedAt_ = 0;
    mutable std::uint64_t chainAt_ = 0;
    std::uint64_t childChangedAt_ = 0;
    Vec3 localEuler_;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
};

class Entity final : public Object, public Pooled {
  public:
    explicit Entity(std::string name);
    ~Entity() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs the creation step of behaviours that never had it, then enable;
    // deactivating runs disable and stops the routines of every behaviour below.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Entity* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T* AddBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        Attach(std::move(b));
        return raw;
    }
    // Adds an already built behaviour (the loader's path); runs its creation step when active.
    Behaviour* Attach(std::unique_ptr<Behaviour> behaviour);

    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    // Moves on whenever a behaviour joins or leaves: a search by type kept from an earlier
    // version may be stale, one from this version only if what it found is going since.
    std::uint64_t behavioursVersion() const { return behavioursVersion_; }

    template <class T>
    T* GetBehaviour() const {
        for (auto& b : behaviours_) {
            if (auto* t = As<T>(b.get()); t != nullptr && !IsGoing(*b)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto& b : behaviours_) {
            if (auto* t = As<T>(b.get()); t != nullptr && !IsGoing(*b)) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* GetBehaviourInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetBehaviour<T>()) return t;
        for (auto& c : children_) {
            if (auto* t = c->GetBehaviourInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetBehavioursInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& b : behaviours_) {
            if (auto* t = As<T>(b.get()); t != nullptr && !IsGoing(*b)) out.push_back(t);
        }
        for (auto& c : children_) c->GetBehavioursInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetBehaviourInParent() const {
        for (const Entity* e = this; e != nullptr; e = e->parent_) {
            if (auto* t = e->GetBehaviour<T>()) return t;
        }
        return nullptr;
    }
    Entity* root();

    // Moves on whenever any entity joins, leaves or moves among its siblings, turns active or
    // inactive, or gains or loses a behaviour, and whenever a behaviour is switched on or off
    // or marked for destruction: a list built by walking the trees stands while it is still.
    static std::uint64_t treeVersion() { return treeVersion_; }
    static void TouchTree() { ++treeVersion_; }

  private:
    friend class Transform;
    friend class World;
    friend class SceneLoader;
    static bool IsGoing(const Behaviour& b);
    void RefreshActive(bool parentActive);
    void CollectActiveChange(bool parentActive, std::vector<Entity*>& changed);
    static void DeliverActiveChange(const std::vector<Entity*>& changed, bool active);

    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once the entity is placed in a loaded scene
    Scene* scene_ = nullptr;
    std::uint64_t behavioursVersion_ = 0;
    // The parent and what a physics step reads of the transform share two cache lines (64
    // bytes in, the pool's blocks starting on a line): see Transform.
    Entity* parent_ = nullptr;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Entity>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    inline static std::uint64_t treeVersion_ = 0;
};

inline void Transform::ChildChanged(std::uint64_t at) {
    childChangedAt_ = at;
    if (childrenWatched_) ++heldChanges_;
}

inline void Transform::Touch() {
    changedAt_ = ++clock_;
    if (Entity* parent = owner_.parent_) parent->transform_.ChildChanged(changedAt_);
    if (holders_ != 0) ++heldChanges_;
}

}  // namespace engine

// Runs the tweens in the frame's tween phase.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine {

using TweenValues = std::array<float, 4>;

// One tween's settings and progress.
struct TweenData {
    std::uint64_t id = 0;
    bool hasTarget = false;
    Handle<Object> target;
    // The target as a behaviour (none when it is an entity), found once when it is named, so
    // that asking whether an entity's tweens include this one costs no cast per tween.
    const Behaviour* targetBehaviour = nullptr;
    // The target's address, compared before the handle is asked whether it still lives: most
    // tweens are not the ones a destroyed object's hooks look for.
    const Object* targetObject = nullptr;
    void SetTarget(const Object& object);

    int components = 0;  // 0: a delayed call, which only waits and completes
    // A tween of an entity's transform reads and writes it through two plain functions, held
    // here with the entity: most tweens are these, and they then need no callable.
    struct TransformAccess {
        Handle<Entity> entity;
        Vec3 (*get)(const Transform&) = nullptr;  // none: the callables below are used
        void (*set)(Transform&, Vec3) = nullptr;
        int axis = -1;  // 0 or 1: only that axis of the vector is tweened; -1: all three
    } transform;
    std::function<TweenValues()> get;
    std::function<void(const TweenValues&)> set;
    TweenValues to{};
    bool shortestAngles = false;  // rotation in the fast mode

    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    std::function<void()> onComplete;

    // Progress.
    bool started = false;
    bool dead = false;
    double elapsed = 0.0;
    float waited = 0.0f;
    TweenValues from{};
    TweenValues change{};
};

class TweenModule final : public WorldModule {
  public:
    // Installs the module (once: a second call answers the first).
    static TweenModule& Install(World& world);

    // A cleared tween to fill in and Add: one a purge set aside, or else a new one.
    std::unique_ptr<TweenData> NewTween();
    TweenHandle Add(std::unique_ptr<TweenData> tween);
    TweenData* Get(std::uint64_t id);
    void Kill(std::uint64_t id, bool complete);
    int KillTarget(const Object& target, bool complete);
    void KillAll(bool complete);
    bool IsTweening(const Object& target) const;
    int activeCount() const;

    void Tweens() override;
    void OnEntityDestroyed(Entity& entity) override;
    void OnBehaviourDestroyed(Behaviour& behaviour) override;

  private:
    void Advance(TweenData& t, float dt);
    void Start(TweenData& t);
    TweenValues ValueAt(const TweenData& t, int cycle, float progress) const;
    TweenValues EndValue(const TweenData& t) const;
    void Finish(TweenData& t, bool complete);
    bool TargetGone(const TweenData& t) const;
    bool Targets(const TweenData& t, const Object& target) const;
    // Marks T dead (it is dropped at the end of the next tween phase).
    void Bury(TweenData& t);
    void Purge();

    // In the order they were added, so in rising id: Get finds one by a binary search.
    std::vector<std::unique_ptr<TweenData>> tweens_;
    // Purged tweens, cleared, for NewTween to hand out again: tweens come and go every few
    // frames, and each would otherwise cost an allocation.
    std::vector<std::unique_ptr<TweenData>> spare_;
    std::uint64_t nextId_ = 1;
    bool anyDead_ = false;  // some tween died since the last purge
};

}  // namespace engine

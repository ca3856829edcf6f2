/*
 * Owns the tweens of a world and advances them once per tween phase. Tweens passes the scaled or
 * real delta to Advance, which waits out the delay, calls Start to read the start value, then
 * writes the value for the moment or calls Finish. Ending a tween only marks it dead; Purge
 * removes the dead after the loop, so callbacks may start or kill tweens while it runs. Removed
 * tweens are reset and pooled for NewTween. The list stays in rising id order, which Get's binary
 * search needs.
 */
#include "engine/tween/TweenModule.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeTest.h"

namespace engine {
namespace {

// How many purged tweens are kept for reuse.
constexpr std::size_t kMaxSpare = 64;

// The remainder keeps the sign of the difference and stays under a full turn, so one correction is
// enough: 10 to 350 gives 340, then -20. Exactly 180 either way is left alone.
float ShortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The tween's value now, read from its target.
TweenValues Read(const TweenData& t) {
    const TweenData::TransformAccess& a = t.transform;
    // No transform getter means the tween was built with callables.
    if (a.get == nullptr) return t.get();
    const Vec3 v = a.get(a.entity->transform());
    if (a.axis < 0) return TweenValues{v.x, v.y, v.z, 0.0f};
    return TweenValues{a.axis == 0 ? v.x : v.y, 0, 0, 0};
}

void Write(TweenData& t, const TweenValues& v) {
    const TweenData::TransformAccess& a = t.transform;
    if (a.get == nullptr) {
        t.set(v);
        return;
    }
    Transform& tr = a.entity->transform();
    if (a.axis < 0) {
        a.set(tr, {v[0], v[1], v[2]});
        return;
    }
    // Takes the vector as it is now and replaces one axis, so movement on the other axes by other
    // code is kept.
    Vec3 p = a.get(tr);
    (a.axis == 0 ? p.x : p.y) = v[0];
    a.set(tr, p);
}

}  // namespace

TweenModule& TweenModule::Install(World& world) {
    // A world holds one tween module, so repeated calls keep the running tweens.
    if (auto* existing = world.GetModule<TweenModule>()) return *existing;
    return *world.AddModule(std::make_unique<TweenModule>());
}

void TweenData::SetTarget(const Object& object) {
    hasTarget = true;
    target.Reset(const_cast<Object*>(&object));
    // Kept for comparing addresses only. The behaviour pointer below is followed only after the
    // handle has shown that the target still lives.
    targetObject = &object;
    targetBehaviour = As<const Behaviour>(&object);
}

std::unique_ptr<TweenData> TweenModule::NewTween() {
    if (spare_.empty()) return std::make_unique<TweenData>();
    std::unique_ptr<TweenData> t = std::move(spare_.back());
    spare_.pop_back();
    return t;
}

TweenHandle TweenModule::Add(std::unique_ptr<TweenData> tween) {
    // Numbered at the moment of appending, which keeps the list sorted by id.
    tween->id = nextId_++;
    const TweenHandle handle(tween->id);
    tweens_.push_back(std::move(tween));
    return handle;
}

TweenData* TweenModule::Get(std::uint64_t id) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const auto& t, std::uint64_t key) { return t->id < key; });
    if (it == tweens_.end() || (*it)->id != id) return nullptr;
    TweenData* t = it->get();
    // A dead tween stays in the list until the purge, so it is hidden here, as is one whose target
    // has gone.
    if (t->dead || TargetGone(*t)) return nullptr;
    return t;
}

void TweenModule::Kill(std::uint64_t id, bool complete) {
    if (TweenData* t = Get(id)) Finish(*t, complete);
}

int TweenModule::KillTarget(const Object& target, bool complete) {
    // Gather first: completions may start or kill tweens.
    std::vector<std::uint64_t> ids;
    for (auto& t : tweens_) {
        if (!t->dead && Targets(*t, target)) ids.push_back(t->id);
    }
    // Each id is looked up again, so a tween that an earlier completion ended is skipped, though
    // it still counts in the result.
    for (auto id : ids) Kill(id, complete);
    return static_cast<int>(ids.size());
}

void TweenModule::KillAll(bool complete) {
    std::vector<std::uint64_t> ids;
    for (auto& t : tweens_) {
        if (!t->dead) ids.push_back(t->id);
    }
    // Tweens started by these completions are not among the gathered ids and live on.
    for (auto id : ids) Kill(id, complete);
}

bool TweenModule::IsTweening(const Object& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return !t->dead && !TargetGone(*t) && Targets(*t, target);
    });
}

int TweenModule::activeCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [this](const auto& t) {
        return !t->dead && !TargetGone(*t);
    }));
}

void TweenModule::Tweens() {
    const World& world = World::Get();
    // Tweens made while this runs (by completions) start next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The reference survives a callback that adds tweens: the vector may move its pointers,
        // but the data they own stays put.
        TweenData& t = *tweens_[i];
        if (t.dead) continue;
        if (TargetGone(t)) {
            Bury(t);  // quietly
            continue;
        }
        Advance(t, t.realTime ? world.unscaledDeltaTime() : world.deltaTime());
    }
    if (anyDead_) Purge();
}

void TweenModule::OnEntityDestroyed(Entity& entity) {
    for (auto& t : tweens_) {
        // Includes tweens on the entity's behaviours. They are buried, not finished, so nothing is
        // written and no callback runs.
        if (Targets(*t, entity)) Bury(*t);
    }
}

void TweenModule::OnBehaviourDestroyed(Behaviour& behaviour) {
    for (auto& t : tweens_) {
        // An address can be used again by a later object, so a match counts only while the handle
        // still finds its target.
        if (t->targetObject == &behaviour && t->target.get() != nullptr) Bury(*t);
    }
}

void TweenModule::Bury(TweenData& t) {
    t.dead = true;
    anyDead_ = true;
}

void TweenModule::Advance(TweenData& t, float dt) {
    // A frozen clock stops everything here, even a tween of zero duration. The negated test also
    // turns away NaN.
    if (!(dt > 0.0f)) return;
    if (t.waited < t.delay) {
        t.waited += dt;
        if (t.waited < t.delay) return;
        // Time beyond the delay goes into the tween: with a delay of 0.5, 0.4 waited and a step of
        // 0.2, about 0.1 is passed on.
        dt = t.waited - t.delay;
    }
    if (!t.started) Start(t);
    t.elapsed += dt;
    const double total = t.loops < 0 ? -1.0 : static_cast<double>(t.duration) * t.loops;
    // The duration test comes first in effect: it prevents a division by zero below and ends such
    // a tween even if it loops forever.
    if (t.duration <= 0.0f || (total >= 0.0 && t.elapsed >= total)) {
        Finish(t, true);
        return;
    }
    // elapsed and duration are positive here, so truncating is flooring.
    const int cycle = static_cast<int>(t.elapsed / t.duration);
    // The fraction of the current loop: 1.25 elapsed at a duration of 0.5 is cycle 2, progress
    // 0.5.
    const float progress =
        static_cast<float>((t.elapsed - static_cast<double>(cycle) * t.duration) / t.duration);
    if (t.components > 0) Write(t, ValueAt(t, cycle, progress));
}

void TweenModule::Start(TweenData& t) {
    t.started = true;
    if (t.components == 0) return;
    t.from = Read(t);
    for (int i = 0; i < t.components; ++i) {
        // The change is fixed at the start and every later value is from + change * k, so rounding
        // does not build up from frame to frame.
        t.change[i] = t.shortestAngles ? ShortestTurn(t.from[i], t.to[i]) : t.to[i] - t.from[i];
    }
}

TweenValues TweenModule::ValueAt(const TweenData& t, int cycle, float progress) const {
    float k = 0.0f;
    switch (t.loopType) {
        case LoopType::Restart:
            k = Evaluate(t.ease, progress);
            break;
        case LoopType::Yoyo:
            // Odd cycles run the same eased curve backwards, so the way back retraces the way out.
            k = Evaluate(t.ease, cycle % 2 == 0 ? progress : 1.0f - progress);
            break;
        case LoopType::Incremental:
            // Whole cycles add whole changes: from 0 with change 2, halfway through cycle 1 on a
            // linear ease, k is 1.5 and the value 3.
            k = static_cast<float>(cycle) + Evaluate(t.ease, progress);
            break;
    }
    TweenValues v = t.from;
    for (int i = 0; i < t.components; ++i) v[i] = t.from[i] + t.change[i] * k;
    return v;
}

TweenValues TweenModule::EndValue(const TweenData& t) const {
    const int loops = t.loops < 0 ? 1 : std::max(t.loops, 1);
    float k = 1.0f;
    // An even number of yoyo loops ends back at the start value. An endless tween, completed by
    // hand, is treated as one loop and ends at its target value.
    if (t.loopType == LoopType::Yoyo) k = loops % 2 == 1 ? 1.0f : 0.0f;
    if (t.loopType == LoopType::Incremental) k = static_cast<float>(loops);
    TweenValues v = t.from;
    for (int i = 0; i < t.components; ++i) v[i] = t.from[i] + t.change[i] * k;
    return v;
}

void TweenModule::Finish(TweenData& t, bool complete) {
    if (t.dead) return;
    // Marked dead before anything is written or called, so a setter or callback that kills this
    // same tween finds it already ended.
    Bury(t);
    if (!complete) return;
    if (t.components > 0) {
        // A tween completed before its first advance has no start value or change yet, and
        // EndValue needs both.
        if (!t.started) Start(t);
        Write(t, EndValue(t));
    }
    if (t.onComplete) {
        // Moved into a local, so the captures are released soon after the call instead of at the
        // purge. The end value is already written when the callback runs.
        auto callback = std::move(t.onComplete);
        callback();
    }
}

bool TweenModule::TargetGone(const TweenData& t) const {
    if (!t.hasTarget) return false;
    const Object* o = t.target.get();
    // An object in the middle of being destroyed already counts as gone.
    return o == nullptr || o->IsDestroying();
}

bool TweenModule::Targets(const TweenData& t, const Object& target) const {
    if (!t.hasTarget) return false;
    // Neither the object itself nor a behaviour, which could be one of an entity's.
    if (t.targetObject != &target && t.targetBehaviour == nullptr) return false;
    const Object* o = t.target.get();
    if (o == &target) return true;
    // A tween on a behaviour also answers to its entity, but one on the entity does not answer to
    // its behaviours.
    return o != nullptr && t.targetBehaviour != nullptr && &t.targetBehaviour->entity() == &target;
}

void TweenModule::Purge() {
    // Lowered first: if releasing captures below kills another tween, the flag is raised again and
    // the next phase purges it.
    anyDead_ = false;
    // Entries before this index were cleared by earlier purges; only the newcomers need it.
    const std::size_t firstSpare = spare_.size();
    std::size_t kept = 0;
    for (auto& t : tweens_) {
        if (t->dead) {
            spare_.push_back(std::move(t));
        } else {
            // Survivors slide down in their old order, which keeps the ids sorted. Before the
            // first dead tween each one moves onto itself, which unique_ptr allows.
            tweens_[kept++] = std::move(t);
        }
    }
    tweens_.resize(kept);
    // Cleared once the list is whole again: what a tween held (its callables' captures) goes
    // now, as it would with the tween, and may reach back into this module. The pool keeps a
    // few dozen at most.
    for (std::size_t i = firstSpare; i < spare_.size(); ++i) {
        // Ended and begun again in place: what an assignment from a fresh one would give,
        // without making the fresh one first.
        TweenData* t = spare_[i].get();
        std::destroy_at(t);
        std::construct_at(t);
    }
    if (spare_.size() > kMaxSpare) spare_.resize(kMaxSpare);
}

}  // namespace engine

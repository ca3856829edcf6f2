/*
 * Builds tweens and steers them through handles, while TweenModule owns and advances them. A
 * builder calls Make for a draft, fills in the component count, the accessors and the end value,
 * then passes it to Add, which gives it to the module and returns a handle. A handle holds just an
 * id and looks up the module and the tween at each use, so a stale one does nothing. The default
 * ease is run state and is copied into a tween when it is made.
 */
#include "engine/tween/Tween.h"

#include <memory>
#include <utility>

#include "engine/tween/TweenModule.h"

namespace engine {
namespace {

// The ease of new tweens: run state of the world.
struct TweenDefaults {
    Ease ease = Ease::OutQuad;
};

// A tween being made: its settings, and the module it will run in (none without a world, and
// then it is dropped).
struct Draft {
    TweenModule* module = nullptr;
    std::unique_ptr<TweenData> data;
    TweenData* operator->() const { return data.get(); }
};

// The one place a tween module is installed on demand: a tween started in a world without one
// (a test's) brings it in. Everything else only looks it up.
Draft Make(const Object* target, float duration) {
    Draft t;
    if (World::Exists()) t.module = &TweenModule::Install(World::Get());
    // A draft without a module still gets its data, so the builders can fill it in without
    // checking for a world.
    t.data = t.module != nullptr ? t.module->NewTween() : std::make_unique<TweenData>();
    // With no target the tween counts as untargeted: no object's destruction ends it.
    if (target != nullptr) t->SetTarget(*target);
    t->duration = duration;
    // Copied now, so a later SetDefaultEase leaves this tween as it is.
    t->ease = RunState<TweenDefaults>().ease;
    return t;
}

TweenHandle Add(Draft t) {
    // The empty handle has id 0, and the module numbers tweens from 1, so it never matches one.
    if (t.module == nullptr) return TweenHandle();
    return t.module->Add(std::move(t.data));
}

// A Vec3 property of an entity's transform.
TweenHandle Vector(Entity& entity, Vec3 to, float duration, Vec3 (*get)(const Transform&),
                   void (*set)(Transform&, Vec3), bool angles = false) {
    auto t = Make(&entity, duration);
    t->components = 3;
    // The axis is left at its default of -1, which makes the module read and write the whole
    // vector.
    t->transform = {Handle<Entity>(entity), get, set};
    t->to = {to.x, to.y, to.z, 0.0f};
    t->shortestAngles = angles;
    return Add(std::move(t));
}

// One axis of a position: the other axes stay free for other code to move.
TweenHandle Axis(Entity& entity, int axis, float to, float duration, bool local) {
    auto t = Make(&entity, duration);
    t->components = 1;
    if (local) {
        // The lambdas capture nothing, so they convert to the plain function pointers that
        // TransformAccess holds. Both deal in the whole vector; the axis index tells the module
        // which part to replace.
        t->transform = {Handle<Entity>(entity),
                        [](const Transform& tr) { return tr.localPosition(); },
                        [](Transform& tr, Vec3 p) { tr.SetLocalPosition(p); }, axis};
    } else {
        t->transform = {Handle<Entity>(entity), [](const Transform& tr) { return tr.position(); },
                        [](Transform& tr, Vec3 p) { tr.SetPosition(p); }, axis};
    }
    // A single value goes in slot 0 whichever axis it drives; the axis index alone decides where
    // it lands.
    t->to = {to, 0, 0, 0};
    return Add(std::move(t));
}

}  // namespace

// --- the handle ---

bool TweenHandle::IsActive() const {
    TweenModule* m = FindModule<TweenModule>();
    return m != nullptr && m->Get(id_) != nullptr;
}

void TweenHandle::Kill(bool complete) {
    if (TweenModule* m = FindModule<TweenModule>()) m->Kill(id_, complete);
}

namespace {
// The shared path of the chained setters: FN runs only if the tween is still alive, and the handle
// comes back either way, so a chain on a finished or dropped tween is harmless.
template <class Fn>
TweenHandle& Change(TweenHandle& h, Fn fn) {
    if (TweenModule* m = FindModule<TweenModule>()) {
        if (TweenData* t = m->Get(h.id())) fn(*t);
    }
    return h;
}
}  // namespace

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    // Replaces an earlier callback rather than adding to it.
    return Change(*this, [&](TweenData& t) { t.onComplete = std::move(callback); });
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
    return Change(*this, [&](TweenData& t) { t.ease = ease; });
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    return Change(*this, [&](TweenData& t) {
        // Any negative count means forever and 0 plays once: -5 becomes -1, 0 becomes 1 and 3
        // stays 3.
        t.loops = loops < 0 ? -1 : std::max(loops, 1);
        t.loopType = type;
    });
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    // The module compares the delay with the time already waited on each advance, even after the
    // start, so raising it on a running tween pauses that tween until the wait has caught up.
    return Change(*this, [&](TweenData& t) { t.delay = seconds; });
}
TweenHandle& TweenHandle::SetUpdate(bool useRealTime) {
    // Read afresh in each tween phase, so a running tween changes clocks from its next advance and
    // keeps its progress.
    return Change(*this, [&](TweenData& t) { t.realTime = useRealTime; });
}
TweenHandle& TweenHandle::SetTarget(const Object& target) {
    // Changes whose life the tween follows and which Kill calls find it, but not what it writes:
    // the accessors stay as the builder set them.
    return Change(*this, [&](TweenData& t) { t.SetTarget(target); });
}

// --- the builders ---

TweenHandle Tween::Move(Entity& entity, Vec3 to, float duration) {
    return Vector(
        entity, to, duration, [](const Transform& t) { return t.position(); },
        [](Transform& t, Vec3 v) { t.SetPosition(v); });
}

TweenHandle Tween::LocalMove(Entity& entity, Vec3 to, float duration) {
    return Vector(
        entity, to, duration, [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, Vec3 v) { t.SetLocalPosition(v); });
}

TweenHandle Tween::MoveX(Entity& entity, float to, float duration) {
    return Axis(entity, 0, to, duration, false);
}
TweenHandle Tween::MoveY(Entity& entity, float to, float duration) {
    return Axis(entity, 1, to, duration, false);
}
TweenHandle Tween::LocalMoveX(Entity& entity, float to, float duration) {
    return Axis(entity, 0, to, duration, true);
}
TweenHandle Tween::LocalMoveY(Entity& entity, float to, float duration) {
    return Axis(entity, 1, to, duration, true);
}

TweenHandle Tween::Rotate(Entity& entity, Vec3 toEuler, float duration, RotateMode mode) {
    // The fast mode turns each angle the short way: from 350 to 10 it adds 20, where FastBeyond360
    // would subtract 340.
    return Vector(
        entity, toEuler, duration, [](const Transform& t) { return t.eulerAngles(); },
        [](Transform& t, Vec3 v) { t.SetEulerAngles(v); }, mode == RotateMode::Fast);
}

TweenHandle Tween::LocalRotate(Entity& entity, Vec3 toEuler, float duration, RotateMode mode) {
    return Vector(
        entity, toEuler, duration, [](const Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, Vec3 v) { t.SetLocalEulerAngles(v); }, mode == RotateMode::Fast);
}

TweenHandle Tween::Scale(Entity& entity, Vec3 to, float duration) {
    return Vector(
        entity, to, duration, [](const Transform& t) { return t.localScale(); },
        [](Transform& t, Vec3 v) { t.SetLocalScale(v); });
}

TweenHandle Tween::Scale(Entity& entity, float to, float duration) {
    return Scale(entity, Vec3{to, to, to}, duration);
}

TweenHandle Tween::Float(const Object& target, std::function<float()> get,
                         std::function<void(float)> set, float to, float duration) {
    auto t = Make(&target, duration);
    t->components = 1;
    // The getter is called once, when the tween starts; later values are worked out from that
    // reading, so changes made to the property meanwhile are overwritten.
    t->get = [get = std::move(get)] { return TweenValues{get(), 0, 0, 0}; };
    t->set = [set = std::move(set)](const TweenValues& v) { set(v[0]); };
    t->to = {to, 0, 0, 0};
    return Add(std::move(t));
}

TweenHandle Tween::Colour(const Object& target, std::function<Color()> get,
                          std::function<void(Color)> set, Color to, float duration) {
    auto t = Make(&target, duration);
    t->components = 4;
    t->get = [get = std::move(get)] {
        const Color c = get();
        return TweenValues{c.r, c.g, c.b, c.a};
    };
    t->set = [set = std::move(set)](const TweenValues& v) { set(Color{v[0], v[1], v[2], v[3]}); };
    t->to = {to.r, to.g, to.b, to.a};
    return Add(std::move(t));
}

TweenHandle Tween::Fade(const Object& target, std::function<Color()> get,
                        std::function<void(Color)> set, float toAlpha, float duration) {
    auto t = Make(&target, duration);
    t->components = 1;
    // Copied, not moved, because the setter below needs the getter too.
    t->get = [get] { return TweenValues{get().a, 0, 0, 0}; };
    t->set = [get, set = std::move(set)](const TweenValues& v) {
        // Reads the colour again at every write, so changes other code makes to red, green and
        // blue during the fade survive.
        Color c = get();
        c.a = v[0];
        set(c);
    };
    t->to = {toAlpha, 0, 0, 0};
    return Add(std::move(t));
}

TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> set) {
    auto t = Make(nullptr, duration);
    t->components = 1;
    // The start value is wrapped as a getter, so the module starts this tween like one that reads
    // a property.
    t->get = [from] { return TweenValues{from, 0, 0, 0}; };
    t->set = [set = std::move(set)](const TweenValues& v) { set(v[0]); };
    t->to = {to, 0, 0, 0};
    return Add(std::move(t));
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> call, bool realTime) {
    auto t = Make(nullptr, seconds);
    // With no components the module neither reads nor writes a value, so no accessors are set. The
    // wait is the duration, not the delay, and running out of it triggers the callback.
    t->components = 0;
    t->onComplete = std::move(call);
    t->realTime = realTime;
    t->ease = Ease::Linear;
    return Add(std::move(t));
}

int Tween::Kill(const Object& target, bool complete) {
    TweenModule* m = FindModule<TweenModule>();
    // Looks the module up without installing it: where none exists there is nothing to kill and
    // the count is 0.
    return m != nullptr ? m->KillTarget(target, complete) : 0;
}

void Tween::KillAll(bool complete) {
    if (TweenModule* m = FindModule<TweenModule>()) m->KillAll(complete);
}

bool Tween::IsTweening(const Object& target) {
    TweenModule* m = FindModule<TweenModule>();
    return m != nullptr && m->IsTweening(target);
}

void Tween::SetDefaultEase(Ease ease) {
    RunState<TweenDefaults>().ease = ease;
}
Ease Tween::DefaultEase() {
    return RunState<TweenDefaults>().ease;
}

}  // namespace engine

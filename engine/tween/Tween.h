// Tweens: a value driven from where it is to an end over a duration, eased, maybe looped.
//
//   engine::Tween::Move(entity, {0, 2, 0}, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
//   engine::Tween::Fade(renderer, [r] { return r->color(); }, [r](Color c) { r->SetColor(c); }, 0,
//   0.3f)
//       .OnComplete([this] { Hide(); });
//   engine::Tween::DelayedCall(1.0f, [this] { ShowDialog(); });  // real time by default
//
// Every tween names a target (an entity or a behaviour); when the target is destroyed the
// tween dies quietly: no more writes, no completion callback. Tweens advance in the frame's
// tween phase by the scaled delta time (frozen at time scale 0) unless SetUpdate(true)
// puts them on real time. The start value is read when the tween starts (after its delay).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // loops go forth and back (each direction is one loop)
    Incremental,  // each loop starts where the last ended and adds the same change
};
inline constexpr EnumName kLoopTypeNames[] = {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}};
constexpr std::span<const EnumName> EnumNamesOf(LoopType) {
    return kLoopTypeNames;
}

enum class RotateMode {
    Fast,           // the shortest way round: never more than 180 degrees
    FastBeyond360,  // exactly the difference asked for, however many turns
};

// Names one tween; reads as inactive once the tween has completed, been killed or lost
// its target. Every setter returns the handle for chaining.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}

    bool IsActive() const;
    // Stops the tween where it is; with COMPLETE it jumps to its end and calls OnComplete.
    void Kill(bool complete = false);
    // Runs the completion at once: the end value, then OnComplete.
    void Complete() { Kill(true); }

    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& SetEase(Ease ease);
    // LOOPS plays in all (1: once, -1: forever).
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    // True: real time, unaffected by the time scale.
    TweenHandle& SetUpdate(bool useRealTime);
    // Ties the tween's life to TARGET (it dies quietly with it).
    TweenHandle& SetTarget(const Object& target);

    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return IsActive(); }

  private:
    std::uint64_t id_ = 0;
};

class Tween {
  public:
    // --- transforms (the target is the entity) ---
    static TweenHandle Move(Entity& entity, Vec3 to, float duration);       // world position
    static TweenHandle LocalMove(Entity& entity, Vec3 to, float duration);  // local position
    static TweenHandle MoveX(Entity& entity, float to, float duration);
    static TweenHandle MoveY(Entity& entity, float to, float duration);
    static TweenHandle LocalMoveX(Entity& entity, float to, float duration);
    static TweenHandle LocalMoveY(Entity& entity, float to, float duration);
    static TweenHandle Rotate(Entity& entity, Vec3 toEuler, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Entity& entity, Vec3 toEuler, float duration,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle Scale(Entity& entity, Vec3 to, float duration);
    static TweenHandle Scale(Entity& entity, float to, float duration);

    // --- any value of any component, through a getter and a setter ---
    static TweenHandle Float(const Object& target, std::function<float()> get,
                             std::function<void(float)> set, float to, float duration);
    static TweenHandle Colour(const Object& target, std::function<Color()> get,
                              std::function<void(Color)> set, Color to, float duration);
    // Only the alpha of a colour.
    static TweenHandle Fade(const Object& target, std::function<Color()> get,
                            std::function<void(Color)> set, float toAlpha, float duration);
    // A value from FROM to TO handed to SET; no target unless SetTarget names one.
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> set);

    // Calls CALL after SECONDS (real time unless REALTIME is false).
    static TweenHandle DelayedCall(float seconds, std::function<void()> call, bool realTime = true);

    // Kills the tweens of TARGET (an entity's include those of its behaviours); the count.
    static int Kill(const Object& target, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const Object& target);

    // The ease of every tween the current world creates from now on unless it sets its own
    // (OutQuad in a new world).
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
};

}  // namespace engine

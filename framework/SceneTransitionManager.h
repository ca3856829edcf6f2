// A full-screen overlay that covers the screen at once and then fades away, with a call
// half-way through (on real time) and one when the fade ends.
#pragma once

#include <functional>

#include "engine/ui/Image.h"
#include "framework/Singleton.h"

namespace Quill {

class SceneTransitionManager : public Singleton<SceneTransitionManager> {
    ENGINE_TYPE("SceneTransitionManager")
  public:
    using Action = std::function<void()>;

    void VisitFields(engine::FieldVisitor& v) override;

    // Flashes the overlay opaque and fades it out over `duration` on game time. ONCROSS runs
    // half of `duration` of real time after the call, ONCOMPLETE when the fade ends; either
    // may be empty.
    static void StartTranstion(Action onCross, Action onComplete);
    // Waits half of `duration` in real time, then calls ACTION on the main thread.
    void Delay(Action action);
    // That wait in whole milliseconds: the duration's milliseconds truncated, then halved.
    int DelayMilliseconds() const;

    engine::Handle<engine::Image> imageTransition;
    float duration = 1.0f;

  private:
    void Transition(Action onCross, Action onComplete);
};

}  // namespace Quill

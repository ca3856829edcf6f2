// Base of behaviours that run a callback after a delay or at the end of the frame.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

class BaseActor : public engine::Behaviour {
  public:
    using Action = std::function<void()>;

    // Waits OFFSET seconds of scaled time, then calls ACTION once. Only the latest routine
    // is kept for cancelling; earlier ones still fire.
    void DelayAction(float offset, Action action);
    // Stops the latest DelayAction routine, if one was started.
    void CancelDelayRoutine();
    // Calls ACTION once at the end of the current frame; cannot be cancelled.
    void DoWhenFrameEnd(Action action);

    engine::Routine IDelay(float offset, Action action);
    engine::Routine IDoWhenFrameEnd(Action action);

  protected:
    engine::RoutineHandle delayRoutine;
};

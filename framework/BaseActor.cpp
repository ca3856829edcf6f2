/*
 * Defers callbacks by handing each one to a coroutine that waits and then invokes it.
 */
#include "framework/BaseActor.h"

void BaseActor::DelayAction(float offset, Action action) {
    delayRoutine = StartRoutine(IDelay(offset, std::move(action)));
}

void BaseActor::CancelDelayRoutine() {
    if (delayRoutine) StopRoutine(delayRoutine);
}

void BaseActor::DoWhenFrameEnd(Action action) {
    StartRoutine(IDoWhenFrameEnd(std::move(action)));
}

// ACTION is taken by value so that the coroutine owns it across the wait.
engine::Routine BaseActor::IDelay(float offset, Action action) {
    co_await engine::WaitForSeconds{offset};
    if (action) action();
}

engine::Routine BaseActor::IDoWhenFrameEnd(Action action) {
    co_await engine::WaitForEndOfFrame{};
    if (action) action();
}

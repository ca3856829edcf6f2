/*
 * Records what a routine waits for at each co_await, and resumes it on request. Each
 * await_transform overwrites the promise's wait and returns an Awaiter that suspends, so the
 * holder of the Routine can read Wait() to decide when to call Resume.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown error");
    }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // The deadline is absolute: at game time 10.0 a wait of 0.5 seconds stores 10.5.
    wait = {RoutineWait::Kind::ScaledTime, World::Get().gameTime() + w.seconds, {}};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = {RoutineWait::Kind::RealTime, World::Get().realTime() + w.seconds, {}};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForNextFrame) {
    wait = {RoutineWait::Kind::NextFrame, static_cast<double>(World::Get().frameCount()), {}};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = {RoutineWait::Kind::EndOfFrame, static_cast<double>(World::Get().frameCount()), {}};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    wait = {RoutineWait::Kind::Condition, 0.0, std::move(w.condition)};
    return {};
}

void Routine::Resume() {
    // A finished coroutine stays suspended at its end, and resuming it there is undefined
    // behaviour.
    if (handle_ && !handle_.done()) handle_.resume();
}

}  // namespace engine

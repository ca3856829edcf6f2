/*
 * Passes a behaviour's enabling, routines and delayed calls on to the current world; without a
 * world they do nothing or answer false. Operations are found by name by running VisitOperations
 * with a visitor that keeps the matching callable. CallOperation runs that callable at once, while
 * Invoke hands it to the world tagged with the name, which CancelInvoke and IsInvoking then pass
 * back.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Entity::TouchTree();
    // Under an inactive entity only the flag changes; the entity reports its behaviours to the
    // world when it becomes active.
    if (entity_ == nullptr || !entity_->activeInHierarchy() || !World::Exists()) return;
    if (enabled) {
        World::Get().OnBehaviourActivated(*this);
    } else {
        World::Get().OnBehaviourDeactivated(*this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!World::Exists()) return {};
    // An inactive owner is logged, unlike a lacking world, and the caller gets an empty handle,
    // which StopRoutine and IsRunning accept.
    if (entity_ == nullptr || !entity_->activeInHierarchy()) {
        Log::Error(std::string("Routine not started: ") + TypeName() + " on '" +
                   (entity_ ? entity_->name() : std::string("?")) + "' is inactive");
        return {};
    }
    return World::Get().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle && World::Exists()) World::Get().StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    if (World::Exists()) World::Get().StopRoutinesOf(*this);
}

bool Behaviour::IsRunning(RoutineHandle handle) const {
    return handle && World::Exists() && World::Get().IsRoutineRunning(handle);
}

namespace {
// Finds a declared parameterless operation by name.
class OperationFinder final : public OperationVisitor {
  public:
    explicit OperationFinder(const std::string& name) : name_(name) {}
    void Op(std::string_view name, std::function<void()> call) override {
        // The first operation declared under a name wins; later duplicates are ignored.
        if (!found && name == name_) found = std::move(call);
    }
    std::function<void()> found;

  private:
    // Held by reference, so the string must outlive the finder; both callers pass their own
    // parameter.
    const std::string& name_;
};
}  // namespace

void Behaviour::Invoke(const std::string& operation, float seconds) {
    OperationFinder finder(operation);
    VisitOperations(finder);
    // The name is resolved now, not when the delay ends, so an unknown one is logged at the call
    // and nothing is queued.
    if (!finder.found) {
        Log::Error(std::string("Invoke: ") + TypeName() + " has no operation '" + operation + "'");
        return;
    }
    InvokeCall(std::move(finder.found), seconds, operation);
}

void Behaviour::InvokeCall(std::function<void()> call, float seconds, const std::string& tag) {
    if (World::Exists()) World::Get().AddDelayedCall(*this, std::move(call), seconds, tag);
}

void Behaviour::CancelInvoke(const std::string& operation) {
    // The name goes by pointer because the overload without a name passes null in its place.
    if (World::Exists()) World::Get().CancelDelayedCalls(*this, &operation);
}

void Behaviour::CancelInvoke() {
    if (World::Exists()) World::Get().CancelDelayedCalls(*this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& operation) const {
    return World::Exists() && World::Get().HasDelayedCall(*this, operation);
}

bool Behaviour::CallOperation(const std::string& operation) {
    OperationFinder finder(operation);
    VisitOperations(finder);
    // Not logged, unlike in Invoke: the caller learns it from the result.
    if (!finder.found) return false;
    finder.found();
    return true;
}

}  // namespace engine

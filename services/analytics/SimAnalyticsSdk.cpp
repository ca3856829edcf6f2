/*
 * Turns analytics calls into entries of the events record and answers dependency checks from the
 * configured list. The LogEvent overloads all end in one Record helper, so each event has the same
 * shape with or without parameters. A check fixes its status at the call and delivers it through
 * the world's queue after check_seconds, provided the SDK still exists.
 */
#include "services/analytics/SimAnalyticsSdk.h"

#include "engine/core/EventLog.h"
#include "engine/core/World.h"
#include "services/BuildSettings.h"
#include "services/Settings.h"

namespace services::analytics {
namespace {

struct StatusName {
    DependencyStatus status;
    const char* name;
};
// Read in both directions, by DependencyStatusName and ParseDependencyStatus. A new enumerator
// needs a row here, or it is reported as "unavailable_other" and its name cannot be parsed.
constexpr StatusName kStatusNames[] = {
    {DependencyStatus::Available, "available"},
    {DependencyStatus::UnavailableDisabled, "unavailable_disabled"},
    {DependencyStatus::UnavailableInvalid, "unavailable_invalid"},
    {DependencyStatus::UnavailableMissing, "unavailable_missing"},
    {DependencyStatus::UnavailablePermission, "unavailable_permission"},
    {DependencyStatus::UnavailableUpdating, "unavailable_updating"},
    {DependencyStatus::UnavailableUpdateRequired, "unavailable_update_required"},
    {DependencyStatus::UnavailableOther, "unavailable_other"},
};

void Record(const std::string& name, engine::Json params) {
    engine::EventLog::Record("analytics", "LogEvent",
                             {{"event", Redact(name)}, {"params", std::move(params)}});
}

// Gives name, type and value, so a parameter "level" holding the integer 7 becomes "level", "int",
// 7. The type is written out to keep integers and doubles apart in the record. Text values pass
// through Redact, numbers do not.
engine::Json ParamJson(const Parameter& p) {
    if (const auto* s = std::get_if<std::string>(&p.value)) return {p.name, "string", Redact(*s)};
    if (const auto* i = std::get_if<std::int64_t>(&p.value)) return {p.name, "int", *i};
    // The variant has three alternatives, so a double is all that remains and std::get cannot
    // throw here.
    return {p.name, "double", std::get<double>(p.value)};
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    for (const auto& s : kStatusNames) {
        if (s.status == status) return s.name;
    }
    return "unavailable_other";
}

// The match is exact and case-sensitive. OUT keeps its old value when the name is unknown.
bool ParseDependencyStatus(const std::string& name, DependencyStatus& out) {
    for (const auto& s : kStatusNames) {
        if (name == s.name) {
            out = s.status;
            return true;
        }
    }
    return false;
}

void SimAnalyticsSdk::LogEvent(const std::string& name) {
    // An empty array, not a missing field, so readers of the record find "params" in every event.
    Record(name, engine::Json::array());
}

void SimAnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName,
                               const std::string& parameterValue) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}

void SimAnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    engine::Json params = engine::Json::array();
    for (const Parameter& p : parameters) params.push_back(ParamJson(p));
    Record(name, std::move(params));
}

void SimAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    engine::EventLog::Record("analytics", "SetUserProperty",
                             {{"name", name}, {"value", Redact(value)}});
}

void SimAnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    const AnalyticsSettings& s = CurrentSettings().analytics;
    // With two statuses configured, successive checks read index 0, 1, 1 and so on. The list must
    // hold at least one status, because the last index is its size minus one.
    const std::size_t index = std::min(checks_, s.dependency_checks.size() - 1);
    ++checks_;
    const DependencyStatus status = s.dependency_checks[index];
    engine::EventLog::Record("analytics", "CheckAndFixDependenciesAsync");
    // Without a world the check is still counted and recorded, but onDone is not called.
    if (!engine::World::Exists()) return;
    std::weak_ptr<int> alive = alive_;
    engine::World::Get().PostAfterRealtime(
        s.check_seconds, [alive, status, onDone = std::move(onDone)] {
            // Covers an SDK destroyed during the delay; the callback may belong to an owner that
            // went with it.
            if (alive.expired()) return;
            engine::EventLog::Record("analytics", "OnDependencyCheck",
                                     {{"status", DependencyStatusName(status)}});
            if (onDone) onDone(status);
        });
}

void SimAnalyticsSdk::DefaultInstance() {
    // Repeated calls do nothing, so the record shows the creation once for each SDK object.
    if (appCreated_) return;
    appCreated_ = true;
    engine::EventLog::Record("analytics", "DefaultInstance");
}

}  // namespace services::analytics

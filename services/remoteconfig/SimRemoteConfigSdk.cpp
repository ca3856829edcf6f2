/*
 * Serves numeric configuration values from three maps that stand for the stages of a real service.
 * SetDefaultsAsync fills the defaults, a successful FetchAsync fills the fetched values, and
 * ActivateAsync copies those into the active set that GetValue consults first. Fetched values
 * therefore stay invisible until they are activated.
 */
#include "services/remoteconfig/SimRemoteConfigSdk.h"

#include "engine/core/EventLog.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "services/Settings.h"

namespace services::remoteconfig {
namespace {
void Record(const char* call, engine::Json fields = engine::Json::object()) {
    engine::EventLog::Record("remoteconfig", call, fields);
}
constexpr std::time_t kThrottleSeconds = 3600;
}  // namespace

void SimRemoteConfigSdk::SetDefaultsAsync(
    const std::vector<std::pair<std::string, std::int64_t>>& defaults) {
    engine::Json fields = engine::Json::object();
    for (const auto& [key, value] : defaults) {
        // Values add to earlier defaults, and a repeated key takes the latest one.
        defaults_[key] = static_cast<double>(value);
        fields[key] = value;
    }
    Record("SetDefaultsAsync", {{"defaults", fields}});
}

void SimRemoteConfigSdk::FetchAsync(double cacheExpirationSeconds,
                                    std::function<void(const FetchTask&)> continuation) {
    Record("FetchAsync", {{"cache_expiration", cacheExpirationSeconds}});
    // Without a World the continuation is never called.
    if (!engine::World::Exists()) return;
    const RemoteConfigSettings& s = CurrentSettings().remoteconfig;
    // With no network the fetch task faults, as a real fetch would.
    const std::string outcome = NetworkReachable() ? s.outcome : "faulted";
    // The outcome and values are copied now, so a settings change during the latency does not
    // affect this fetch.
    const std::map<std::string, double> values = s.values;
    std::weak_ptr<int> alive = alive_;
    engine::World::Get().PostAfterRealtime(s.seconds, [this, alive, outcome, values,
                                                       continuation = std::move(continuation)] {
        if (alive.expired()) return;
        FetchTask task;
        task.IsCanceled = outcome == "cancelled";
        task.IsFaulted = outcome == "faulted";
        // Completed means only neither cancelled nor faulted. A "throttled" outcome gives a
        // completed task with a Failure status, so callers must also look at Info().
        task.IsCompleted = !task.IsCanceled && !task.IsFaulted;
        if (outcome == "success") {
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.fetchTime = engine::Time::Now();
            fetched_ = values;
        } else if (outcome == "pending") {
            info_.lastFetchStatus = LastFetchStatus::Pending;
        } else {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = outcome == "throttled" ? FetchFailureReason::Throttled
                                           : outcome == "invalid" ? FetchFailureReason::Invalid
                                                                  : FetchFailureReason::Error;
            if (outcome == "throttled")
                info_.throttledEndTime = engine::Time::Now() + kThrottleSeconds;
        }
        Record("OnFetchComplete", {{"outcome", outcome}});
        // Runs last, so the continuation can read Info() and activate the new values.
        if (continuation) continuation(task);
    });
}

// Replaces the whole active set. Before any successful fetch that set is empty and the defaults
// still apply.
void SimRemoteConfigSdk::ActivateAsync() {
    // The activation of the simulation takes effect at once.
    active_ = fetched_;
    Record("ActivateAsync");
}

// Presence decides, not the value: an active 0 wins over a default of 5. An unknown key gives 0.
ConfigValue SimRemoteConfigSdk::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second};
    return {0.0};
}

}  // namespace services::remoteconfig

// The remote-configuration SDK: in-app defaults, fetch, activation and typed value lookup.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace services::remoteconfig {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
    std::time_t throttledEndTime = 0;
    std::time_t fetchTime = 0;  // of the last successful fetch
};

// The finished fetch task.
struct FetchTask {
    bool IsCanceled = false;
    bool IsFaulted = false;
    bool IsCompleted = false;
};

struct ConfigValue {
    double DoubleValue = 0.0;
};

class RemoteConfigSdk {
  public:
    virtual ~RemoteConfigSdk() = default;
    // Background work, not awaited by the app. Keys keep the given order.
    virtual void SetDefaultsAsync(
        const std::vector<std::pair<std::string, std::int64_t>>& defaults) = 0;
    // CONTINUATION runs on the main thread when the fetch ends.
    virtual void FetchAsync(double cacheExpirationSeconds,
                            std::function<void(const FetchTask&)> continuation) = 0;
    virtual ConfigInfo Info() const = 0;
    virtual void ActivateAsync() = 0;
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace services::remoteconfig

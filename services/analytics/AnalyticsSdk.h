// The analytics SDK: events with typed parameters, a user property and a dependency check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace services::analytics {

struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

// The result of the dependency check; the names are those the settings and logs use.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);
// False when NAME is none of the status names.
bool ParseDependencyStatus(const std::string& name, DependencyStatus& out);

class AnalyticsSdk {
  public:
    virtual ~AnalyticsSdk() = default;
    // The event operations may throw std::exception on failure; callers catch.
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameterName,
                          const std::string& parameterValue) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    // Runs in the background; ON_DONE runs on the main thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) = 0;
    // The default app instance, created on first use.
    virtual void DefaultInstance() = 0;
};

}  // namespace services::analytics

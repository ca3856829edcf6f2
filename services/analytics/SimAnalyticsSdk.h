// The simulated analytics SDK: events go to the events record with their typed parameters;
// the dependency check reports the statuses of the services settings in turn.
#pragma once

#include <memory>

#include "services/analytics/AnalyticsSdk.h"

namespace services::analytics {

class SimAnalyticsSdk final : public AnalyticsSdk {
  public:
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
    void DefaultInstance() override;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::size_t checks_ = 0;
    bool appCreated_ = false;
};

}  // namespace services::analytics

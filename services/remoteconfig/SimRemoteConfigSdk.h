// The simulated remote-configuration service: the fetch ends after its latency with the
// outcome of the services settings; a successful fetch brings the settings' values.
#pragma once

#include <map>
#include <memory>

#include "services/remoteconfig/RemoteConfigSdk.h"

namespace services::remoteconfig {

class SimRemoteConfigSdk final : public RemoteConfigSdk {
  public:
    void SetDefaultsAsync(
        const std::vector<std::pair<std::string, std::int64_t>>& defaults) override;
    void FetchAsync(double cacheExpirationSeconds,
                    std::function<void(const FetchTask&)> continuation) override;
    ConfigInfo Info() const override { return info_; }
    void ActivateAsync() override;
    ConfigValue GetValue(const std::string& key) const override;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::map<std::string, double> defaults_, fetched_, active_;
    ConfigInfo info_;
};

}  // namespace services::remoteconfig

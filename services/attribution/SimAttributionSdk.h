// The simulated attribution SDK: once started it delivers the conversion data of the services
// settings to its listener (a failure with no network). The dev key is never recorded.
#pragma once

#include <memory>

#include "services/attribution/AttributionSdk.h"

namespace services::attribution {

class SimAttributionSdk final : public AttributionSdk {
  public:
    void InitSDK(const std::string& devKey, const std::string& appId,
                 ConversionListener* listener) override;
    void RemoveListener(ConversionListener* listener) override;
    void StartSDK() override;
    void SendEvent(const std::string& eventName,
                   const std::map<std::string, std::string>& eventValues) override;
    void AFLog(const std::string& methodName, const std::string& text) override;
    std::map<std::string, std::string> CallbackStringToDictionary(const std::string& text) override;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    ConversionListener* listener_ = nullptr;
    bool initialised_ = false;
};

}  // namespace services::attribution

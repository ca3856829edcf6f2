// The attribution SDK: start with a dev key and a conversion listener, named events.
#pragma once

#include <map>
#include <string>

namespace services::attribution {

class ConversionListener {
  public:
    virtual ~ConversionListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AttributionSdk {
  public:
    virtual ~AttributionSdk() = default;
    // APP_ID may be empty. The listener must outlive the SDK or be removed first.
    virtual void InitSDK(const std::string& devKey, const std::string& appId,
                         ConversionListener* listener) = 0;
    virtual void RemoveListener(ConversionListener* listener) = 0;
    virtual void StartSDK() = 0;
    virtual void SendEvent(const std::string& eventName,
                           const std::map<std::string, std::string>& eventValues) = 0;
    // The SDK's own log: a method name and a text.
    virtual void AFLog(const std::string& methodName, const std::string& text) = 0;
    // Turns a callback text (a JSON object) into a key-value map; empty when it does not parse.
    virtual std::map<std::string, std::string> CallbackStringToDictionary(
        const std::string& text) = 0;
};

}  // namespace services::attribution

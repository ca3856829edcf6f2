// Starts the attribution SDK with the app and logs its conversion and app-open callbacks.
#pragma once

#include "engine/core/Behaviour.h"
#include "services/attribution/AttributionSdk.h"

class TracelysManual : public engine::Behaviour, public services::attribution::ConversionListener {
    ENGINE_TYPE("TracelysManual")

  public:
    // The attribution dev key (a build setting; never shown or logged).
    static const std::string& DevKey();

    void Start() override;
    void OnDestroy() override;

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;
};

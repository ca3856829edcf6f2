/*
 * Gives the attribution SDK its dev key and this object as listener when the behaviour starts,
 * then logs what each callback delivers. Start registers the object and OnDestroy removes it, so
 * together they bound the time in which it listens.
 */
#include "analytics/TracelysManual.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "services/BuildSettings.h"
#include "services/Services.h"

ENGINE_REGISTER(TracelysManual);

// Start asks HaveBuildSettings() before it calls this; a new caller needs the same check.
const std::string& TracelysManual::DevKey() {
    return services::Build().AttributionDevKey;
}

void TracelysManual::Start() {
    // Without build settings there is no dev key: attribution stays off for the run.
    if (services::HaveBuildSettings()) {
        services::attribution::AttributionSdk& sdk = services::Attribution();
        sdk.InitSDK(DevKey(), "", this);
        sdk.StartSDK();
    }
    engine::World::Get().DontDestroyOnLoad(entity());
}

void TracelysManual::OnDestroy() {
    // Not tied to the check in Start, so it also runs when no listener was registered.
    services::Attribution().RemoveListener(this);
}

void TracelysManual::onConversionDataSuccess(const std::string& conversionData) {
    services::Attribution().AFLog("onConversionDataSuccess", conversionData);
    (void)services::Attribution().CallbackStringToDictionary(conversionData);
}

void TracelysManual::onConversionDataFail(const std::string& error) {
    services::Attribution().AFLog("onConversionDataFail", error);
}

void TracelysManual::onAppOpenAttribution(const std::string& attributionData) {
    services::Attribution().AFLog("onAppOpenAttribution", attributionData);
    (void)services::Attribution().CallbackStringToDictionary(attributionData);
}

void TracelysManual::onAppOpenAttributionFailure(const std::string& error) {
    services::Attribution().AFLog("onAppOpenAttributionFailure", error);
}

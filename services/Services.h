// The platform SDKs in use: the simulated backends by default, replaceable (tests install
// fakes). The backends are the current world's: a new world starts with fresh simulated ones.
// Reset() builds fresh ones within a run, dropping every pending callback of the old ones.
#pragma once

#include <cstdint>
#include <memory>

#include "services/adnetwork/AdNetworkSdk.h"
#include "services/analytics/AnalyticsSdk.h"
#include "services/attribution/AttributionSdk.h"
#include "services/mediation/MediationSdk.h"
#include "services/remoteconfig/RemoteConfigSdk.h"

namespace services {

mediation::MediationSdk& Mediation();
adnetwork::AdNetworkSdk& AdNetwork();
analytics::AnalyticsSdk& Analytics();
remoteconfig::RemoteConfigSdk& RemoteConfig();
attribution::AttributionSdk& Attribution();

void SetMediation(std::unique_ptr<mediation::MediationSdk> sdk);
void SetAdNetwork(std::unique_ptr<adnetwork::AdNetworkSdk> sdk);
void SetAnalytics(std::unique_ptr<analytics::AnalyticsSdk> sdk);
void SetRemoteConfig(std::unique_ptr<remoteconfig::RemoteConfigSdk> sdk);
void SetAttribution(std::unique_ptr<attribution::AttributionSdk> sdk);

// Fresh simulated backends for every SDK.
void Reset();

// The fill draws of the simulated ad sources. They use their own generator, seeded from the
// world's seed (and a salt per source), so that ads never shift the game's random draws and a
// run is repeatable from --seed.
class SimRandom {
  public:
    explicit SimRandom(std::uint64_t salt);
    // A draw over [0, 1).
    double Next();

  private:
    std::uint64_t state_;
};

}  // namespace services

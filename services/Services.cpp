/*
 * Hands out one backend per SDK for the current run. Each accessor goes through Get, which builds
 * the simulated backend when its slot is empty, and the setters fill the same slots. SimRandom, at
 * the end, gives repeatable draws from the world's seed.
 */
#include "services/Services.h"

#include "engine/core/World.h"
#include "services/BannerStrip.h"
#include "services/adnetwork/SimAdNetworkSdk.h"
#include "services/analytics/SimAnalyticsSdk.h"
#include "services/attribution/SimAttributionSdk.h"
#include "services/mediation/SimMediationSdk.h"
#include "services/remoteconfig/SimRemoteConfigSdk.h"

namespace services {
namespace {

struct Backends {
    std::unique_ptr<mediation::MediationSdk> mediation;
    std::unique_ptr<adnetwork::AdNetworkSdk> adnetwork;
    std::unique_ptr<analytics::AnalyticsSdk> analytics;
    std::unique_ptr<remoteconfig::RemoteConfigSdk> remoteconfig;
    std::unique_ptr<attribution::AttributionSdk> attribution;
};

// The backends are the run's: a new world starts with fresh simulated ones.
Backends& Current() {
    return engine::RunState<Backends>();
}

template <class Interface, class Sim>
Interface& Get(std::unique_ptr<Interface>& slot) {
    if (!slot) slot = std::make_unique<Sim>();
    return *slot;
}

}  // namespace

mediation::MediationSdk& Mediation() {
    return Get<mediation::MediationSdk, mediation::SimMediationSdk>(Current().mediation);
}
adnetwork::AdNetworkSdk& AdNetwork() {
    return Get<adnetwork::AdNetworkSdk, adnetwork::SimAdNetworkSdk>(Current().adnetwork);
}
analytics::AnalyticsSdk& Analytics() {
    return Get<analytics::AnalyticsSdk, analytics::SimAnalyticsSdk>(Current().analytics);
}
remoteconfig::RemoteConfigSdk& RemoteConfig() {
    return Get<remoteconfig::RemoteConfigSdk, remoteconfig::SimRemoteConfigSdk>(
        Current().remoteconfig);
}
attribution::AttributionSdk& Attribution() {
    return Get<attribution::AttributionSdk, attribution::SimAttributionSdk>(Current().attribution);
}

// The former backend is destroyed here, so references taken from Mediation() earlier must not be
// used afterwards. A null pointer empties the slot, and the next Mediation() builds a simulated
// backend; the other setters work alike.
void SetMediation(std::unique_ptr<mediation::MediationSdk> sdk) {
    Current().mediation = std::move(sdk);
}
void SetAdNetwork(std::unique_ptr<adnetwork::AdNetworkSdk> sdk) {
    Current().adnetwork = std::move(sdk);
}
void SetAnalytics(std::unique_ptr<analytics::AnalyticsSdk> sdk) {
    Current().analytics = std::move(sdk);
}
void SetRemoteConfig(std::unique_ptr<remoteconfig::RemoteConfigSdk> sdk) {
    Current().remoteconfig = std::move(sdk);
}
void SetAttribution(std::unique_ptr<attribution::AttributionSdk> sdk) {
    Current().attribution = std::move(sdk);
}

void Reset() {
    BannerStrip::Reset();
    Current() = Backends{};
}

namespace {
// The SplitMix64 step: the state moves on by an odd constant and the result is a mix of it. The
// sums and products are meant to wrap at 64 bits.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

SimRandom::SimRandom(std::uint64_t salt) {
    const std::uint64_t seed = engine::World::Exists() ? engine::World::Get().config().seed : 1;
    // The multiplier is odd, so different salts give different starting states under one seed;
    // without a world the seed is 1.
    state_ = seed ^ (salt * 0xD1B54A32D192ED03ULL);
}

double SimRandom::Next() {
    // The top 53 bits fit a double exactly. The largest draw is (2^53 - 1) / 2^53, so 1.0 is never
    // returned.
    return static_cast<double>(SplitMix(state_) >> 11) / 9007199254740992.0;  // 2^53
}

}  // namespace services

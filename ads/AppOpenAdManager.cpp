/*
 * Holds an app-open ad and shows it on request, using a completion to tell the caller when to go
 * on. ShowAdIfAvailable runs that completion at once if a check rules the ad out; otherwise it
 * parks it in actionFullAds, and the first ad event to call Fire takes it. Dismissal and failed
 * presentation both drop the used ad and load the next. The callbacks given to the network hold a
 * weak reference to alive_ and stop there once the manager is gone.
 */
#include "ads/AppOpenAdManager.h"

#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "services/BuildSettings.h"
#include "services/Services.h"

using namespace services::adnetwork;

namespace {
// The manager is the run's: freed with its world.
struct AppOpenSlot {
    std::unique_ptr<AppOpenAdManager> instance;
};
std::unique_ptr<AppOpenAdManager>& Slot() {
    return engine::RunState<AppOpenSlot>().instance;
}
}  // namespace

const std::string& AppOpenAdManager::AD_UNIT_ID() {
    return services::Build().AppOpenAdUnitId;
}

AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<AppOpenAdManager>();
    return *Slot();
}

void AppOpenAdManager::LoadAd() {
    std::weak_ptr<int> alive = alive_;
    services::AdNetwork().LoadAppOpenAd(
        AD_UNIT_ID(), ScreenOrientation::Portrait, AdRequest{},
        [this, alive](std::shared_ptr<AppOpenAd> loaded, const AdError* error) {
            // Has to come before any member is touched: `this` dangles once the manager is
            // destroyed, while the weak reference can still be tested.
            if (alive.expired()) return;
            if (error != nullptr) {
                engine::Log::Info("Failed to load the ad. (reason: " + error->message + ")");
                return;
            }
            ad = std::move(loaded);
        });
}

void AppOpenAdManager::Fire() {
    if (!actionFullAds) return;
    // Taken out of the member before the call, so it runs at most once however many ad events
    // follow, and a completion that parks a new one does not have it wiped.
    Completion done = std::move(actionFullAds);
    actionFullAds = nullptr;
    done();
}

void AppOpenAdManager::ShowAdIfAvailable(Completion actionDone) {
    RemoteConfigControl* config = RemoteConfigControl::instance.get();
    AdsManager* ads = AdsManager::instance.get();
    // Without the controller or the ad manager nothing may show.
    if (config == nullptr || ads == nullptr || config->appOpenAds == 0 || !ads->canShowAppOpenAds) {
        if (actionDone) actionDone();
        return;
    }
    if (!IsAdAvailable() || isShowingAd) {
        if (actionDone) actionDone();
        return;
    }
    if (engine::Prefs::GetInt("NoAds", 0) != 0) {
        if (actionDone) actionDone();
        return;
    }
    std::weak_ptr<int> alive = alive_;
    ad->OnAdDidPresentFullScreenContent = [this, alive] {
        if (alive.expired()) return;
        engine::Log::Info("Displayed app open ad");
        isShowingAd = true;
        // The caller goes on as soon as the ad is on screen, so the Fire at dismissal normally
        // finds nothing left to run.
        Fire();
    };
    ad->OnAdDidDismissFullScreenContent = [this, alive] {
        if (alive.expired()) return;
        engine::Log::Info("Closed app open ad");
        // Cleared before LoadAd, or a load that completed inside that call would have its new ad
        // wiped.
        ad = nullptr;
        isShowingAd = false;
        LoadAd();
        Fire();
    };
    ad->OnAdFailedToPresentFullScreenContent = [this, alive](const AdError& error) {
        if (alive.expired()) return;
        engine::Log::Info("Failed to present the ad (reason: " + error.message + ")");
        ad = nullptr;
        LoadAd();
        Fire();
    };
    ad->OnAdDidRecordImpression = [alive] {
        if (alive.expired()) return;
        engine::Log::Info("Recorded ad impression");
    };
    ad->OnPaidEvent = [this, alive](const std::string& currency, std::int64_t valueMicros) {
        if (alive.expired()) return;
        Fire();
        engine::Log::Info("Received paid event. (currency: " + currency +
                          ", value: " + std::to_string(valueMicros));
    };
    // Parked only after the early exits, which run the completion themselves, and before Show, so
    // that an event raised during Show finds it.
    actionFullAds = std::move(actionDone);
    // Keep the ad alive through its own callbacks, which may clear `ad`.
    std::shared_ptr<AppOpenAd> showing = ad;
    showing->Show();
}

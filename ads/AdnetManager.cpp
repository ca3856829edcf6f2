/*
 * Requests one interstitial at a time from the ad network and shows it when asked, or runs the
 * caller's action at once when none can show. The action waits in actionFullAds until the ad
 * closes or fails to show; either event runs it and schedules a new request. doneAdsInterval is
 * this manager's own pacing gate, which a backfill request opens.
 */
#include "ads/AdnetManager.h"

#include <utility>

#include "ads/AdCompletion.h"
#include "ads/AdsManager.h"
#include "ads/GuardedCallback.h"
#include "ads/RemoteConfigControl.h"
#include "ads/RetryBackOff.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "services/BuildSettings.h"
#include "services/Services.h"

ENGINE_REGISTER(AdnetManager);

using namespace services::adnetwork;

engine::Handle<AdnetManager> AdnetManager::instance;

const std::string& AdnetManager::INTER_ID_ADS() {
    return services::Build().AdnetInterstitialAdUnitId;
}
const std::string& AdnetManager::BANNER_ID_ADS() {
    return services::Build().AdnetBannerAdUnitId;
}

void AdnetManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("enableAdnetBanner", enableAdnetBanner);
    v.Field("affectedToAOA", affectedToAOA);
}

// The names this file gives to Invoke are listed here, so a renamed operation needs both spellings
// changed.
void AdnetManager::VisitOperations(engine::OperationVisitor& v) {
    v.Op("RequestAndLoadInterstitialAd", [this] { RequestAndLoadInterstitialAd(); });
    v.Op("LoadBanner", [this] { LoadBanner(); });
    v.Op("ShowBanner", [this] { ShowBanner(); });
    v.Op("HideBanner", [this] { HideBanner(); });
    v.Op("DestroyInterstitialAd", [this] { DestroyInterstitialAd(); });
    v.Op("SetAdsInterval", [this] { SetAdsInterval(); });
}

void AdnetManager::Awake() {
    if (instance && instance.get() != this) {
        engine::World::Get().Destroy(&entity());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(entity());
    // Without build settings there are no ad units: the network stays off for the run.
    if (!services::HaveBuildSettings()) return;
    engine::Handle<AdnetManager> self(this);
    services::AdNetwork().Initialize([self] {
        if (self && self->enableAdnetBanner) self->LoadBanner();
    });
    // Without settings this is not reached and interstitialAd stays null, so ShowInterstitialAd
    // just runs the action.
    RequestAndLoadInterstitialAd();
}

void AdnetManager::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here; the test keeps it from clearing the handle
    // of the manager in use.
    if (instance.get() == this) instance.Reset();
}

void AdnetManager::RequestAndLoadInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = services::AdNetwork().CreateInterstitial(INTER_ID_ADS());
    interstitialAd->OnAdLoaded = Guarded(this, &AdnetManager::OnInterstitialLoaded);
    interstitialAd->OnAdFailedToLoad = Guarded(this, &AdnetManager::OnInterstitialFailedToLoad);
    interstitialAd->OnAdOpening = [] {};
    interstitialAd->OnAdClosed = Guarded(this, &AdnetManager::OnInterstitialClosed);
    interstitialAd->OnAdFailedToShow = Guarded(this, &AdnetManager::OnInterstitialFailedToShow);
    // The handlers are attached before loading starts, so even an early result finds them.
    interstitialAd->LoadAd(AdRequest{});
}

void AdnetManager::ShowInterstitialAd(Completion actionDone, bool showAsBackfill) {
    // Kept for OnInterstitialFailedToShow, which no longer has the request's arguments.
    lastTimeShowAsBackFill = showAsBackfill;
    if (showAsBackfill) doneAdsInterval = true;  // a backfill ignores this manager's pacing
    if (doneAdsInterval && interstitialAd && interstitialAd->IsLoaded()) {
        // A paced show closes the gate now, and the wait that reopens it starts when the ad has
        // gone.
        if (!showAsBackfill) doneAdsInterval = false;
        ads::HoldCompletion(actionFullAds, std::move(actionDone));
        interstitialAd->Show();
        return;
    }
    // AdsManager holds app-open ads back before it passes a request on; with no ad to show here,
    // affectedToAOA lets them return.
    if (affectedToAOA && AdsManager::instance) AdsManager::instance->canShowAppOpenAds = true;
    if (actionDone) actionDone();
}

void AdnetManager::OnInterstitialLoaded() {
    interstitialRetryAttempt = 0;
}

void AdnetManager::OnInterstitialFailedToLoad(const AdError&) {
    ++interstitialRetryAttempt;
    Invoke("RequestAndLoadInterstitialAd", ads::RetryBackOff(interstitialRetryAttempt));
}

void AdnetManager::OnInterstitialClosed() {
    if (affectedToAOA && AdsManager::instance) AdsManager::instance->canShowAppOpenAds = true;
    if (ads::RunCompletion(actionFullAds)) SetAdsInterval();
    // The new request destroys the current ad object, so the delay also keeps that out of the
    // object's own close callback.
    Invoke("RequestAndLoadInterstitialAd", 0.5f);
}

void AdnetManager::OnInterstitialFailedToShow(const AdError&) {
    if (affectedToAOA && AdsManager::instance) AdsManager::instance->canShowAppOpenAds = true;
    // RunCompletion must stay on the left of the &&, or a failed backfill would never run the
    // caller's action. A backfill that did not show starts no wait; a paced one must, as its gate
    // closed at the show.
    if (ads::RunCompletion(actionFullAds) && !lastTimeShowAsBackFill) SetAdsInterval();
    Invoke("RequestAndLoadInterstitialAd", 0.5f);
}

void AdnetManager::SetAdsInterval() {
    doneAdsInterval = false;
    StartRoutine(WaitEndAdsInterval());
}

engine::Routine AdnetManager::WaitEndAdsInterval() {
    RemoteConfigControl* config = RemoteConfigControl::instance.get();
    if (config == nullptr) {
        // This wait has no fallback: without the controller the gate stays closed.
        engine::Log::Error("AdnetManager: no remote configuration for the pacing wait");
        co_return;
    }
    // The value is read once, so a later change affects the next wait. It counts real seconds:
    // with capping_ads at 30 the gate opens 30 seconds later even if game time is stopped.
    co_await engine::WaitForSecondsRealtime{static_cast<float>(config->capping_ads)};
    doneAdsInterval = true;
}

bool AdnetManager::AdsRemoved() {
    // The ad manager's own test also covers its master switch; alone, the stored flag.
    if (AdsManager::instance) return AdsManager::instance->IsNoAds();
    return engine::Prefs::GetInt("NoAds", 0) != 0;
}

void AdnetManager::LoadBanner() {
    // Removed ads are removed in every format: no banner of this network either.
    if (AdsRemoved()) return;
    bannerView = services::AdNetwork().CreateBanner(
        BANNER_ID_ADS(), AdSize{engine::Screen::width(), true}, AdPosition::Bottom);
    bannerView->LoadAd(AdRequest{});
    bannerView->Show();
}

void AdnetManager::ShowBanner() {
    if (bannerView && !AdsRemoved()) bannerView->Show();
}

void AdnetManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdnetManager::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
}

void AdnetManager::PrintStatus(const std::string& message) {
    engine::Log::Error(message);
}

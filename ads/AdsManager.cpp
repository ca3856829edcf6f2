/*
 * Decides for each request whether a full-screen ad shows before the caller goes on, and drives
 * the mediation SDK's ad formats. An interstitial request goes from ShowInterAds to ShowAdUnit,
 * which tests removed ads, then pacing, then readiness, and last turns to AdnetManager. The
 * completion waits in actionFullAds until the SDK reports the ad hidden or failed; that runs it,
 * starts the pacing wait and schedules the next load. doneAdsInterval is the pacing gate, and
 * canShowAppOpenAds holds back app-open ads around full-screen ones. The SDK needs its key before
 * Initialize.
 */
#include "ads/AdsManager.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "ads/AdCompletion.h"
#include "ads/AdnetManager.h"
#include "ads/AppOpenAdManager.h"
#include "ads/GuardedCallback.h"
#include "ads/RemoteConfigControl.h"
#include "ads/RetryBackOff.h"
#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "services/AdOverlay.h"
#include "services/BuildSettings.h"
#include "services/Services.h"
#include "services/Settings.h"

ENGINE_REGISTER(AdsManager);

using namespace services::mediation;
using services::analytics::Parameter;

engine::Handle<AdsManager> AdsManager::instance;
// Static, so the list outlives any single manager, and nothing in this class takes entries out.
std::vector<std::function<void(bool)>> AdsManager::actionIngameAnoyingAds;

namespace {

constexpr float kReloadDelay = 0.5f;
constexpr float kNoControllerInterval = 20.0f;

}  // namespace

const std::string& AdsManager::HubSdkKey() {
    return services::Build().HubSdkKey;
}
const std::string& AdsManager::InterstitialAdUnitId() {
    return services::Build().InterstitialAdUnitId;
}
const std::string& AdsManager::RewardedAdUnitId() {
    return services::Build().RewardedAdUnitId;
}
const std::string& AdsManager::BannerAdUnitId() {
    return services::Build().BannerAdUnitId;
}
const std::string& AdsManager::MrecAdUnitId() {
    return services::Build().MrecAdUnitId;
}

void AdsManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("canShowAppOpenAds", canShowAppOpenAds);
    v.Field("OpenNativeAds", OpenNativeAds);
    v.Field("adsEnable", adsEnable);
    v.Field("bannerHubEnable", bannerHubEnable);
}

// LoadInterstitial, LoadRewardedAd and DelayInitBanner are also started by name through Invoke;
// those strings must match the names given here.
void AdsManager::VisitOperations(engine::OperationVisitor& v) {
    v.Op("LoadInterstitial", [this] { LoadInterstitial(); });
    v.Op("LoadRewardedAd", [this] { LoadRewardedAd(); });
    v.Op("DelayInitBanner", [this] { DelayInitBanner(); });
    v.Op("RemoveAds", [this] { RemoveAds(); });
    v.Op("CheckResetAdsInterval", [this] { CheckResetAdsInterval(); });
    v.Op("TryInitAndRequestAd", [this] { TryInitAndRequestAd(); });
    v.Op("CooldownAdsIngame", [this] { CooldownAdsIngame(); });
    v.Op("StopCooldownAdsIngame", [this] { StopCooldownAdsIngame(); });
    v.Op("ShowBanner", [this] { ShowBanner(); });
    v.Op("HideBanner", [this] { HideBanner(); });
    v.Op("InitializeMRecAds", [this] { InitializeMRecAds(); });
    v.Op("ShowMRec", [this] { ShowMRec(); });
    v.Op("HideMRec", [this] { HideMRec(); });
}

// --- start-up ---

void AdsManager::Awake() {
    // A second manager leaves before it touches the SDK, so the first one's callbacks and key stay
    // in force.
    if (instance && instance.get() != this) {
        engine::World::Get().Destroy(&entity());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(entity());
    // Without build settings there is no SDK key: the ads stay off for the run and every
    // request continues at once, as with ads removed.
    const bool haveKey = services::HaveBuildSettings();
    if (!haveKey) adsEnable = false;
    // Comes after the key test, which may just have switched adsEnable off; then no app-open ad is
    // requested either.
    if (adsEnable) AppOpenAdManager::Instance().LoadAd();
    waitRewarded = 0.2f;
    if (!haveKey) return;
    MediationSdk& sdk = services::Mediation();
    engine::Handle<AdsManager> self(this);
    // The callback is set before the delayed Initialize below, so the SDK cannot finish starting
    // unnoticed. It holds a handle and tests it, as the manager may be gone by then.
    sdk.SetOnInitialized([self] {
        if (self) self->OnSdkInitialized();
    });
    sdk.SetSdkKey(HubSdkKey());
    // The SDK starts 0.01 s of real time after creation, whatever the time scale.
    engine::World::Get().PostAfterRealtime(0.01, [self] {
        if (self) services::Mediation().Initialize();
    });
}

void AdsManager::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void AdsManager::OnSdkInitialized() {
    engine::Log::Info("HUB SDK Initialized");
    // Only the master switch counts here. With "NoAds" stored the interstitial is still loaded,
    // and IsNoAds stops it when a show is requested.
    if (!adsEnable) return;
    engine::Log::Info("Ads Manager Start Init Inter");
    InitializeInterstitialAds();
    engine::Log::Info("Ads Manager Start Init Rewarded");
    engine::Log::Info("Ads Manager Start Init Banner");
    if (bannerHubEnable) InitializeBannerAds();
    engine::Log::Info("Ads Manager End Init Banner");
    if (mrecEnable) InitializeMRecAds();
}

void AdsManager::InitializeInterstitialAds() {
    InterstitialCallbacks callbacks;
    callbacks.loaded = Guarded(this, &AdsManager::OnInterstitialLoaded);
    callbacks.loadFailed = Guarded(this, &AdsManager::OnInterstitialLoadFailed);
    callbacks.displayed = Guarded(this, &AdsManager::OnInterstitialDisplayed);
    callbacks.displayFailed = Guarded(this, &AdsManager::OnInterstitialDisplayFailed);
    callbacks.clicked = Guarded(this, &AdsManager::OnInterstitialClicked);
    callbacks.hidden = Guarded(this, &AdsManager::OnInterstitialHidden);
    callbacks.revenuePaid = Guarded(this, &AdsManager::InterstitialOnAdRevenuePaidEvent);
    // The callbacks go in before the first load, so its result reaches this manager.
    services::Mediation().SetInterstitialCallbacks(std::move(callbacks));
    LoadInterstitial();
}

// Ends in one of three ways: the SDK is not started and a retry is scheduled, an ad is already
// waiting and nothing happens, or a load begins. That makes it harmless to call at any time, as
// ShowAdUnit and the in-game loop do.
void AdsManager::LoadInterstitial() {
    engine::Log::Info("Load Full Ads");
    MediationSdk& sdk = services::Mediation();
    if (!sdk.IsInitialized()) {
        // Shares its counter with real load failures, so both lengthen the same series of attempts
        // until a load succeeds.
        ++interstitialRetryAttempt;
        engine::Log::Info("ReLoad Full Ads - Hub Not Ready");
        ScheduleLoadInterstitial(ads::RetryBackOff(interstitialRetryAttempt));
        return;
    }
    if (sdk.IsInterstitialReady(InterstitialAdUnitId())) {
        engine::Log::Info("Load Full Ads - AdsIsReady - Not Load");
        return;
    }
    sdk.LoadInterstitial(InterstitialAdUnitId());
    // Cut to whole seconds; OnInterstitialLoaded subtracts it to report the loading time.
    tracking_timeLoadAds = static_cast<int>(engine::Time::time());
}

void AdsManager::ScheduleLoadInterstitial(float seconds) {
    // One waiting load at a time: a request that finds no ad starts a load of its own, and
    // its failure would otherwise add a second retry timer beside the first, so that offline
    // every request leaves one more timer and the loads come ever faster than the back-off.
    CancelInvoke("LoadInterstitial");
    Invoke("LoadInterstitial", seconds);
}

// --- the decision ---

void AdsManager::ShowInterAds(Completion actionDone, const std::string& position,
                              bool ignore_ads_interval) {
    // The completion runs once whatever happens below: an error on the way runs it here,
    // unless it already ran.
    auto ran = std::make_shared<bool>(false);
    // Copies of this function share the flag through the shared_ptr, so running any one of them
    // uses up all. It is callable even when actionDone is empty, so RunCompletion later finds
    // something to run and the pacing wait starts.
    Completion once = [ran, actionDone = std::move(actionDone)] {
        // The flag is set before the action is called: if the action itself throws, the catch
        // below logs the error but does not run it a second time.
        if (*ran) return;
        *ran = true;
        if (actionDone) actionDone();
    };
    if (!instance) {
        // A game scene opened on its own has no ad manager (the boot scene brings it): that
        // is no failure, the caller just goes on.
        engine::Log::Info("OrbitAdsManager: no ad manager is registered; the action runs at once");
        once();
        return;
    }
    try {
        // Passed as a copy, which leaves a callable one for the catch.
        instance->ShowAdUnit(once, position, ignore_ads_interval);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OrbitAdsManager: ShowInterAds failed: ") + e.what());
        once();
    }
}

// On each path actionDone is run at once, handed on to actionFullAds or to the backfill manager,
// or left unmoved when this throws. Callers other than ShowInterAds get that exception themselves.
void AdsManager::ShowAdUnit(Completion actionDone, const std::string& position,
                            bool ignore_ads_interval) {
    // Coming back from a full-screen ad can raise OnApplicationPause(false), and this keeps an
    // app-open ad from following it. The two early exits below set it back.
    canShowAppOpenAds = false;
    // Kept for the click and close events, which arrive long after this call.
    forceAdsPosition = position;
    if (IsNoAds()) {
        engine::Log::Info("AppOrbitLog: check_noads_True");
        if (actionDone) actionDone();
        canShowAppOpenAds = true;
        return;
    }
    // Sent after the removed-ads test but before the pacing test, so it also counts requests that
    // pacing then turns away.
    TracelyLog("lumen_inter_eligible");
    // With capping_ads at 30 and an ad closed at second 100, requests up to second 130 go straight
    // on to their action, unless ignore_ads_interval is set.
    if (!doneAdsInterval && !ignore_ads_interval) {
        canShowAppOpenAds = true;
        engine::Log::Info("miss time");
        if (actionDone) actionDone();
        return;
    }
    MediationSdk& sdk = services::Mediation();
    if (sdk.IsInterstitialReady(InterstitialAdUnitId())) {
        engine::Log::Info("AppOrbitLog ad ready, show ad");
        // The gate closes at the show, but the wait starts only when the ad has gone, so time
        // spent watching does not count towards the interval.
        doneAdsInterval = false;
        // Held before the show call, so a callback raised during that call already finds it.
        ads::HoldCompletion(actionFullAds, std::move(actionDone));
        isAdsShowing = true;
        sdk.ShowInterstitial(InterstitialAdUnitId());
        return;
    }
    engine::Log::Info("AppOrbitLog ad not ready");
    LogAdEvent("inter_ad",
               CheckInternet() ? "InterstitialNotReady_InternetReady"
                               : "InterstitialNotReady_InternetNotReady",
               "");
    LogAdEvent("inter_ad", "InterstitialNotReady", "");
    // This load serves a later request; the present one goes to the backfill.
    LoadInterstitial();
    // Thrown before actionDone is moved away, so the catch in ShowInterAds can still run it.
    if (!AdnetManager::instance) throw std::runtime_error("no backfill manager is registered");
    // The true marks a backfill, which skips that manager's pacing. This manager's doneAdsInterval
    // is left alone, so a backfill ad starts no wait here.
    AdnetManager::instance->ShowInterstitialAd(std::move(actionDone), true);
}

// --- interstitial callbacks ---

void AdsManager::OnInterstitialLoaded(const std::string&, const AdInfo&) {
    interstitialRetryAttempt = 0;
    // Both times are whole seconds, so the result can be off by nearly one: a load from 12.9 to
    // 15.1 gives 15 - 12 = 3, not 2.2.
    const int loadTime = static_cast<int>(engine::Time::time()) - tracking_timeLoadAds;
    LogAdEvent("inter_ad", "InterstitialAdLoadedEvent", "");
    LogAdEvent("inter_ad", "InterstitialAdLoadedEvent_TimeLoad_" + std::to_string(loadTime), "");
    TracelyLog("lumen_inter_called");
}

void AdsManager::OnInterstitialLoadFailed(const std::string&, const ErrorInfo&) {
    ++interstitialRetryAttempt;
    ScheduleLoadInterstitial(ads::RetryBackOff(interstitialRetryAttempt));
    LogAdEvent("inter_ad", "InterstitialAdLoadFailedEvent", "");
}

void AdsManager::OnInterstitialDisplayed(const std::string&, const AdInfo&) {
    TracelyLog("lumen_inter_displayed");
    TracelyLog("lumen_inter_displayed_orbit");
}

void AdsManager::OnInterstitialDisplayFailed(const std::string&, const ErrorInfo&, const AdInfo&) {
    // A failed display must still release the caller, and must still start the wait, because
    // ShowAdUnit closed the gate before showing.
    if (ads::RunCompletion(actionFullAds)) SetAdsInterval();
    canShowAppOpenAds = true;
    ScheduleLoadInterstitial(kReloadDelay);
    LogAdEvent("inter_ad", "InterstitialAdShowFailedEvent", "");
}

void AdsManager::OnInterstitialClicked(const std::string&, const AdInfo&) {
    LogAdEvent("inter_ad", "InterstitialAdClickEvent", "");
    LogAdEvent("inter_ad", "InterstitialAdClickEvent_" + forceAdsPosition, "");
}

void AdsManager::OnInterstitialHidden(const std::string&, const AdInfo&) {
    // The completion runs while the gate is still closed, so an interstitial it asks for meets the
    // pacing test. An event with nothing held starts no wait.
    if (ads::RunCompletion(actionFullAds)) SetAdsInterval();
    canShowAppOpenAds = true;
    ScheduleLoadInterstitial(kReloadDelay);
    LogAdEvent("inter_ad", "InterstitialAdClosedEvent", "");
    LogAdEvent("inter_ad", "InterstitialAdClosedEvent_" + forceAdsPosition, "");
}

void AdsManager::InterstitialOnAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    try {
        LogRevenue(info, "ad_impression_orbit", "ad_impression_lumen");
    } catch (...) {
        // Revenue reports of full-screen ads never disturb the ad flow.
    }
}

// --- pacing ---

void AdsManager::SetAdsInterval() {
    // Closed here as well as at the show, since a rewarded ad arrives with the gate possibly open.
    doneAdsInterval = false;
    StartRoutine(WaitEndAdsInterval());
}

engine::Routine AdsManager::WaitEndAdsInterval() {
    RemoteConfigControl* config = RemoteConfigControl::instance.get();
    // Unlike AdnetManager's wait, this one has a fallback: without the controller the gate opens
    // again after 20 seconds.
    const float wait =
        config != nullptr ? static_cast<float>(config->capping_ads) : kNoControllerInterval;
    // Real time, so a game paused by its time scale does not hold up the interval.
    co_await engine::WaitForSecondsRealtime{wait};
    doneAdsInterval = true;
}

// isAdsShowing is set when a full-screen ad is shown and cleared here, not in the ad callbacks.
// The first call after a show therefore starts a fresh wait, and further calls do nothing until
// the next show.
void AdsManager::CheckResetAdsInterval() {
    if (!isAdsShowing) return;
    engine::Log::Info("Reset AdsShowing");
    isAdsShowing = false;
    SetAdsInterval();
}

void AdsManager::TryInitAndRequestAd() {
    MediationSdk& sdk = services::Mediation();
    // Initialises again only when the network is reachable and the SDK has not started; the key
    // has to be set first.
    if (CheckInternet() && !sdk.IsInitialized()) {
        sdk.SetSdkKey(HubSdkKey());
        sdk.Initialize();
    }
    // If the SDK is still starting at this point, LoadInterstitial schedules its own retry.
    LoadInterstitial();
    InitializeBannerAds();
    InitializeMRecAds();
}

bool AdsManager::CheckInternet() const {
    return services::NetworkReachable();
}

// The master switch wins over the stored flag. A missing "NoAds" reads as 0, so ads stay on until
// RemoveAds stores 1.
bool AdsManager::IsNoAds() const {
    if (!adsEnable) return true;
    return engine::Prefs::GetInt("NoAds", 0) != 0;
}

void AdsManager::RemoveAds() {
    engine::Prefs::SetInt("NoAds", 1);
    // Left running, the loop would keep counting down and end each round in ShowAdUnit's
    // removed-ads path, calling the listeners for nothing.
    StopCooldownAdsIngame();
}

// --- the in-game loop ---

void AdsManager::CooldownAdsIngame() {
    // Two loops at once would both lower cooldown_interval and bring the ad about twice as early.
    StopCooldownAdsIngame();
    routine_IngameAds = StartRoutine(C_CooldownAdsIngame());
}

void AdsManager::StopCooldownAdsIngame() {
    if (routine_IngameAds) StopRoutine(routine_IngameAds);
    routine_IngameAds = {};
}

engine::Routine AdsManager::C_CooldownAdsIngame() {
    RemoteConfigControl* config = RemoteConfigControl::instance.get();
    if (config == nullptr) {
        engine::Log::Error("OrbitAdsManager: the in-game loop needs the remote configuration");
        co_return;
    }
    // With capping_ads at 30 and delay at 1, the listeners are warned after 25 seconds, when 5
    // remain, and the ad is requested after 30.
    cooldown_interval = config->capping_ads;
    while (true) {
        // Scaled time: the countdown stands still while the time scale is zero, unlike the pacing
        // wait.
        co_await engine::WaitForSeconds{delay};
        --cooldown_interval;
        // Tested after the decrement, so a countdown that starts at 5 goes straight to 4 and skips
        // this warning.
        if (cooldown_interval == 5) {
            if (services::Mediation().IsInterstitialReady(InterstitialAdUnitId())) {
                TellIngameListeners(true);
            } else {
                // No ad is ready, so the remaining five ticks are used to try to get one; the
                // listeners are not warned this round.
                LoadInterstitial();
            }
        }
        if (cooldown_interval == 0) {
            engine::Handle<AdsManager> self(this);
            // While the ad is up the counter runs on below zero and matches neither test, so no
            // second request follows. The completion starts the next round.
            ShowAdUnit(
                [self] {
                    if (!self) return;
                    // Also reached when no ad was shown, for instance when pacing refused it, so
                    // listeners can get false without a true before it.
                    self->TellIngameListeners(false);
                    self->CooldownAdsIngame();
                },
                "loop_ads", false);
        }
    }
}

void AdsManager::TellIngameListeners(bool value) {
    const auto listeners = actionIngameAnoyingAds;  // listeners may change the list
    for (const auto& listener : listeners) {
        if (listener) listener(value);
    }
}

// --- return to the foreground ---

void AdsManager::OnApplicationPause(bool paused) {
    // Acts only on the return to the foreground, and only for the registered manager, not for a
    // duplicate about to be destroyed.
    if (paused || instance.get() != this) return;
    if (canShowAppOpenAds && !OpenNativeAds) AppOpenAdManager::Instance().ShowAdIfAvailable([] {});
    // Works for one return only: whoever sets OpenNativeAds suppresses the next app-open ad, and
    // the one after may show again.
    OpenNativeAds = false;
}

// --- rewarded ---

void AdsManager::InitializeRewardedAds() {
    RewardedCallbacks callbacks;
    callbacks.loaded = Guarded(this, &AdsManager::OnRewardedLoaded);
    callbacks.loadFailed = Guarded(this, &AdsManager::OnRewardedLoadFailed);
    callbacks.displayed = Guarded(this, &AdsManager::OnRewardedDisplayed);
    callbacks.displayFailed = Guarded(this, &AdsManager::OnRewardedDisplayFailed);
    callbacks.clicked = [](const std::string&, const AdInfo&) {
        engine::Log::Info("Rewarded ad clicked");
    };
    callbacks.hidden = Guarded(this, &AdsManager::OnRewardedHidden);
    callbacks.revenuePaid = Guarded(this, &AdsManager::RewardedOnAdRevenuePaidEvent);
    callbacks.rewardReceived = Guarded(this, &AdsManager::OnRewardedReceived);
    services::Mediation().SetRewardedCallbacks(std::move(callbacks));
    Invoke("LoadRewardedAd", 0.3f);
}

void AdsManager::LoadRewardedAd() {
    MediationSdk& sdk = services::Mediation();
    if (sdk.IsInitialized()) sdk.LoadRewardedAd(RewardedAdUnitId());
}

// Tries a rewarded ad, then an interstitial in its place. Unlike ShowInterAds, it does not run
// actionDone when neither is ready: the player gets a message and no reward.
void AdsManager::ShowRewardVideo(Completion actionDone, const std::string& position) {
    canShowAppOpenAds = false;
    rewardAdsPosition = position;
    TracelyLog("af_rewarded_ad_eligible");
    MediationSdk& sdk = services::Mediation();
    if (sdk.IsRewardedAdReady(RewardedAdUnitId())) {
        // Replaces an earlier reward that is still waiting, where HoldCompletion would have run
        // both.
        actionRewarded = std::move(actionDone);
        isAdsShowing = true;
        sdk.ShowRewardedAd(RewardedAdUnitId());
        return;
    }
    if (sdk.IsInterstitialReady(InterstitialAdUnitId())) {
        doneAdsInterval = false;
        // The interstitial stands in for the rewarded ad, so the reward is given through
        // actionFullAds when it closes, not by OnRewardedReceived.
        ads::HoldCompletion(actionFullAds, std::move(actionDone));
        isAdsShowing = true;
        sdk.ShowInterstitial(InterstitialAdUnitId());
    } else {
        canShowAppOpenAds = true;
        ShowMessage("Ads not ready yet!");
    }
    // Also reached after the interstitial stood in, so these events count missing rewarded ads,
    // not requests that showed nothing.
    std::string placement = "RewardedVideoAdNotReady_InternetReady";
    if (!CheckInternet()) {
        ShowMessage("No internet connection!");
        placement = "RewardedVideoAdNotReady_InternetNotReady";
    }
    LogAdEvent("reward_ad", placement, "");
    LogAdEvent("reward_ad", "RewardedVideoAdNotReady", "");
}

void AdsManager::OnRewardedLoaded(const std::string&, const AdInfo&) {
    engine::Log::Info("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
    TracelyLog("af_rewarded_api_called");
    LogAdEvent("reward_ad", "RewardedVideoAdLoadSuccessEvent", "");
}

void AdsManager::OnRewardedLoadFailed(const std::string&, const ErrorInfo&) {
    ++rewardedRetryAttempt;
    Invoke("LoadRewardedAd", ads::RetryBackOff(rewardedRetryAttempt));
    LogAdEvent("reward_ad", "RewardedVideoAdLoadFailedEvent", "");
}

void AdsManager::OnRewardedDisplayed(const std::string&, const AdInfo&) {
    // The next ad is requested while this one is still on screen, to have it ready sooner.
    Invoke("LoadRewardedAd", kReloadDelay);
    TracelyLog("af_rewarded_ad_displayed");
    LogAdEvent("reward_ad", "RewardedVideoAdDisplayedEvent", "");
}

void AdsManager::OnRewardedDisplayFailed(const std::string&, const ErrorInfo&, const AdInfo&) {
    Invoke("LoadRewardedAd", kReloadDelay);
    canShowAppOpenAds = true;
    LogAdEvent("reward_ad", "RewardedVideoAdShowFailedEvent", "");
}

// Closing the ad gives no reward by itself; only OnRewardedReceived starts the hand-over.
void AdsManager::OnRewardedHidden(const std::string&, const AdInfo&) {
    Invoke("LoadRewardedAd", kReloadDelay);
    canShowAppOpenAds = true;
    LogAdEvent("reward_ad", "RewardedVideoAdDismissedEvent", "");
}

void AdsManager::OnRewardedReceived(const std::string&, const Reward&, const AdInfo&) {
    if (actionRewarded) StartRoutine(WaitAndGiveReward());
    // A watched rewarded ad counts for pacing too, so an interstitial does not follow right behind
    // it.
    SetAdsInterval();
    canShowAppOpenAds = true;
    LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent", "");
    LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent_" + rewardAdsPosition, "");
}

engine::Routine AdsManager::WaitAndGiveReward() {
    // Two reports within the 0.2 seconds start two of these routines; the first to wake takes the
    // action and the second finds it empty.
    co_await engine::WaitForSecondsRealtime{waitRewarded};
    // The reward is handed over once, even if the SDK reports it twice.
    Completion reward = std::move(actionRewarded);
    // Emptied before the reward runs, so a reward that asks for another rewarded ad can store its
    // own action.
    actionRewarded = nullptr;
    if (reward) reward();
}

void AdsManager::RewardedOnAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    try {
        LogRevenue(info, "ad_impression", "ad_impression_zeta");
    } catch (...) {
        // Revenue reports of full-screen ads never disturb the ad flow.
    }
}

// --- banner ---

void AdsManager::InitializeBannerAds() {
    BannerCallbacks callbacks;
    callbacks.loaded = Guarded(this, &AdsManager::OnBannerLoaded);
    callbacks.loadFailed = Guarded(this, &AdsManager::OnBannerLoadFailed);
    callbacks.revenuePaid = Guarded(this, &AdsManager::OnAdRevenuePaidEvent);
    services::Mediation().SetBannerCallbacks(std::move(callbacks));
    // The callbacks are in place before the banner is created half a second later, so its first
    // load result is seen.
    Invoke("DelayInitBanner", 0.5f);
}

void AdsManager::DelayInitBanner() {
    MediationSdk& sdk = services::Mediation();
    sdk.CreateBanner(BannerAdUnitId(), BannerPosition::BottomCenter);
    sdk.SetBannerExtraParameter(BannerAdUnitId(), "adaptive_banner", "false");
    sdk.SetBannerBackgroundColor(BannerAdUnitId(), Colour{0.0f, 0.0f, 0.0f, 1.0f});
    sdk.SetBannerWidth(BannerAdUnitId(), static_cast<float>(engine::Screen::width()));
    // With the master switch on, ShowBanner still tests the stored "NoAds" flag, so the banner can
    // be created and yet not shown.
    if (adsEnable) {
        ShowBanner();
    } else {
        HideBanner();
    }
}

void AdsManager::ShowBanner() {
    if (IsNoAds()) return;
    services::Mediation().ShowBanner(BannerAdUnitId());
    // Banner and MREC are both created at the bottom centre, so showing one hides the other;
    // ShowMRec does the reverse.
    HideMRec();
}

void AdsManager::HideBanner() {
    services::Mediation().HideBanner(BannerAdUnitId());
}

void AdsManager::ToggleBannerVisibility() {
    if (isBannerShowing) {
        services::Mediation().HideBanner(BannerAdUnitId());
    } else {
        services::Mediation().ShowBanner(BannerAdUnitId());
    }
    isBannerShowing = !isBannerShowing;
}

void AdsManager::OnBannerLoaded(const std::string& adUnitId, const AdInfo&) {
    bannerRetryAttempt = 0;
    // The unit is a build setting: the log shows its name, never its value.
    engine::Log::Info("Banner Loaded:" + services::Redact(adUnitId));
    LogAdEvent("banner_ad", "banner_loaded", "");
}

void AdsManager::OnBannerLoadFailed(const std::string&, const ErrorInfo& error) {
    ++bannerRetryAttempt;
    // The retry runs the whole set-up again, from creating the banner to showing or hiding it, not
    // just a load.
    Invoke("DelayInitBanner", ads::RetryBackOff(bannerRetryAttempt));
    LogAdEvent("banner_ad", "banner_load_fail", error.message);
}

void AdsManager::OnAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    // Not caught here: an error reaches the SDK's callback dispatch.
    LogRevenue(info, "ad_impression", "ad_impression_zeta");
}

// --- MREC ---

void AdsManager::InitializeMRecAds() {
    // mrecEnable starts as false, and while it is, the MREC methods return without touching the
    // SDK.
    if (!mrecEnable) return;
    MediationSdk& sdk = services::Mediation();
    sdk.CreateMRec(MrecAdUnitId(), BannerPosition::BottomCenter);
    MRecCallbacks callbacks;
    callbacks.loaded = [](const std::string&, const AdInfo&) {};
    callbacks.loadFailed = [](const std::string&, const ErrorInfo&) {};
    callbacks.clicked = [](const std::string&, const AdInfo&) {};
    callbacks.revenuePaid = [](const std::string&, const AdInfo&) {};
    callbacks.expanded = [](const std::string&, const AdInfo&) {};
    callbacks.collapsed = [](const std::string&, const AdInfo&) {};
    sdk.SetMRecCallbacks(std::move(callbacks));
}

void AdsManager::ShowMRec() {
    if (!mrecEnable) return;
    HideBanner();
    services::Mediation().ShowMRec(MrecAdUnitId());
}

void AdsManager::HideMRec() {
    if (mrecEnable) services::Mediation().HideMRec(MrecAdUnitId());
}

void AdsManager::ShowMessage(const std::string& msg) {
    services::ShowToast(msg);
}

// --- reporting ---

void AdsManager::LogAdEvent(const std::string& evName, const std::string& placement,
                            const std::string& error) {
    // Without an analytics manager the event is dropped and the ad flow goes on.
    if (AnalyticsManager::instance)
        AnalyticsManager::instance->LogAdsEvent(evName, placement, error);
}

void AdsManager::TracelyLog(const std::string& eventName) {
    services::Attribution().SendEvent(eventName, {});
}

void AdsManager::BeaconLog(const std::string& name) {
    // A failed report is logged and ends here, so it cannot interrupt the caller.
    try {
        services::Analytics().LogEvent(name);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OrbitAdsManager: Beacon Error - ") + e.what());
    }
}

void AdsManager::LogRevenue(const AdInfo& info, const char* first, const char* second) {
    const std::vector<Parameter> parameters{
        Parameter("ad_platform", "Adwell"),
        Parameter("ad_source", info.networkName),
        Parameter("ad_unit_name", info.adUnitIdentifier),
        Parameter("ad_format", info.adFormat),
        Parameter("value", info.revenue),
        Parameter("currency", "USD"),
    };
    services::Analytics().LogEvent(first, parameters);
    services::Analytics().LogEvent(second, parameters);
}

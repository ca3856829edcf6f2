// The app's one ad manager: starts the mediation SDK, keeps an interstitial loaded and decides,
// each time a game or the home screen asks, whether an interstitial shows before the caller
// continues. On every path the caller's completion runs exactly once.
//
//   AdsManager::ShowInterAds([this] { Retry(); }, "Bird Game Replay", false);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "services/mediation/MediationSdk.h"

class AdsManager : public engine::Behaviour {
    ENGINE_TYPE("AdsManager")

  public:
    using Completion = std::function<void()>;

    // Build settings, read from the build settings file (never compiled in, never logged).
    static const std::string& HubSdkKey();
    static const std::string& InterstitialAdUnitId();
    static const std::string& RewardedAdUnitId();
    static const std::string& BannerAdUnitId();
    static const std::string& MrecAdUnitId();

    static engine::Handle<AdsManager> instance;
    // Listeners of the in-game loop: true shortly before a loop interstitial, false after.
    static std::vector<std::function<void(bool)>> actionIngameAnoyingAds;

    // --- scene fields ---
    bool canShowAppOpenAds = false;
    bool OpenNativeAds = false;
    bool adsEnable = true;
    bool bannerHubEnable = false;

    // --- run-time state (public as the other ad managers read and set it) ---
    bool doneAdsInterval = true;
    float waitRewarded = 0.2f;  // real seconds before a reward is handed over
    bool isBannerShowing = false;
    bool isAdsShowing = false;
    int interstitialRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int tracking_timeLoadAds = 0;
    int cooldown_interval = 0;
    bool mrecEnable = false;
    float delay = 1.0f;  // scaled seconds between two ticks of the in-game loop
    engine::RoutineHandle routine_IngameAds;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // --- interstitials and pacing ---
    // Shows an interstitial if the pacing allows, then runs ACTIONDONE; when anything fails
    // on the way ACTIONDONE runs at once, so the caller always continues.
    static void ShowInterAds(Completion actionDone, const std::string& position,
                             bool ignore_ads_interval);
    void ShowAdUnit(Completion actionDone, const std::string& position, bool ignore_ads_interval);
    void LoadInterstitial();
    bool IsNoAds() const;
    void RemoveAds();
    bool CheckInternet() const;
    void CheckResetAdsInterval();
    void TryInitAndRequestAd();
    void CooldownAdsIngame();
    void StopCooldownAdsIngame();
    void SetAdsInterval();

    // --- rewarded, banner, MREC ---
    void ShowRewardVideo(Completion actionDone, const std::string& position);
    void ShowBanner();
    void HideBanner();
    void InitializeMRecAds();
    void ShowMRec();
    void HideMRec();
    void ShowMessage(const std::string& msg);

    // --- reporting ---
    void BeaconLog(const std::string& name);

  private:
    friend struct AdsManagerTestAccess;  // the tests reach the banner toggle nothing calls

    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void InitializeBannerAds();
    void DelayInitBanner();
    void ToggleBannerVisibility();

    void OnInterstitialLoaded(const std::string& adUnitId, const services::mediation::AdInfo& info);
    void OnInterstitialLoadFailed(const std::string& adUnitId,
                                  const services::mediation::ErrorInfo& error);
    void OnInterstitialDisplayed(const std::string& adUnitId,
                                 const services::mediation::AdInfo& info);
    void OnInterstitialDisplayFailed(const std::string& adUnitId,
                                     const services::mediation::ErrorInfo& error,
                                     const services::mediation::AdInfo& info);
    void OnInterstitialClicked(const std::string& adUnitId,
                               const services::mediation::AdInfo& info);
    void OnInterstitialHidden(const std::string& adUnitId, const services::mediation::AdInfo& info);
    void InterstitialOnAdRevenuePaidEvent(const std::string& adUnitId,
                                          const services::mediation::AdInfo& info);

    void OnRewardedLoaded(const std::string& adUnitId, const services::mediation::AdInfo& info);
    void OnRewardedLoadFailed(const std::string& adUnitId,
                              const services::mediation::ErrorInfo& error);
    void OnRewardedDisplayed(const std::string& adUnitId, const services::mediation::AdInfo& info);
    void OnRewardedDisplayFailed(const std::string& adUnitId,
                                 const services::mediation::ErrorInfo& error,
                                 const services::mediation::AdInfo& info);
    void OnRewardedHidden(const std::string& adUnitId, const services::mediation::AdInfo& info);
    void OnRewardedReceived(const std::string& adUnitId, const services::mediation::Reward& reward,
                            const services::mediation::AdInfo& info);
    void RewardedOnAdRevenuePaidEvent(const std::string& adUnitId,
                                      const services::mediation::AdInfo& info);

    void OnBannerLoaded(const std::string& adUnitId, const services::mediation::AdInfo& info);
    void OnBannerLoadFailed(const std::string& adUnitId,
                            const services::mediation::ErrorInfo& error);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const services::mediation::AdInfo& info);

    void LogAdEvent(const std::string& evName, const std::string& placement,
                    const std::string& error);
    void TracelyLog(const std::string& eventName);
    void LogRevenue(const services::mediation::AdInfo& info, const char* first, const char* second);

    engine::Routine WaitEndAdsInterval();
    engine::Routine C_CooldownAdsIngame();
    engine::Routine WaitAndGiveReward();
    void TellIngameListeners(bool value);
    // Calls LoadInterstitial after SECONDS, in place of any later load already waiting.
    void ScheduleLoadInterstitial(float seconds);

    // The manager's own (a new world's manager has none pending).
    Completion actionFullAds;
    Completion actionRewarded;
    std::string forceAdsPosition;
    std::string rewardAdsPosition;
};

// Keeps one interstitial of the ad network loaded and shows it when the mediation has none
// ready (the backfill); can also show a bottom banner of the network.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "services/adnetwork/AdNetworkSdk.h"

class AdnetManager : public engine::Behaviour {
    ENGINE_TYPE("AdnetManager")

  public:
    using Completion = std::function<void()>;

    // The network's ad units (build settings).
    static const std::string& INTER_ID_ADS();
    static const std::string& BANNER_ID_ADS();

    static engine::Handle<AdnetManager> instance;

    // --- scene fields ---
    bool enableAdnetBanner = true;
    bool affectedToAOA = false;

    // --- run-time state ---
    std::shared_ptr<services::adnetwork::InterstitialAd> interstitialAd;
    int interstitialRetryAttempt = 0;
    bool doneAdsInterval = true;
    bool lastTimeShowAsBackFill = false;
    std::shared_ptr<services::adnetwork::BannerView> bannerView;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void ShowInterstitialAd(Completion actionDone, bool showAsBackfill);
    void RequestAndLoadInterstitialAd();
    void LoadBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyInterstitialAd();
    void PrintStatus(const std::string& message);
    void SetAdsInterval();

  private:
    void OnInterstitialLoaded();
    void OnInterstitialFailedToLoad(const services::adnetwork::AdError& error);
    void OnInterstitialClosed();
    void OnInterstitialFailedToShow(const services::adnetwork::AdError& error);
    engine::Routine WaitEndAdsInterval();
    // Ads removed ("NoAds" stored, or the ad manager's master switch off).
    static bool AdsRemoved();

    Completion actionFullAds;  // the manager's own: a new world's has none pending
};

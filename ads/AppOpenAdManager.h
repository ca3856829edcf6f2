// Loads an app-open ad of the ad network and shows it when the app returns to the foreground,
// if remote configuration and the ad manager allow it. A plain object, created on first use.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/adnetwork/AdNetworkSdk.h"

class AppOpenAdManager {
  public:
    using Completion = std::function<void()>;

    // The network's app-open ad unit (a build setting).
    static const std::string& AD_UNIT_ID();
    // The run's instance, made on first use (a new world starts without one).
    static AppOpenAdManager& Instance();

    std::shared_ptr<services::adnetwork::AppOpenAd> ad;
    bool isShowingAd = false;
    bool IsAdAvailable() const { return ad != nullptr; }

    void LoadAd();
    void ShowAdIfAvailable(Completion actionDone);

  private:
    void Fire();

    Completion actionFullAds;
    // Load completions and ad events check it, so none reaches a dropped instance.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

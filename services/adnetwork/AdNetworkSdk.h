// The ad network SDK (the backfill source): initialisation, interstitial objects, an
// adaptive bottom banner and app-open ads. Events arrive on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace services::adnetwork {

// An ad request; this app sends no targeting.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void(const AdError&)> OnAdFailedToShow;
};

enum class AdPosition { Top, Bottom };

// The anchored adaptive size of the current orientation at a width in pixels.
struct AdSize {
    int width = 0;
    bool anchoredAdaptive = true;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

enum class ScreenOrientation { Portrait, Landscape };

class AppOpenAd {
  public:
    virtual ~AppOpenAd() = default;
    virtual void Show() = 0;

    std::function<void()> OnAdDidDismissFullScreenContent;
    std::function<void(const AdError&)> OnAdFailedToPresentFullScreenContent;
    std::function<void()> OnAdDidPresentFullScreenContent;
    std::function<void()> OnAdDidRecordImpression;
    // Currency code and the value in micros.
    std::function<void(const std::string& currency, std::int64_t valueMicros)> OnPaidEvent;
};

using AppOpenLoadCallback =
    std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

class AdNetworkSdk {
  public:
    virtual ~AdNetworkSdk() = default;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    // Loads an app-open ad; CALLBACK gets the ad, or none and the load error.
    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                               const AdRequest& request, AppOpenLoadCallback callback) = 0;
};

}  // namespace services::adnetwork

// The ad mediation SDK as the app sees it: initialisation with a key, and the interstitial,
// rewarded, banner and MREC formats with load, ready, show and callbacks. Callbacks arrive on
// the main thread. After every show exactly one of "hidden" and "display failed" follows.
#pragma once

#include <functional>
#include <string>

namespace services::mediation {

// What the SDK tells about one ad (a loaded, shown or paid impression).
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "BANNER", "MREC"
    std::string networkName;
    std::string placement;
    double revenue = 0.0;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

struct Colour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

using AdCallback = std::function<void(const std::string& adUnitId, const AdInfo& info)>;
using LoadFailedCallback = std::function<void(const std::string& adUnitId, const ErrorInfo& error)>;
using DisplayFailedCallback =
    std::function<void(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info)>;
using RewardCallback =
    std::function<void(const std::string& adUnitId, const Reward& reward, const AdInfo& info)>;

// The seven interstitial callbacks; an unset one is skipped.
struct InterstitialCallbacks {
    AdCallback loaded;
    LoadFailedCallback loadFailed;
    AdCallback displayed;
    DisplayFailedCallback displayFailed;
    AdCallback clicked;
    AdCallback hidden;
    AdCallback revenuePaid;
};

// The eight rewarded callbacks.
struct RewardedCallbacks {
    AdCallback loaded;
    LoadFailedCallback loadFailed;
    AdCallback displayed;
    DisplayFailedCallback displayFailed;
    AdCallback clicked;
    AdCallback hidden;
    AdCallback revenuePaid;
    RewardCallback rewardReceived;
};

struct BannerCallbacks {
    AdCallback loaded;
    LoadFailedCallback loadFailed;
    AdCallback revenuePaid;
};

struct MRecCallbacks {
    AdCallback loaded;
    LoadFailedCallback loadFailed;
    AdCallback clicked;
    AdCallback revenuePaid;
    AdCallback expanded;
    AdCallback collapsed;
};

class MediationSdk {
  public:
    virtual ~MediationSdk() = default;

    // --- start-up ---
    virtual void SetOnInitialized(std::function<void()> callback) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // --- interstitial ---
    virtual void SetInterstitialCallbacks(InterstitialCallbacks callbacks) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    // --- rewarded ---
    virtual void SetRewardedCallbacks(RewardedCallbacks callbacks) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // --- banner ---
    virtual void SetBannerCallbacks(BannerCallbacks callbacks) = 0;
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Colour colour) = 0;
    virtual void SetBannerWidth(const std::string& adUnitId, float width) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // --- MREC ---
    virtual void SetMRecCallbacks(MRecCallbacks callbacks) = 0;
    virtual void CreateMRec(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;
};

}  // namespace services::mediation

// The simulated mediation SDK, in the manner of a real SDK in test mode: initialisation and
// loads complete after their latency through the main-thread queue, fills and failures follow
// the services settings, and every call and callback goes to the events record.
#pragma once

#include <map>
#include <memory>

#include "services/Services.h"
#include "services/Settings.h"
#include "services/mediation/MediationSdk.h"

namespace services::mediation {

class SimMediationSdk final : public MediationSdk {
  public:
    SimMediationSdk();

    void SetOnInitialized(std::function<void()> callback) override;
    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }

    void SetInterstitialCallbacks(InterstitialCallbacks callbacks) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;

    void SetRewardedCallbacks(RewardedCallbacks callbacks) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    void SetBannerCallbacks(BannerCallbacks callbacks) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Colour colour) override;
    void SetBannerWidth(const std::string& adUnitId, float width) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void SetMRecCallbacks(MRecCallbacks callbacks) override;
    void CreateMRec(const std::string& adUnitId, BannerPosition position) override;
    void ShowMRec(const std::string& adUnitId) override;
    void HideMRec(const std::string& adUnitId) override;

  private:
    struct Unit {
        bool loading = false;
        bool ready = false;
        bool showing = false;
    };
    enum class Format { Interstitial, Rewarded, Banner, MRec };

    const FormatSettings& SettingsOf(Format format) const;
    AdInfo InfoOf(Format format, const std::string& adUnitId) const;
    // Runs FN on the main thread after SECONDS of real time, unless this SDK is gone.
    void After(double seconds, std::function<void()> fn);
    // Draws the outcome of a load now and delivers it after the load latency.
    void StartLoad(Format format, const std::string& adUnitId, std::function<void()> onLoaded,
                   std::function<void(const ErrorInfo&)> onFailed);
    // The interstitial and the rewarded ad load and show alike; FORMAT is one of the two.
    void LoadFullScreen(Format format, const std::string& adUnitId);
    bool IsFullScreenReady(Format format, const std::string& adUnitId) const;
    void ShowFullScreen(Format format, const std::string& adUnitId);
    std::map<std::string, Unit>& UnitsOf(Format format);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SimRandom random_{1};
    bool initialized_ = false;
    bool initializing_ = false;
    bool keySet_ = false;
    std::function<void()> onInitialized_;
    InterstitialCallbacks inter_;
    RewardedCallbacks rewarded_;
    BannerCallbacks banner_;
    MRecCallbacks mrec_;
    std::map<std::string, Unit> interUnits_, rewardedUnits_;
};

}  // namespace services::mediation

// The simulated ad network SDK (test mode): latencies through the main-thread queue, fills by
// the services settings, every call and event in the events record.
#pragma once

#include <memory>

#include "services/Services.h"
#include "services/adnetwork/AdNetworkSdk.h"

namespace services::adnetwork {

class SimAdNetworkSdk final : public AdNetworkSdk {
  public:
    SimAdNetworkSdk();
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                       const AdRequest& request, AppOpenLoadCallback callback) override;

    // The shared fill generator of this SDK's ads.
    bool DrawFill(double fill);

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SimRandom random_{2};
};

}  // namespace services::adnetwork

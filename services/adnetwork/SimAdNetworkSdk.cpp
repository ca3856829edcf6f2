/*
 * Plays an ad network without contacting one: outcomes come from the settings in force and the
 * SDK's own random draws, and callbacks are posted to the world's real-time queue. A load draws
 * its outcome when it is asked for and delivers it after the configured delay. A show queues its
 * opening events, hands the screen to AdOverlay and reports the close from the overlay's callback.
 * Queued work holds only a weak token, so dropping the ad or the SDK before its turn cancels it
 * silently. Banners send no events and only switch their entry in BannerStrip.
 */
#include "services/adnetwork/SimAdNetworkSdk.h"

#include "engine/core/EventLog.h"
#include "engine/core/World.h"
#include "services/AdOverlay.h"
#include "services/BannerStrip.h"
#include "services/BuildSettings.h"
#include "services/Settings.h"

namespace services::adnetwork {
namespace {

constexpr const char* kSdk = "adnetwork";
constexpr int kNoFill = 3;
constexpr int kNetworkError = 2;

void Record(const char* call, engine::Json fields = engine::Json::object()) {
    engine::EventLog::Record(kSdk, call, fields);
}

// Runs FN after SECONDS of real time while TOKEN lives.
template <class T>
void After(double seconds, const std::weak_ptr<T>& token, std::function<void()> fn) {
    // With no world there is no queue to post to, so FN is dropped and the app gets no callback,
    // neither success nor failure.
    if (!engine::World::Exists()) return;
    engine::World::Get().PostAfterRealtime(seconds, [token, fn = std::move(fn)] {
        // The token is tested when the delay ends, not when the work is posted. The ads' callbacks
        // rely on this: they use the result of lock() without a null test.
        if (!token.expired()) fn();
    });
}

// The outcome of a load, drawn when it is asked for.
bool DrawLoad(SimAdNetworkSdk& sdk, const FormatSettings& s, AdError& error) {
    // Being offline is tested before the draw, so an offline load uses up no random number and
    // reports the network error whatever the fill chance. ERROR is left untouched on success.
    if (!NetworkReachable()) {
        error = AdError{kNetworkError, "Network error"};
        return false;
    }
    if (!sdk.DrawFill(s.fill)) {
        error = AdError{kNoFill, s.error};
        return false;
    }
    return true;
}

// The ad may outlive the SDK that made it, as it holds the SDK by plain reference. The weak
// sdkAlive_ token tells whether that reference may still be used. Instances must be owned by a
// shared_ptr, because weak_from_this supplies the token for queued work.
class SimInterstitial final : public InterstitialAd,
                              public std::enable_shared_from_this<SimInterstitial> {
  public:
    SimInterstitial(SimAdNetworkSdk& sdk, std::weak_ptr<int> sdkAlive, std::string unit)
        : sdk_(sdk), sdkAlive_(std::move(sdkAlive)), unit_(std::move(unit)) {}

    void LoadAd(const AdRequest&) override {
        Record("LoadInterstitial", {{"ad_unit", Redact(unit_)}});
        // This test must come before DrawLoad, which uses sdk_. A load refused here is recorded
        // but gets no callback.
        if (destroyed_ || sdkAlive_.expired()) return;
        const FormatSettings& s = CurrentSettings().adnetwork.interstitial;
        AdError error;
        const bool fills = DrawLoad(sdk_, s, error);
        std::weak_ptr<SimInterstitial> self = weak_from_this();
        After(s.load_seconds, self, [self, fills, error] {
            auto ad = self.lock();
            // Destroy may have been called during the delay while the app still held the ad, so
            // the flag is tested again and the result is discarded.
            if (ad->destroyed_) return;
            if (fills) {
                // Set before the callback, so that a handler calling Show from inside OnAdLoaded
                // finds the ad ready.
                ad->loaded_ = true;
                Record("OnAdLoaded", {{"format", "interstitial"}});
                if (ad->OnAdLoaded) ad->OnAdLoaded();
            } else {
                Record("OnAdFailedToLoad", {{"format", "interstitial"}, {"error", error.message}});
                if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad(error);
            }
        });
    }
    bool IsLoaded() const override { return loaded_ && !destroyed_; }
    void Show() override {
        Record("ShowInterstitial", {{"ad_unit", Redact(unit_)}});
        std::weak_ptr<SimInterstitial> self = weak_from_this();
        const FormatSettings& s = CurrentSettings().adnetwork.interstitial;
        if (!IsLoaded() || s.display_fails) {
            loaded_ = false;
            const AdError error{0, IsLoaded() ? "Display failed" : "The ad is not ready"};
            After(0.0, self, [self, error] {
                auto ad = self.lock();
                Record("OnAdFailedToShow", {{"format", "interstitial"}, {"error", error.message}});
                if (ad->OnAdFailedToShow) ad->OnAdFailedToShow(error);
            });
            return;
        }
        // One load pays for one show. Clearing the flag now, not when the ad opens, makes a second
        // Show before the next load take the failure path.
        loaded_ = false;
        // Copied out because s refers to the live settings, which may have changed by the time the
        // queued work runs.
        const double showSeconds = s.show_seconds;
        // Until this runs only the app's own shared_ptr keeps the ad alive. If it is released
        // first, neither the opening nor the close is reported.
        After(0.0, self, [self, showSeconds] {
            auto ad = self.lock();
            Record("OnAdOpening", {{"format", "interstitial"}});
            if (ad->OnAdOpening) ad->OnAdOpening();
            // A presented ad stays alive until it is dismissed, even if the app drops it.
            AdOverlay::Open(kSdk, "interstitial", showSeconds, [shown = ad] {
                Record("OnAdClosed", {{"format", "interstitial"}});
                if (shown->OnAdClosed) shown->OnAdClosed();
            });
        });
    }
    void Destroy() override {
        Record("DestroyInterstitial");
        destroyed_ = true;
        loaded_ = false;
    }

  private:
    SimAdNetworkSdk& sdk_;
    std::weak_ptr<int> sdkAlive_;
    std::string unit_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

class SimBanner final : public BannerView {
  public:
    explicit SimBanner(std::string unit) : unit_(std::move(unit)) {}
    // No fill is drawn and no result is delivered, as BannerView has no callbacks. Loading does
    // not put the banner on screen; Show does.
    void LoadAd(const AdRequest&) override { Record("LoadBanner", {{"ad_unit", Redact(unit_)}}); }
    void Show() override {
        Record("ShowBanner", {{"ad_unit", Redact(unit_)}});
        BannerStrip::Show(Key());
    }
    void Hide() override {
        Record("HideBanner", {{"ad_unit", Redact(unit_)}});
        BannerStrip::Hide(Key());
    }
    void Destroy() override {
        Record("DestroyBanner", {{"ad_unit", Redact(unit_)}});
        BannerStrip::Hide(Key());
    }

  private:
    // Unit "u1" gives "adnetwork:u1". The key depends on the unit alone, so two banner objects of
    // the same unit act on the same strip entry.
    std::string Key() const { return std::string(kSdk) + ":" + unit_; }

    std::string unit_;
};

// Created only once a load has succeeded, so it needs no loaded state, just a flag that allows a
// single presentation.
class SimAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<SimAppOpenAd> {
  public:
    void Show() override {
        Record("ShowAppOpenAd");
        std::weak_ptr<SimAppOpenAd> self = weak_from_this();
        const FormatSettings& s = CurrentSettings().adnetwork.app_open;
        // A show refused by display_fails leaves shown_ false, so the same ad can be tried again
        // once the setting changes. After an accepted show every further one fails here.
        if (shown_ || s.display_fails) {
            After(0.0, self, [self] {
                auto ad = self.lock();
                const AdError error{0, "The ad could not be presented"};
                Record("OnAdFailedToPresentFullScreenContent", {{"error", error.message}});
                if (ad->OnAdFailedToPresentFullScreenContent)
                    ad->OnAdFailedToPresentFullScreenContent(error);
            });
            return;
        }
        shown_ = true;
        const double showSeconds = s.show_seconds;
        // Dollars to micros: 0.0125 becomes 12500. The cast drops the fraction, so revenue under
        // one micro, such as 0.0000005, becomes 0 and sends no paid event.
        const auto micros = static_cast<std::int64_t>(s.revenue * 1e6);
        After(0.0, self, [self, showSeconds, micros] {
            auto ad = self.lock();
            // On screen first, then presented, the impression and its revenue.
            AdOverlay::Open(kSdk, "app_open", showSeconds, [shown = ad] {
                Record("OnAdDidDismissFullScreenContent");
                if (shown->OnAdDidDismissFullScreenContent)
                    shown->OnAdDidDismissFullScreenContent();
            });
            Record("OnAdDidPresentFullScreenContent");
            if (ad->OnAdDidPresentFullScreenContent) ad->OnAdDidPresentFullScreenContent();
            Record("OnAdDidRecordImpression");
            if (ad->OnAdDidRecordImpression) ad->OnAdDidRecordImpression();
            // An impression that earns nothing is not reported as paid.
            if (micros <= 0) return;
            Record("OnPaidEvent", {{"currency", "USD"}, {"value_micros", micros}});
            if (ad->OnPaidEvent) ad->OnPaidEvent("USD", micros);
        });
    }

  private:
    bool shown_ = false;
};

}  // namespace

// This initialiser takes precedence over the default member value in the header. The value is
// fixed, not taken from the clock.
SimAdNetworkSdk::SimAdNetworkSdk() : random_(0x61646e65) {}

bool SimAdNetworkSdk::DrawFill(double fill) {
    // The comparison is strict: with a fill of 0.25 a draw of 0.2 succeeds and one of 0.25 fails.
    // Interstitial and app-open loads share the generator, so the order of loads decides which
    // draw each one gets.
    return random_.Next() < fill;
}

void SimAdNetworkSdk::Initialize(std::function<void()> onComplete) {
    Record("Initialize");
    // The token is the SDK's own alive_, so destroying the SDK before the delay ends means
    // onComplete is not called.
    After(CurrentSettings().adnetwork.init_seconds, std::weak_ptr<int>(alive_),
          [onComplete = std::move(onComplete)] {
              Record("OnInitializationComplete");
              if (onComplete) onComplete();
          });
}

std::shared_ptr<InterstitialAd> SimAdNetworkSdk::CreateInterstitial(const std::string& adUnitId) {
    Record("CreateInterstitial", {{"ad_unit", Redact(adUnitId)}});
    // Passes the SDK by reference together with alive_, which the ad keeps as a weak pointer and
    // checks before it uses the reference.
    return std::make_shared<SimInterstitial>(*this, alive_, adUnitId);
}

std::shared_ptr<BannerView> SimAdNetworkSdk::CreateBanner(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) {
    Record("CreateBanner", {{"ad_unit", Redact(adUnitId)},
                            {"width", size.width},
                            {"adaptive", size.anchoredAdaptive},
                            {"position", position == AdPosition::Bottom ? "bottom" : "top"}});
    // Size and position go only into the record; the banner object is given just its unit.
    return std::make_shared<SimBanner>(adUnitId);
}

void SimAdNetworkSdk::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                                    const AdRequest&, AppOpenLoadCallback callback) {
    Record(
        "LoadAppOpenAd",
        {{"ad_unit", Redact(adUnitId)},
         {"orientation", orientation == ScreenOrientation::Portrait ? "portrait" : "landscape"}});
    const FormatSettings& s = CurrentSettings().adnetwork.app_open;
    AdError error;
    const bool fills = DrawLoad(*this, s, error);
    // No ad exists yet to serve as the token, so the SDK's alive_ stands in for it. The callback
    // is called without a test for empty, so callers must pass a real one.
    After(s.load_seconds, std::weak_ptr<int>(alive_),
          [fills, error, callback = std::move(callback)] {
              if (fills) {
                  Record("OnAppOpenAdLoaded");
                  // The callback receives the only reference to the new ad and must store it, or
                  // the ad is gone when the callback returns.
                  callback(std::make_shared<SimAppOpenAd>(), nullptr);
              } else {
                  Record("OnAppOpenAdFailedToLoad", {{"error", error.message}});
                  // The pointer refers to the copy held by this queued function, so the callback
                  // must copy the error if it needs it later.
                  callback(nullptr, &error);
              }
          });
}

}  // namespace services::adnetwork

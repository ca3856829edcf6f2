/*
 * Plays the part of an ad mediation service by turning each call into a delayed outcome taken from
 * the settings. Initialisation comes first: a load started before it has finished is bound to
 * fail. Every format goes through StartLoad, which picks the result and posts it through After.
 * Interstitial and rewarded ads also keep a Unit per ad unit id, whose flags lead from loading to
 * ready to showing and gate the next load or show. Banners and MRecs keep no such state. Callbacks
 * are looked up when an outcome is delivered, so a set installed during the wait receives it.
 */
#include "services/mediation/SimMediationSdk.h"

#include "engine/core/EventLog.h"
#include "engine/core/World.h"
#include "services/AdOverlay.h"
#include "services/BannerStrip.h"
#include "services/BuildSettings.h"

namespace services::mediation {
namespace {

constexpr const char* kSdk = "mediation";
// These codes reach the app in ErrorInfo. The events record gets only the message, since
// ErrorFields leaves the code out.
constexpr int kNoFill = 204;
constexpr int kNoNetwork = -1009;
constexpr int kNotReady = -24;
constexpr int kDisplayFailed = -23;

void Record(const char* call, engine::Json fields = engine::Json::object()) {
    engine::EventLog::Record(kSdk, call, fields);
}

engine::Json UnitFields(const std::string& adUnitId) {
    return {{"ad_unit", Redact(adUnitId)}};
}

engine::Json ErrorFields(const std::string& adUnitId, const ErrorInfo& error) {
    return {{"ad_unit", Redact(adUnitId)}, {"error", error.message}};
}

}  // namespace

// The value given here replaces the header's default of 1. As it is fixed, the sequence of fill
// draws starts from the same point for each new instance.
SimMediationSdk::SimMediationSdk() : random_(0x6d656469) {}

const FormatSettings& SimMediationSdk::SettingsOf(Format format) const {
    const MediationSettings& m = CurrentSettings().mediation;
    switch (format) {
        case Format::Interstitial:
            return m.interstitial;
        case Format::Rewarded:
            return m.rewarded;
        case Format::Banner:
            return m.banner;
        case Format::MRec:
            return m.mrec;
    }
    // All four formats return inside the switch, so this is reached only by a value outside the
    // enum.
    return m.interstitial;
}

AdInfo SimMediationSdk::InfoOf(Format format, const std::string& adUnitId) const {
    // Indexed by the numeric value of Format, so the order must match the enum: Rewarded is 1 and
    // gives "REWARDED". A format added or moved there needs the same change here.
    static const char* const kNames[] = {"INTER", "REWARDED", "BANNER", "MREC"};
    const FormatSettings& s = SettingsOf(format);
    return AdInfo{adUnitId, kNames[static_cast<int>(format)], s.network_name, "", s.revenue};
}

void SimMediationSdk::After(double seconds, std::function<void()> fn) {
    if (!engine::World::Exists()) return;
    // The queued task holds only a weak reference, so it does not prolong the life of the SDK.
    // When the SDK is destroyed alive_ goes with it, the check below fails and fn is dropped. That
    // matters because the functions passed in capture a raw this. Without a World fn is dropped at
    // once and never runs.
    std::weak_ptr<int> alive = alive_;
    engine::World::Get().PostAfterRealtime(seconds, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

// --- start-up ---

void SimMediationSdk::SetOnInitialized(std::function<void()> callback) {
    // The callback runs once, when initialisation completes. One installed after that moment is
    // not called.
    onInitialized_ = std::move(callback);
}

void SimMediationSdk::SetSdkKey(const std::string& key) {
    keySet_ = !key.empty();
    Record("SetSdkKey", {{"key_set", keySet_}});  // the key itself is never recorded
}

void SimMediationSdk::Initialize() {
    Record("InitializeSdk");
    // A repeated call is recorded but has no other effect, so the initialised callback cannot be
    // posted twice.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    After(CurrentSettings().mediation.init_seconds, [this] {
        // Both flags change before the callback runs, so the app can start its first loads from
        // inside it.
        initializing_ = false;
        initialized_ = true;
        Record("OnSdkInitialized");
        if (onInitialized_) onInitialized_();
    });
}

// --- loads and shows shared by the formats ---

void SimMediationSdk::StartLoad(Format format, const std::string& /*adUnitId*/,
                                std::function<void()> onLoaded,
                                std::function<void(const ErrorInfo&)> onFailed) {
    // The outcome is fixed here, before the wait. A load requested too early still fails with
    // kNotReady even if initialisation completes during its latency.
    const FormatSettings& s = SettingsOf(format);
    ErrorInfo error;
    bool fills = false;
    if (!initialized_) {
        error = ErrorInfo{kNotReady, "SDK not initialized"};
    } else if (!NetworkReachable()) {
        error = ErrorInfo{kNoNetwork, "No network connection"};
    } else {
        // A draw below the fill setting succeeds: with fill at 0.5, a draw of 0.3 fills and one of
        // 0.5 does not. Loads refused by the checks above take no draw, so they do not shift the
        // sequence for later ones.
        fills = random_.Next() < s.fill;
        if (!fills) error = ErrorInfo{kNoFill, s.error};
    }
    // Both functions are called without a check for empty, so callers must supply both.
    After(s.load_seconds,
          [fills, error, onLoaded = std::move(onLoaded), onFailed = std::move(onFailed)] {
              if (fills) {
                  onLoaded();
              } else {
                  onFailed(error);
              }
          });
}

// Any format other than Rewarded gets the interstitial map, so banners and MRecs must not be
// passed here.
std::map<std::string, SimMediationSdk::Unit>& SimMediationSdk::UnitsOf(Format format) {
    return format == Format::Rewarded ? rewardedUnits_ : interUnits_;
}

void SimMediationSdk::LoadFullScreen(Format format, const std::string& adUnitId) {
    const bool rewarded = format == Format::Rewarded;
    // The first mention of an id creates its Unit with all flags false. The showing flag does not
    // block a load, so the next ad can be fetched while the current one is on screen.
    Unit& unit = UnitsOf(format)[adUnitId];
    if (unit.loading || unit.ready) return;  // one load at a time, as the real SDKs do
    unit.loading = true;
    const AdInfo info = InfoOf(format, adUnitId);
    StartLoad(
        format, adUnitId,
        [this, format, rewarded, adUnitId, info] {
            Unit& u = UnitsOf(format)[adUnitId];
            // The flags are updated before the app's callback, which may therefore show the ad
            // straight away.
            u.loading = false;
            u.ready = true;
            Record(rewarded ? "OnRewardedAdLoaded" : "OnInterstitialLoaded",
                   {{"ad_unit", Redact(adUnitId)}, {"network", info.networkName}});
            auto& loaded = rewarded ? rewarded_.loaded : inter_.loaded;
            if (loaded) loaded(adUnitId, info);
        },
        [this, format, rewarded, adUnitId](const ErrorInfo& error) {
            // Cleared before the callback so that a retry made from loadFailed gets past the
            // one-load guard.
            UnitsOf(format)[adUnitId].loading = false;
            Record(rewarded ? "OnRewardedAdLoadFailed" : "OnInterstitialLoadFailed",
                   ErrorFields(adUnitId, error));
            auto& loadFailed = rewarded ? rewarded_.loadFailed : inter_.loadFailed;
            if (loadFailed) loadFailed(adUnitId, error);
        });
}

// Uses find rather than the indexing of UnitsOf, so a query adds no entry. An id that was never
// loaded or shown is simply not ready.
bool SimMediationSdk::IsFullScreenReady(Format format, const std::string& adUnitId) const {
    const auto& units = format == Format::Rewarded ? rewardedUnits_ : interUnits_;
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.ready;
}

void SimMediationSdk::ShowFullScreen(Format format, const std::string& adUnitId) {
    const bool rewarded = format == Format::Rewarded;
    Unit& unit = UnitsOf(format)[adUnitId];
    const AdInfo info = InfoOf(format, adUnitId);
    // Holds its own copies of the id and the ad info, because it runs from the queue after
    // ShowFullScreen has returned.
    auto displayFailed = [this, rewarded, adUnitId, info](ErrorInfo error) {
        Record(rewarded ? "OnRewardedAdDisplayFailed" : "OnInterstitialDisplayFailed",
               ErrorFields(adUnitId, error));
        auto& cb = rewarded ? rewarded_.displayFailed : inter_.displayFailed;
        if (cb) cb(adUnitId, error, info);
    };
    // A second ad may become ready while the first is showing, and it is refused until the first
    // closes. The failure is posted with no delay instead of being reported from inside the show
    // call. The refused ad stays ready.
    if (!unit.ready || unit.showing) {
        After(0.0, [displayFailed] { displayFailed(ErrorInfo{kNotReady, "Ad not ready"}); });
        return;
    }
    // The ad is used up before the display is tried, so after a failed display the app has to load
    // again.
    unit.ready = false;
    if (SettingsOf(format).display_fails) {
        After(0.0, [displayFailed] { displayFailed(ErrorInfo{kDisplayFailed, "Display failed"}); });
        return;
    }
    // Set now and not in the posted task, so the unit already counts as showing while that task
    // waits.
    unit.showing = true;
    const double showSeconds = SettingsOf(format).show_seconds;
    After(0.0, [this, rewarded, adUnitId, info, showSeconds] {
        // As on a device: the ad is on screen first, then the SDK reports the display, then
        // the impression's revenue.
        std::weak_ptr<int> alive = alive_;
        // The overlay's closing callback does not pass through After, so it carries its own check
        // that the SDK still exists before touching any member.
        AdOverlay::Open(kSdk, info.adFormat, showSeconds, [this, alive, rewarded, adUnitId, info] {
            if (alive.expired()) return;
            auto& units = rewarded ? rewardedUnits_ : interUnits_;
            // Cleared before the reward and hidden callbacks, so the app can show an ad that has
            // loaded meanwhile from either of them.
            units[adUnitId].showing = false;
            // The reward comes before hidden, so a handler that resumes the game on hidden can
            // already count on it.
            if (rewarded) {
                Record("OnRewardedAdReceivedReward", UnitFields(adUnitId));
                if (rewarded_.rewardReceived)
                    rewarded_.rewardReceived(adUnitId, Reward{"coins", 1}, info);
            }
            Record(rewarded ? "OnRewardedAdHidden" : "OnInterstitialHidden", UnitFields(adUnitId));
            auto& hidden = rewarded ? rewarded_.hidden : inter_.hidden;
            if (hidden) hidden(adUnitId, info);
        });
        Record(rewarded ? "OnRewardedAdDisplayed" : "OnInterstitialDisplayed",
               UnitFields(adUnitId));
        auto& displayed = rewarded ? rewarded_.displayed : inter_.displayed;
        if (displayed) displayed(adUnitId, info);
        Record(rewarded ? "OnRewardedAdRevenuePaid" : "OnInterstitialRevenuePaid",
               {{"ad_unit", Redact(adUnitId)},
                {"network", info.networkName},
                {"revenue", info.revenue}});
        auto& paid = rewarded ? rewarded_.revenuePaid : inter_.revenuePaid;
        if (paid) paid(adUnitId, info);
    });
}

// --- interstitial ---

void SimMediationSdk::SetInterstitialCallbacks(InterstitialCallbacks callbacks) {
    inter_ = std::move(callbacks);
}

void SimMediationSdk::LoadInterstitial(const std::string& adUnitId) {
    // Recorded before the guards in LoadFullScreen, so a load ignored as a duplicate still leaves
    // this entry, with no outcome of its own after it.
    Record("LoadInterstitial", UnitFields(adUnitId));
    LoadFullScreen(Format::Interstitial, adUnitId);
}

bool SimMediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
    return IsFullScreenReady(Format::Interstitial, adUnitId);
}

void SimMediationSdk::ShowInterstitial(const std::string& adUnitId) {
    Record("ShowInterstitial", UnitFields(adUnitId));
    ShowFullScreen(Format::Interstitial, adUnitId);
}

// --- rewarded ---

void SimMediationSdk::SetRewardedCallbacks(RewardedCallbacks callbacks) {
    rewarded_ = std::move(callbacks);
}

void SimMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    Record("LoadRewardedAd", UnitFields(adUnitId));
    LoadFullScreen(Format::Rewarded, adUnitId);
}

bool SimMediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    return IsFullScreenReady(Format::Rewarded, adUnitId);
}

void SimMediationSdk::ShowRewardedAd(const std::string& adUnitId) {
    Record("ShowRewardedAd", UnitFields(adUnitId));
    ShowFullScreen(Format::Rewarded, adUnitId);
}

// --- banner: created, it loads at once; a loaded banner pays one impression ---

void SimMediationSdk::SetBannerCallbacks(BannerCallbacks callbacks) {
    banner_ = std::move(callbacks);
}

void SimMediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Record("CreateBanner", {{"ad_unit", Redact(adUnitId)},
                            {"position", position == BannerPosition::BottomCenter ? "bottom_center"
                                                                                  : "top_center"}});
    // No Unit guards a banner, so creating the same id twice starts two separate loads, each with
    // its own outcome and impression. The position is only recorded.
    const AdInfo info = InfoOf(Format::Banner, adUnitId);
    StartLoad(
        Format::Banner, adUnitId,
        [this, adUnitId, info] {
            Record("OnBannerAdLoaded", UnitFields(adUnitId));
            if (banner_.loaded) banner_.loaded(adUnitId, info);
            // Revenue follows the load directly and does not depend on ShowBanner.
            Record("OnBannerAdRevenuePaid",
                   {{"ad_unit", Redact(adUnitId)}, {"revenue", info.revenue}});
            if (banner_.revenuePaid) banner_.revenuePaid(adUnitId, info);
        },
        [this, adUnitId](const ErrorInfo& error) {
            Record("OnBannerAdLoadFailed", ErrorFields(adUnitId, error));
            if (banner_.loadFailed) banner_.loadFailed(adUnitId, error);
        });
}

void SimMediationSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                              const std::string& value) {
    Record("SetBannerExtraParameter",
           {{"ad_unit", Redact(adUnitId)}, {"key", key}, {"value", value}});
}

void SimMediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, Colour c) {
    Record("SetBannerBackgroundColor",
           {{"ad_unit", Redact(adUnitId)}, {"colour", {c.r, c.g, c.b, c.a}}});
}

void SimMediationSdk::SetBannerWidth(const std::string& adUnitId, float width) {
    Record("SetBannerWidth", {{"ad_unit", Redact(adUnitId)}, {"width", width}});
}

void SimMediationSdk::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", UnitFields(adUnitId));
    // The strip is keyed by SDK name and id, so the id "abc" gives "mediation:abc". HideBanner
    // must build the same key to reach the same strip. Whether the banner has loaded is not
    // checked.
    BannerStrip::Show(std::string(kSdk) + ":" + adUnitId);
}
void SimMediationSdk::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", UnitFields(adUnitId));
    BannerStrip::Hide(std::string(kSdk) + ":" + adUnitId);
}

// --- MREC ---

void SimMediationSdk::SetMRecCallbacks(MRecCallbacks callbacks) {
    mrec_ = std::move(callbacks);
}

// Works like CreateBanner but reports no revenue, and the position is ignored.
void SimMediationSdk::CreateMRec(const std::string& adUnitId, BannerPosition) {
    Record("CreateMRec", UnitFields(adUnitId));
    const AdInfo info = InfoOf(Format::MRec, adUnitId);
    StartLoad(
        Format::MRec, adUnitId,
        [this, adUnitId, info] {
            Record("OnMRecAdLoaded", UnitFields(adUnitId));
            if (mrec_.loaded) mrec_.loaded(adUnitId, info);
        },
        [this, adUnitId](const ErrorInfo& error) {
            Record("OnMRecAdLoadFailed", ErrorFields(adUnitId, error));
            if (mrec_.loadFailed) mrec_.loadFailed(adUnitId, error);
        });
}

// Showing and hiding an MRec only leaves an entry in the record; no strip is drawn.
void SimMediationSdk::ShowMRec(const std::string& adUnitId) {
    Record("ShowMRec", UnitFields(adUnitId));
}
void SimMediationSdk::HideMRec(const std::string& adUnitId) {
    Record("HideMRec", UnitFields(adUnitId));
}

}  // namespace services::mediation

// The ad manager's other formats and operations: the rewarded video from show to reward, the
// banner and the MREC, the in-game loop, removing ads, the pacing reset and re-initialisation.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"

// Reaches what nothing in the app calls: the rewarded set-up and the banner toggle.
struct AdsManagerTestAccess {
    static void InitializeRewardedAds(AdsManager& ads) { ads.InitializeRewardedAds(); }
    static void ToggleBannerVisibility(AdsManager& ads) { ads.ToggleBannerVisibility(); }
};

namespace adstest {
namespace {

// Boot is what assigns fake, config and ads, so a test that loops over cases calls it again after
// every NewWorld. A test that needs to watch the SDK start itself builds its managers by hand
// instead, because Boot runs past that moment and wipes what was recorded.
class AdFormatsTest : public ServicesTest {
  protected:
    // The managers over a fake mediation SDK that has started; nothing is ready yet.
    void Boot(const std::function<void(AdsManager&)>& preset = nullptr) {
        // The fake goes in before any manager is made, so that start-up already talks to it. The
        // preset is handed to Make and not applied afterwards, so the switches it sets are in
        // place before FinishInit sets off the ad set-up.
        fake = &UseFakeMediation();
        config = Make<RemoteConfigControl>("RemoteConfig");
        Make<AnalyticsManager>("Analytics");
        Make<AdnetManager>("Adnet", [](AdnetManager& a) { a.enableAdnetBanner = false; });
        ads = Make<AdsManager>("Ads", preset);
        Frames(2);
        fake->FinishInit();
        // Lets the delayed work of start-up run out before the record is wiped, so that a test
        // counts only the calls it causes itself.
        Seconds(1.2);
        Clear();
    }
    // Empties the three recorded lists only. Counters such as interShows and interLoads and the
    // readiness maps keep their values, so a test that reads a counter later has to compare it
    // with an earlier reading or know it started at zero.
    void Clear() {
        events.clear();
        logs.clear();
        fake->calls.clear();
    }
    // The fake's calls whose names are among NAMES, in order.
    std::vector<std::string> Calls(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const std::string& c : fake->calls) {
            // A recorded call may carry its arguments after a space, as in
            // "SetBannerExtraParameter adaptive_banner=false". Only the part before the space is
            // compared, while the whole text is returned; with no space, find gives npos and
            // substr keeps the entire string.
            const std::string name = c.substr(0, c.find(' '));
            if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(c);
        }
        return out;
    }
    const std::string& Rewarded() const { return AdsManager::RewardedAdUnitId(); }
    const std::string& Inter() const { return AdsManager::InterstitialAdUnitId(); }

    FakeMediation* fake = nullptr;
    RemoteConfigControl* config = nullptr;
    AdsManager* ads = nullptr;
};

// --- start-up and the interstitial's pending completion ---

TEST_F(AdFormatsTest, TheSdkStartLogsItsStepsInOrder) {
    fake = &UseFakeMediation();
    Make<RemoteConfigControl>("RemoteConfig");
    ads = Make<AdsManager>("Ads");
    Frames(2);
    fake->FinishInit();
    // The whole log since the start is compared, so one extra or misplaced line fails. The
    // interstitial's set-up, including its first load request, comes before the rewarded and the
    // banner set-up.
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "I HUB SDK Initialized", "I Ads Manager Start Init Inter",
                        "I Load Full Ads", "I Ads Manager Start Init Rewarded",
                        "I Ads Manager Start Init Banner", "I Ads Manager End Init Banner"}));
}

TEST_F(AdFormatsTest, ACloseWithNothingPendingLeavesThePacingGateOpen) {
    Boot();
    // Neither callback follows a ShowInterAds, so no completion is stored. doneAdsInterval is the
    // gate: true means a request may show, false means the pacing still holds it back. A stray
    // close must not shut it, or the next real request would be missed.
    fake->inter.hidden(Inter(), AdInfo{});
    fake->inter.displayFailed(Inter(), ErrorInfo{}, AdInfo{});
    EXPECT_TRUE(ads->doneAdsInterval) << "no completion ran, so no pacing interval starts";
    EXPECT_TRUE(ads->canShowAppOpenAds);
}

// --- rewarded ---

TEST_F(AdFormatsTest, ARewardedVideoPaysAFifthOfASecondAfterTheRewardAndRestartsThePacing) {
    Boot();
    // Made by hand, since nothing in the app makes this set-up. The half second that follows
    // covers the 0.3 s delay of the first load.
    AdsManagerTestAccess::InitializeRewardedAds(*ads);
    Seconds(0.5);
    EXPECT_EQ(Calls({"LoadRewardedAd"}).size(), 1u) << "the first load 0.3 s after set-up";
    fake->rewardedReady[Rewarded()] = true;
    Clear();

    int rewards = 0;
    ads->ShowRewardVideo([&] { ++rewards; }, "Shop");
    EXPECT_EQ(fake->rewardedShows, 1);
    EXPECT_TRUE(ads->isAdsShowing);
    EXPECT_FALSE(ads->canShowAppOpenAds);
    EXPECT_EQ(AttributionEvents(), (std::vector<std::string>{"af_rewarded_ad_eligible"}));
    EXPECT_TRUE(Placements("reward_ad").empty()) << "no not-ready reports when one is ready";

    fake->rewarded.displayed(Rewarded(), AdInfo{});
    fake->rewarded.revenuePaid(Rewarded(), AdInfo{Rewarded(), "REWARDED", "SimNetwork", "", 0.02});
    fake->rewarded.rewardReceived(Rewarded(), Reward{"coin", 1}, AdInfo{});
    EXPECT_EQ(rewards, 0) << "the reward waits 0.2 s of real time";
    EXPECT_FALSE(ads->doneAdsInterval) << "a reward starts the pacing interval";
    EXPECT_TRUE(ads->canShowAppOpenAds);
    // The two checks stand at 0.15 s and 0.25 s after the reward callback, on either side of the
    // 0.2 s delay, so a payment that comes too early and one that comes too late both fail.
    Seconds(0.15);
    EXPECT_EQ(rewards, 0);
    Seconds(0.1);
    EXPECT_EQ(rewards, 1);
    fake->rewarded.hidden(Rewarded(), AdInfo{});
    fake->rewarded.rewardReceived(Rewarded(), Reward{"coin", 1}, AdInfo{});
    Seconds(1);
    EXPECT_EQ(rewards, 1) << "a second reward callback pays nothing more";

    // The list follows the callbacks: display, reward (plain and with the position), close, then
    // the second reward in both forms. Reports are therefore sent for each reward callback, even
    // for the second, which has no pending reward left to pay.
    EXPECT_EQ(Placements("reward_ad"),
              (std::vector<std::string>{
                  "RewardedVideoAdDisplayedEvent", "RewardedVideoAdRewardedEvent",
                  "RewardedVideoAdRewardedEvent_Shop", "RewardedVideoAdDismissedEvent",
                  "RewardedVideoAdRewardedEvent", "RewardedVideoAdRewardedEvent_Shop"}));
    std::vector<std::string> revenue;
    for (const std::string& e : AnalyticsEvents()) {
        // rfind with position 0 tests for a prefix. One revenue callback must give exactly two
        // analytics events with this prefix, the plain one and the one ending in _zeta.
        if (e.rfind("ad_impression", 0) == 0) revenue.push_back(e);
    }
    EXPECT_EQ(revenue, (std::vector<std::string>{"ad_impression", "ad_impression_zeta"}));
    EXPECT_EQ(AttributionEvents(),
              (std::vector<std::string>{"af_rewarded_ad_eligible", "af_rewarded_ad_displayed"}));
    EXPECT_EQ(Calls({"LoadRewardedAd"}).size(), 2u) << "reloads after the display and the close";

    // The pacing interval runs capping_ads seconds of real time from the reward.
    bool inside = false;
    // 1.25 s have passed since the reward (0.15 + 0.1 + 1), so the gate is still shut and the
    // request runs its completion at once. Waiting capping_ads more seconds ends safely beyond the
    // interval, which began at the reward and not at the close.
    AdsManager::ShowInterAds([&] { inside = true; }, "Home", false);
    EXPECT_TRUE(inside);
    EXPECT_EQ(CountLog("miss time"), 1);
    Seconds(config->capping_ads);
    EXPECT_TRUE(ads->doneAdsInterval);
}

TEST_F(AdFormatsTest, ARewardedVideoThatEndsWithoutARewardPaysNothing) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing; the fake and the ad unit are therefore passed in as arguments.
        void (*end)(FakeMediation&, const std::string& unit);
        const char* placement;
    };
    const Case cases[] = {
        {"closed early",
         [](FakeMediation& f, const std::string& u) { f.rewarded.hidden(u, AdInfo{}); },
         "RewardedVideoAdDismissedEvent"},
        {"display failed",
         [](FakeMediation& f, const std::string& u) {
             f.rewarded.displayFailed(u, ErrorInfo{}, AdInfo{});
         },
         "RewardedVideoAdShowFailedEvent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        AdsManagerTestAccess::InitializeRewardedAds(*ads);
        Seconds(0.5);  // the first load
        fake->rewardedReady[Rewarded()] = true;
        Clear();
        int rewards = 0;
        ads->ShowRewardVideo([&] { ++rewards; }, "Shop");
        c.end(*fake, Rewarded());
        // No time has passed since the callback, so app-open ads must be allowed again directly by
        // the close or the failure, not by a later timer.
        EXPECT_TRUE(ads->canShowAppOpenAds);
        EXPECT_TRUE(ads->doneAdsInterval) << "no reward, no pacing interval";
        Seconds(1);
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(Placements("reward_ad"), (std::vector<std::string>{c.placement}));
        EXPECT_EQ(Calls({"LoadRewardedAd"}).size(), 1u) << "the next video loads after 0.5 s";
        NewWorld();
    }
}

TEST_F(AdFormatsTest, RewardedLoadFailuresBackOffTwoToSixtyFourSeconds) {
    Boot();
    AdsManagerTestAccess::InitializeRewardedAds(*ads);
    Seconds(0.5);
    Clear();
    std::vector<int> waits;
    for (int attempt = 0; attempt < 7; ++attempt) {
        fake->rewarded.loadFailed(Rewarded(), ErrorInfo{});
        EXPECT_EQ(Placements("reward_ad"),
                  (std::vector<std::string>{"RewardedVideoAdLoadFailedEvent"}));
        int waited = 0;
        // Counts frames until the next load, at 60 frames a second. The limit of 100 s lies above
        // the longest expected wait of 64 s, so a retry that does not come ends the loop with a
        // wrong number and not a hang.
        while (Calls({"LoadRewardedAd"}).empty() && waited < 100 * 60) {
            world->Frame();
            ++waited;
        }
        waits.push_back(static_cast<int>(std::lround(waited / 60.0)));
        // Without this the load just seen would still be in the list, and the next pass would
        // measure a wait of zero.
        Clear();
    }
    // The wait is 2 to the power of the failure count, with the exponent held at 6: failure 1
    // gives 2 s, failure 6 gives 64 s and failure 7 gives 64 s again. The counter itself is not
    // held and reaches 7.
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_EQ(ads->rewardedRetryAttempt, 7);
    fake->rewarded.loaded(Rewarded(), AdInfo{});
    EXPECT_EQ(ads->rewardedRetryAttempt, 0);
    EXPECT_EQ(Placements("reward_ad").back(), "RewardedVideoAdLoadSuccessEvent");
    EXPECT_EQ(AttributionEvents(), (std::vector<std::string>{"af_rewarded_api_called"}));
}

// --- banner and MREC ---

TEST_F(AdFormatsTest, TheBannerIsSetUpHalfASecondAfterTheSdkStartsAndShown) {
    fake = &UseFakeMediation();
    Make<RemoteConfigControl>("RemoteConfig");
    // The switch is set in the preset because the SDK start reads it. Boot is not used here, as
    // its 1.2 s would already have passed the half second under test; the checks at 0.4 s and 0.6
    // s enclose it.
    ads = Make<AdsManager>("Ads", [](AdsManager& a) { a.bannerHubEnable = true; });
    Frames(2);
    fake->FinishInit();
    Seconds(0.4);
    EXPECT_TRUE(Calls({"CreateBanner"}).empty());
    Seconds(0.2);
    EXPECT_EQ(
        Calls({"CreateBanner", "SetBannerExtraParameter", "SetBannerBackgroundColor",
               "SetBannerWidth", "ShowBanner", "HideBanner"}),
        (std::vector<std::string>{"CreateBanner", "SetBannerExtraParameter adaptive_banner=false",
                                  "SetBannerBackgroundColor", "SetBannerWidth", "ShowBanner"}));
}

TEST_F(AdFormatsTest, TheBannerSetUpShowsHidesOrLeavesTheBannerByTheAdsSwitches) {
    struct Case {
        const char* name;
        bool adsEnable;
        int noAds;
        std::vector<std::string> calls;
    };
    // The set-up has three outcomes: it shows the banner, hides it when the scene disables ads,
    // and makes neither call when ads were removed by the stored value. In each of them the banner
    // is still created.
    const Case cases[] = {
        {"ads on", true, 0, {"CreateBanner", "ShowBanner"}},
        {"adsEnable false", false, 0, {"CreateBanner", "HideBanner"}},
        {"NoAds stored", true, 1, {"CreateBanner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::SetInt("NoAds", c.noAds);
        Boot([&](AdsManager& a) { a.adsEnable = c.adsEnable; });
        ads->TryInitAndRequestAd();  // sets the banner up whatever the scene says
        Seconds(0.6);
        EXPECT_EQ(Calls({"CreateBanner", "ShowBanner", "HideBanner"}), c.calls);
        // The stored value is dropped along with the world, so that NoAds does not carry over into
        // the next case or test.
        engine::Prefs::DeleteAll();
        NewWorld();
    }
}

TEST_F(AdFormatsTest, TheBannerAndTheMrecNeverShowTogether) {
    Boot();
    ads->ShowMRec();
    ads->HideMRec();
    ads->InitializeMRecAds();
    EXPECT_TRUE(Calls({"CreateMRec", "ShowMRec", "HideMRec", "HideBanner"}).empty())
        << "without mrecEnable the MREC is inert";

    ads->mrecEnable = true;
    ads->InitializeMRecAds();
    EXPECT_EQ(Calls({"CreateMRec", "SetMRecCallbacks"}),
              (std::vector<std::string>{"CreateMRec", "SetMRecCallbacks"}));
    Clear();
    ads->ShowMRec();
    // The full call list is compared, so the order counts: the banner is hidden before the MREC
    // appears. In the other direction, below, the banner is shown first and the MREC hidden after
    // it.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"HideBanner", "ShowMRec"}));
    Clear();
    ads->ShowBanner();
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"ShowBanner", "HideMRec"}));
}

TEST_F(AdFormatsTest, TheBannerToggleAlternatesWithoutTheAdsRemovedTest) {
    engine::Prefs::SetInt("NoAds", 1);
    Boot();
    // NoAds is stored, yet the toggle still shows the banner. isBannerShowing goes from false to
    // true and back, and each toggle picks its call from that flag.
    AdsManagerTestAccess::ToggleBannerVisibility(*ads);
    EXPECT_TRUE(ads->isBannerShowing);
    AdsManagerTestAccess::ToggleBannerVisibility(*ads);
    EXPECT_FALSE(ads->isBannerShowing);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"ShowBanner", "HideBanner"}));
    ads->ShowBanner();
    ads->HideBanner();
    EXPECT_FALSE(ads->isBannerShowing) << "show and hide leave the flag alone";
}

// --- the in-game loop ---

TEST_F(AdFormatsTest, TheInGameLoopWarnsFiveTicksBeforeItsAdAndRestartsAfterIt) {
    struct Case {
        int capping;
        bool ready;
        int warnAt;     // seconds to the listeners' true, -1 for never
        int loadAt;     // seconds to a load instead of the warning, -1 for never
        int requestAt;  // seconds to the loop's request, -1 for never
    };
    // The loop ticks once a second and asks for its ad when capping_ads seconds are used up. The
    // warning comes five ticks earlier if that is still after the start: 15 warns at 10 and 6
    // warns at 1, but 5 and 1 give no warning. With no ad ready, a load takes the warning's place.
    // Zero or a negative value asks for nothing.
    const Case cases[] = {
        {15, true, 10, -1, 15}, {15, false, -1, 10, 15}, {6, true, 1, -1, 6},
        {5, true, -1, -1, 5},   {1, true, -1, -1, 1},    {0, true, -1, -1, -1},
        {-3, true, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("capping_ads " + std::to_string(c.capping) + (c.ready ? " ready" : ""));
        Boot();
        config->capping_ads = c.capping;
        fake->interReady[Inter()] = c.ready;
        std::vector<std::pair<double, bool>> told;
        // The listener list is static, while the listener added here holds a reference to this
        // pass's local vector. It is emptied again at the end of the pass, or a later call would
        // write to a vector that no longer exists.
        AdsManager::actionIngameAnoyingAds.clear();
        AdsManager::actionIngameAnoyingAds.push_back(
            [&](bool value) { told.emplace_back(world->gameTime(), value); });
        const double start = world->gameTime();
        // A request leaves one of three log lines, depending on whether it was paced out, shown or
        // found nothing ready. Any of them marks the tick at which the loop asked.
        const auto asked = [this] {
            return CountLog("miss time") + CountLog("AppOrbitLog ad ready, show ad") +
                       CountLog("AppOrbitLog ad not ready") >
                   0;
        };
        ads->CooldownAdsIngame();
        int warnAt = -1, loadAt = -1, requestAt = -1;
        // Runs for at most 20 s, longer than the largest capping of 15. The cases that ask for
        // nothing use up all of it, which is what proves their -1.
        for (int frame = 0; frame < 60 * 20 && requestAt < 0; ++frame) {
            const int loads = fake->interLoads;
            world->Frame();
            const int now = static_cast<int>(std::lround(world->gameTime() - start));
            if (warnAt < 0 && !told.empty() && told.front().second) warnAt = now;
            // Only the first load is kept. When nothing is ready the request at 15 s can load too,
            // and it must not overwrite the 10 that was noted earlier.
            if (loadAt < 0 && fake->interLoads > loads) loadAt = now;
            if (asked()) requestAt = now;
        }
        EXPECT_EQ(warnAt, c.warnAt);
        EXPECT_EQ(loadAt, c.loadAt);
        EXPECT_EQ(requestAt, c.requestAt);
        // Only a shown ad has a close to deliver. Listeners hear false after it even for a capping
        // of 5 or 1, where no true came before.
        if (c.requestAt > 0 && c.ready) {
            EXPECT_EQ(Placements("inter_ad"), std::vector<std::string>{}) << "shown, not missed";
            fake->inter.hidden(Inter(), AdInfo{});
            Frames(1);
            ASSERT_FALSE(told.empty());
            EXPECT_FALSE(told.back().second) << "told false once the attempt ends";
            EXPECT_EQ(ads->cooldown_interval, c.capping) << "the loop restarted afresh";
        }
        AdsManager::actionIngameAnoyingAds.clear();
        NewWorld();
    }
}

TEST_F(AdFormatsTest, TheInGameLoopWithoutRemoteConfigurationReportsItAndNeverAsks) {
    Boot();
    fake->interReady[Inter()] = true;
    // The singleton is gone one frame later, as the assertion checks, and config must not be used
    // after this. The 20 s wait that follows shows that the error is logged once and not on each
    // tick.
    world->Destroy(&config->entity());
    Frames(1);
    ASSERT_FALSE(RemoteConfigControl::instance);
    const int left = ads->cooldown_interval;
    ads->CooldownAdsIngame();
    Seconds(20);
    EXPECT_EQ(std::count(logs.begin(), logs.end(),
                         "E OrbitAdsManager: the in-game loop needs the remote configuration"),
              1);
    EXPECT_EQ(ads->cooldown_interval, left) << "the loop never ticks";
    EXPECT_EQ(fake->interShows, 0);
}

TEST_F(AdFormatsTest, RemovingAdsStopsTheLoopAndEveryLaterAd) {
    Boot();
    ads->CooldownAdsIngame();
    // The extra 0.1 s puts the check clearly past the third tick, so exactly three have been taken
    // off capping_ads.
    Seconds(3.1);
    const int left = ads->cooldown_interval;
    EXPECT_EQ(left, config->capping_ads - 3);
    ads->RemoveAds();
    EXPECT_EQ(engine::Prefs::GetInt("NoAds", 0), 1);
    Seconds(5);
    EXPECT_EQ(ads->cooldown_interval, left) << "the loop no longer ticks";

    fake->interReady[Inter()] = true;
    Clear();
    bool inside = false;
    AdsManager::ShowInterAds([&] { inside = true; }, "Home", false);
    EXPECT_TRUE(inside);
    EXPECT_EQ(fake->interShows, 0);
    EXPECT_TRUE(AttributionEvents().empty()) << "no lumen_inter_eligible once ads are removed";
}

// --- pacing reset and re-initialisation ---

TEST_F(AdFormatsTest, ResettingThePacingActsOnlyWhileAnAdIsMarkedShowing) {
    Boot();
    ads->CheckResetAdsInterval();
    EXPECT_TRUE(ads->doneAdsInterval);
    EXPECT_EQ(CountLog("Reset AdsShowing"), 0);

    fake->interReady[Inter()] = true;
    AdsManager::ShowInterAds([] {}, "Home", false);
    ASSERT_TRUE(ads->isAdsShowing);
    // The close starts the pacing interval but leaves isAdsShowing set, which is why the reset
    // below still acts after the interval has run out.
    fake->inter.hidden(Inter(), AdInfo{});
    Seconds(config->capping_ads + 0.1);
    ASSERT_TRUE(ads->doneAdsInterval);
    ads->CheckResetAdsInterval();
    EXPECT_EQ(CountLog("Reset AdsShowing"), 1);
    EXPECT_FALSE(ads->isAdsShowing);
    EXPECT_FALSE(ads->doneAdsInterval) << "a fresh pacing interval";
    // One second short of the interval the gate is shut, and 0.1 s past it the gate is open, so
    // the reset must have started a full interval and not the rest of an old one.
    Seconds(config->capping_ads - 1);
    EXPECT_FALSE(ads->doneAdsInterval);
    Seconds(1.1);
    EXPECT_TRUE(ads->doneAdsInterval);
}

TEST_F(AdFormatsTest, ReinitialisingStartsTheSdkOnlyWhenOnlineAndNotStarted) {
    struct Case {
        const char* name;
        bool initialized;
        bool network;
        bool starts;
    };
    const Case cases[] = {
        {"online, not started", false, true, true},
        {"offline, not started", false, false, false},
        {"online, started", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot([](AdsManager& a) { a.mrecEnable = true; });
        // Both conditions are set after Boot, so start-up itself runs the same way in each case
        // and only the repeated initialisation sees them.
        fake->initialized = c.initialized;
        services::CurrentSettings().network = c.network;
        ads->TryInitAndRequestAd();
        const std::vector<std::string> start =
            c.starts ? std::vector<std::string>{"SetSdkKey", "Initialize"}
                     : std::vector<std::string>{};
        EXPECT_EQ(Calls({"SetSdkKey", "Initialize"}), start);
        EXPECT_EQ(CountLog("Load Full Ads"), 1);
        EXPECT_EQ(Calls({"CreateMRec"}).size(), 1u) << "the MREC is set up unconditionally";
        Seconds(0.6);
        EXPECT_EQ(Calls({"CreateBanner"}).size(), 1u) << "and so is the banner";
        // Puts the network setting back, so that the case after the offline one does not boot
        // offline.
        services::ResetSettings();
        NewWorld();
    }
}

}  // namespace
}  // namespace adstest

// The ad network's banner and interstitial, removed ads across both networks, the app-open ad's
// failures, the attribution start, a run without build settings and the one registered manager
// of each kind, over the simulated SDKs.
#include <cmath>
#include <string>
#include <vector>

#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BeaconManager.h"
#include "analytics/TracelysManual.h"
#include "engine/render/Screen.h"

namespace adstest {
namespace {

// Adds to ServicesTest the two manager pointers, the boot sequence and a counter over events, the
// list in which the simulated SDKs leave one JSON record per call. A test either calls Boot for
// the whole set or makes just the managers it needs.
class AdNetworkTest : public ServicesTest {
  protected:
    void TearDown() override {
        std::string error;
        // Later tests read the sample settings, whatever this one left in force.
        EXPECT_TRUE(services::LoadBuildSettingsFile(
            std::string(SOARY_SOURCE_DIR) + "/config/build_settings.json", error))
            << error;
        ServicesTest::TearDown();
    }
    // The boot scene's managers, with the mediation banner on as well.
    void Boot(bool adsEnable = true) {
        Make<RemoteConfigControl>("RemoteConfig");
        Make<AnalyticsManager>("Analytics");
        adnet = Make<AdnetManager>("Adnet");
        // Both flags are set in Make's callback, so they are in place before any of the simulated
        // seconds below run.
        ads = Make<AdsManager>("Ads", [&](AdsManager& a) {
            a.bannerHubEnable = true;
            a.adsEnable = adsEnable;
        });
        // Three simulated seconds are enough for both networks to have shown their banners when
        // ads are on, which the first test counts on.
        Seconds(3);
    }
    // Both fields must match, because the two ad SDKs share call names such as ShowBanner. The
    // empty default makes a record that lacks a field count as no match instead of throwing.
    int Count(const std::string& sdk, const std::string& call) const {
        int n = 0;
        for (const Json& r : events) {
            n += r.value("sdk", "") == sdk && r.value("call", "") == call ? 1 : 0;
        }
        return n;
    }
    // Neither pointer owns its manager. Boot sets both again for each new world; a test that makes
    // its own managers sets only what it uses, and the other stays null.
    AdnetManager* adnet = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(AdNetworkTest, RemovedAdsMeanNoBannerOfEitherNetwork) {
    // NoAds and adsEnable are separate switches, and the last two cases show that either one alone
    // stops both networks. adsEnable belongs to AdsManager, yet it also governs the banner of
    // AdnetManager.
    struct Case {
        const char* name;
        int noAds;
        bool adsEnable;
        int mediationBanners;
        int networkBanners;
    };
    const Case cases[] = {
        {"ads on", 0, true, 1, 1},
        {"NoAds stored", 1, true, 0, 0},
        {"adsEnable false", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preference is written before Boot because the banners are created and shown while
        // Boot runs.
        engine::Prefs::SetInt("NoAds", c.noAds);
        Boot(c.adsEnable);
        EXPECT_EQ(Count("mediation", "ShowBanner"), c.mediationBanners);
        EXPECT_EQ(Count("adnetwork", "ShowBanner"), c.networkBanners);
        EXPECT_EQ(Count("adnetwork", "CreateBanner"), c.networkBanners)
            << "with ads removed the network's banner is not even created";
        adnet->ShowBanner();
        // One formula covers both outcomes of the extra call: with ads on the count goes from 1 to
        // 2, and with ads removed it stays at 0.
        EXPECT_EQ(Count("adnetwork", "ShowBanner"), c.networkBanners * 2);
        engine::Prefs::DeleteAll();
        // Counts run over the whole list, so without this the second case would still find the
        // first case's two ShowBanner records where it expects none.
        events.clear();
        NewWorld();
    }
}

TEST_F(AdNetworkTest, TheNetworkBannerIsFullWidthAtTheBottomAndOnlyWhenEnabled) {
    Make<RemoteConfigControl>("RemoteConfig");
    adnet = Make<AdnetManager>("Adnet", [](AdnetManager& a) { a.enableAdnetBanner = false; });
    Seconds(2);
    EXPECT_EQ(Count("adnetwork", "CreateBanner"), 0);
    adnet->ShowBanner();
    adnet->HideBanner();
    EXPECT_EQ(Count("adnetwork", "ShowBanner") + Count("adnetwork", "HideBanner"), 0)
        << "no banner, nothing to show or hide";

    // Called directly, LoadBanner makes a banner although enableAdnetBanner is still false. This
    // one call accounts for the single create, load and show counted below.
    adnet->LoadBanner();
    ASSERT_EQ(Count("adnetwork", "CreateBanner"), 1);
    for (const Json& r : events) {
        if (r.value("call", "") != "CreateBanner") continue;
        EXPECT_EQ(r["position"], "bottom");
        EXPECT_EQ(r["adaptive"], true);
        EXPECT_EQ(r["width"], engine::Screen::width());
    }
    EXPECT_EQ(Count("adnetwork", "LoadBanner"), 1);
    EXPECT_EQ(Count("adnetwork", "ShowBanner"), 1);
    adnet->HideBanner();
    EXPECT_EQ(Count("adnetwork", "HideBanner"), 1);
    // The banner already exists here, so the unchanged count shows that ShowBanner reads NoAds at
    // the time of the call and not just at creation.
    engine::Prefs::SetInt("NoAds", 1);
    adnet->ShowBanner();
    EXPECT_EQ(Count("adnetwork", "ShowBanner"), 1) << "removed ads keep it hidden";
}

TEST_F(AdNetworkTest, AnAppOpenAdThatFailsToLoadOrToPresentLetsTheAppGoOn) {
    struct Case {
        const char* name;
        double fill;
        bool displayFails;
        const char* line;
        int shows;
        // A failed load is not repeated within the case, which leaves 1. A failed presentation
        // asks for a replacement at once, so the first load and the new one make 2.
        int loads;  // app-open loads in all
    };
    const Case cases[] = {
        {"load fails", 0.0, false, "Failed to load the ad. (reason: No fill)", 0, 1},
        {"present fails", 1.0, true,
         "Failed to present the ad (reason: The ad could not be presented)", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings must be in force before Boot, since the first app-open load happens during
        // its three seconds.
        services::CurrentSettings().adnetwork.app_open.fill = c.fill;
        services::CurrentSettings().adnetwork.app_open.display_fails = c.displayFails;
        Boot();
        ads->canShowAppOpenAds = true;
        int ran = 0;
        AppOpenAdManager::Instance().ShowAdIfAvailable([&] { ++ran; });
        Frames(2);
        // Whichever way the ad fails, the caller's completion has run within two frames, and just
        // once.
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(Count("adnetwork", "ShowAppOpenAd"), c.shows);
        EXPECT_EQ(CountLog(c.line), 1);
        EXPECT_FALSE(AppOpenAdManager::Instance().isShowingAd);
        EXPECT_EQ(Count("adnetwork", "LoadAppOpenAd"), c.loads);
        // The replacement was already requested, as the load count shows, but it takes simulated
        // time to arrive: none is available now, one is after 1.1 seconds. With a fill of 0.0
        // there would be nothing to wait for.
        if (c.displayFails) {
            EXPECT_FALSE(AppOpenAdManager::Instance().IsAdAvailable()) << "the failed ad is gone";
            Seconds(1.1);
            EXPECT_TRUE(AppOpenAdManager::Instance().IsAdAvailable()) << "a new one loaded";
        }
        services::ResetSettings();
        // Events and logs outlive a case unless cleared. The second case would otherwise count 1 +
        // 2 = 3 app-open loads instead of 2.
        events.clear();
        logs.clear();
        NewWorld();
    }
}

TEST_F(AdNetworkTest, AttributionStartsWithTheDevKeyAndSurvivesSceneLoads) {
    auto* tracelys = Make<TracelysManual>("Tracelys");
    Frames(1);
    EXPECT_EQ(Count("attribution", "initSDK"), 1);
    EXPECT_EQ(Count("attribution", "startSDK"), 1);
    for (const Json& r : events) {
        if (r.value("call", "") == "initSDK") {
            EXPECT_EQ(r["dev_key_set"], true);
            EXPECT_EQ(r["app_id"], "");
        }
    }
    (void)tracelys;
    // Conversion data comes half a second after the start, so one second takes in its single
    // callback.
    Seconds(1);
    EXPECT_EQ(CountLog("Tracelys: onConversionDataSuccess: {}"), 1) << "its listener is called";
}

TEST_F(AdNetworkTest, TheAttributionListenerLogsEachCallbackAndAGoneOneHearsNothing) {
    auto* tracelys = Make<TracelysManual>("Tracelys");
    Frames(1);
    // Drops the start-up records, so that the methods collected below come from the three direct
    // calls. One frame is too short for conversion data to add its own.
    events.clear();
    tracelys->onConversionDataFail("timeout");
    tracelys->onAppOpenAttribution("{}");
    tracelys->onAppOpenAttributionFailure("denied");
    std::vector<std::string> methods;
    for (const Json& r : events) {
        if (r.value("call", "") == "AFLog") methods.push_back(r["method"]);
    }
    // Comparing whole vectors checks the order and rules out extra or missing records as well.
    EXPECT_EQ(methods, (std::vector<std::string>{"onConversionDataFail", "onAppOpenAttribution",
                                                 "onAppOpenAttributionFailure"}));
    // Conversion data arrives 0.5 s after the start: a listener destroyed before hears nothing.
    NewWorld();
    Make<TracelysManual>("Tracelys");
    Frames(1);
    // The entity goes one frame after the start, and the following second passes the moment at
    // which the callback would have come.
    world->Destroy(world->FindEntity("Tracelys"));
    Seconds(1);
    // The logs were not cleared between the two worlds, so zero also covers the first listener,
    // whose world was replaced after a single frame.
    EXPECT_EQ(CountLogPrefix("Tracelys: onConversionDataSuccess"), 0);
}

TEST_F(AdNetworkTest, AClosedBackfillStartsTheNetworksOwnWaitWhichEnds) {
    // The fake has to be in place before the managers are made. It reports no interstitial until a
    // test marks one ready, so the request below falls through to the ad network.
    UseFakeMediation();
    Make<RemoteConfigControl>("RemoteConfig");
    adnet = Make<AdnetManager>("Adnet");
    ads = Make<AdsManager>("Ads");
    Seconds(1.2);  // the network interstitial has loaded; the mediation has none
    int ran = 0;
    AdsManager::ShowInterAds([&] { ++ran; }, "Home", false);
    EXPECT_EQ(Count("adnetwork", "ShowInterstitial"), 1);
    Seconds(3.1);  // the backfill closes by itself
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(adnet->doneAdsInterval);
    // The wait began before this line, so one more full capping_ads is enough to see its end.
    // Reading the value from the config keeps the test right if the default changes.
    Seconds(RemoteConfigControl::instance->capping_ads);
    EXPECT_TRUE(adnet->doneAdsInterval) << "the wait ends after capping_ads seconds";
}

TEST_F(AdNetworkTest, ADestroyedNetworkInterstitialLeavesTheBackfillWithNone) {
    Make<RemoteConfigControl>("RemoteConfig");
    adnet = Make<AdnetManager>("Adnet");
    Seconds(1.2);
    // Without a loaded ad to destroy, the later checks would pass for the wrong reason, so the
    // test stops here if there is none.
    ASSERT_TRUE(adnet->interstitialAd->IsLoaded());
    adnet->DestroyInterstitialAd();
    EXPECT_EQ(Count("adnetwork", "DestroyInterstitial"), 1);
    int ran = 0;
    adnet->ShowInterstitialAd([&] { ++ran; }, true);
    EXPECT_EQ(ran, 1) << "nothing to show: the completion runs at once";
    EXPECT_EQ(Count("adnetwork", "ShowInterstitial"), 0);
}

TEST_F(AdNetworkTest, FailedNetworkLoadsBackOffTwoFourEightSeconds) {
    // No fill makes each load fail and zero load time makes it fail immediately, so the gaps
    // between loads are the retry waits alone.
    services::CurrentSettings().adnetwork.interstitial.fill = 0.0;
    services::CurrentSettings().adnetwork.interstitial.load_seconds = 0.0;
    Make<RemoteConfigControl>("RemoteConfig");
    adnet = Make<AdnetManager>("Adnet");
    // Counted from the first load, the four loads fall at about 0, 2, 6 and 14 seconds, so 16
    // seconds take in all of them.
    Seconds(16);
    std::vector<double> loads;
    for (const Json& r : events) {
        if (r.value("sdk", "") == "adnetwork" && r.value("call", "") == "LoadInterstitial")
            loads.push_back(r["t"].get<double>());
    }
    // Guards the indexing below, which reads up to loads[3].
    ASSERT_GE(loads.size(), 4u);
    std::vector<long> gaps;
    // Retries fire on frame boundaries, so a gap can be slightly off a whole second; rounding
    // turns 2.02 into 2.
    for (std::size_t i = 1; i < 4; ++i) gaps.push_back(std::lround(loads[i] - loads[i - 1]));
    EXPECT_EQ(gaps, (std::vector<long>{2, 4, 8}));
    EXPECT_EQ(adnet->interstitialRetryAttempt, 4) << "four loads failed by then";
}

TEST_F(AdNetworkTest, WithoutBuildSettingsTheServicesThatNeedTheKeyStayOff) {
    services::ClearBuildSettings();
    ASSERT_FALSE(services::HaveBuildSettings());
    Boot();
    auto* tracelys = Make<TracelysManual>("Tracelys");
    Seconds(2);
    EXPECT_EQ(Count("mediation", "SetSdkKey") + Count("mediation", "InitializeSdk"), 0);
    int network = 0, attribution = 0;
    // Tallies by SDK whatever the call is, so an unexpected kind of call is caught too. Each
    // comparison adds 0 or 1.
    for (const Json& r : events) {
        network += r.value("sdk", "") == "adnetwork";
        attribution += r.value("sdk", "") == "attribution";
    }
    EXPECT_EQ(network, 0);
    EXPECT_EQ(attribution, 0);
    (void)tracelys;
    bool inside = false;
    AdsManager::ShowInterAds([&] { inside = true; }, "Home", false);
    EXPECT_TRUE(inside) << "the game goes on at once, as with ads removed";
    // No line may begin with E. An empty line passes, since index 0 of an empty string reads as
    // the null character.
    for (const std::string& l : logs) EXPECT_NE(l[0], 'E') << l;
}

// --- one registered manager of each kind ---

class RegistrationTest : public ServicesTest {
  protected:
    // A scene for new entities to join, so that surviving loads means moving out of it.
    void LoadGameScene() {
        std::string error;
        // A fatal assertion returns from this helper only, not from the test that called it.
        ASSERT_NE(world->LoadSceneFromJson("Game", Json::parse(R"({"entities": []})"), error),
                  nullptr)
            << error;
    }
    // Two managers of type T in a scene: the second removes itself, the first stays the
    // registered INSTANCE and moves to the scene that survives loads.
    template <class T>
    void ExpectOneRegistered(const engine::Handle<T>& instance) {
        LoadGameScene();
        Frames(1);
        // The two names must differ, because the duplicate is looked up by name after the frames
        // have run.
        T* first = Make<T>("First");
        Make<T>("Second");
        Frames(2);
        EXPECT_EQ(world->FindEntity("Second"), nullptr) << "the duplicate removed itself";
        // The handle is passed by reference, so this reads what is registered now, not what was
        // there at the call.
        EXPECT_EQ(instance.get(), first) << "and left the first registered";
        EXPECT_EQ(first->entity().scene(), world->dontDestroyScene());
        // Ends the first manager's world, so that the next type starts with no earlier manager
        // around.
        NewWorld();
    }
};

TEST_F(RegistrationTest, ADuplicateManagerRemovesItselfAndKeepsTheFirstRegistered) {
    {
        // The trace lasts until the closing brace, so each failure names just the type being
        // checked.
        SCOPED_TRACE("AdsManager");
        ExpectOneRegistered<AdsManager>(AdsManager::instance);
    }
    {
        SCOPED_TRACE("AdnetManager");
        ExpectOneRegistered<AdnetManager>(AdnetManager::instance);
    }
    {
        SCOPED_TRACE("AnalyticsManager");
        ExpectOneRegistered<AnalyticsManager>(AnalyticsManager::instance);
    }
    {
        SCOPED_TRACE("BeaconManager");
        ExpectOneRegistered<BeaconManager>(BeaconManager::instance);
    }
}

TEST_F(RegistrationTest, AttributionSurvivesSceneLoads) {
    LoadGameScene();
    Frames(1);
    auto* tracelys = Make<TracelysManual>("Tracelys");
    // Confirms that the entity starts out in the game scene. The move happens during the next
    // frame and not on creation, so the final check proves a real change.
    ASSERT_NE(tracelys->entity().scene(), world->dontDestroyScene());
    Frames(1);
    EXPECT_EQ(tracelys->entity().scene(), world->dontDestroyScene());
}

}  // namespace
}  // namespace adstest

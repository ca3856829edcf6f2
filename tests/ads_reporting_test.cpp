// Revenue events and funnel reports of the rewarded and banner formats.
#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"

namespace adstest {
namespace {

// Plays ad formats through the managers and reads back what was reported to analytics, attribution
// and the screen. A test first changes settings or preferences, since Boot already starts the SDK
// and loads ads, then triggers a show on AdsManager and lets time pass. The results come from the
// record list that the base fixture fills, so tests clear it after Boot when they want to see just
// their own action.
class ReportingTest : public ServicesTest {
  protected:
    // Managers over the simulated mediation SDK, with the banner on.
    void Boot() {
        Make<RemoteConfigControl>("RemoteConfig");
        Make<AnalyticsManager>("Analytics");
        Make<AdnetManager>("Adnet");
        // The banner flag goes in through the preset, so it is already set when the manager's
        // creation step runs.
        ads = Make<AdsManager>("Ads", [](AdsManager& a) { a.bannerHubEnable = true; });
        Seconds(3);  // SDK started, interstitial and banner loaded
    }
    std::vector<Json> Revenue() const {
        std::vector<Json> out;
        for (const Json& r : events) {
            // Records of other calls may lack these keys, so value() supplies an empty default.
            // The prefix test accepts the plain "ad_impression" as well as its suffixed forms such
            // as "ad_impression_zeta".
            const std::string e = r.value("event", "");
            if (r.value("call", "") == "LogEvent" && e.rfind("ad_impression", 0) == 0)
                out.push_back(r);
        }
        return out;
    }
    AdsManager* ads = nullptr;
};

TEST_F(ReportingTest, AnInterstitialImpressionReportsOrbitThenLumenWithSixParameters) {
    Boot();
    // Boot has already produced the banner's two revenue events; left in place, they would make
    // the count below 4 instead of 2.
    events.clear();
    int done = 0;
    AdsManager::ShowInterAds([&] { ++done; }, "Home", false);
    // Six frames are enough for the impression but not for the ad to close, which is why done is
    // still 0 further down.
    Seconds(0.1);
    const auto revenue = Revenue();
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[0]["event"], "ad_impression_orbit");
    EXPECT_EQ(revenue[1]["event"], "ad_impression_lumen");
    EXPECT_EQ(revenue[0]["params"], revenue[1]["params"]);
    EXPECT_EQ(revenue[0]["params"], Json::parse(R"([["ad_platform","string","Adwell"],
        ["ad_source","string","SimNetwork"],["ad_unit_name","string","<InterstitialAdUnitId>"],
        ["ad_format","string","INTER"],["value","double",0.0125],["currency","string","USD"]])"))
        << "the unit goes to the SDK and is masked in the record";
    EXPECT_EQ(done, 0);
    // The callback belongs to the closing of the ad, not to its showing, so it needs this extra
    // time.
    Seconds(3);
    EXPECT_EQ(done, 1);
}

TEST_F(ReportingTest, BannerImpressionsReportAdImpressionThenZeta) {
    Boot();
    std::vector<std::string> names;
    for (const Json& r : Revenue()) names.push_back(r["event"]);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_impression", "ad_impression_zeta"}));
    EXPECT_EQ(Placements("banner_ad"), (std::vector<std::string>{"banner_loaded"}));
    EXPECT_EQ(CountLog("Banner Loaded:"), 1) << "the empty banner unit of this build";
}

TEST_F(ReportingTest, ABannerLoadFailureSendsTheSdkErrorAndBacksOff) {
    // A fill of 0.0 makes every banner load fail. It has to be set before Boot, because the first
    // load happens there.
    services::CurrentSettings().mediation.banner.fill = 0.0;
    services::CurrentSettings().mediation.banner.error = "No fill for banner";
    Boot();
    ASSERT_FALSE(events.empty());
    // The first banner_ad record is the one compared; the loop stops there, as later retries add
    // more of them.
    for (const Json& r : events) {
        if (r.value("event", "") == "banner_ad") {
            EXPECT_EQ(
                r["params"],
                Json::parse(
                    R"([["placement","string","banner_load_fail"],["error","string","No fill for banner"]])"));
            break;
        }
    }
    // Three failures re-create the banner after 2, 4 and 8 s.
    std::vector<double> creates;
    for (const Json& r : events) {
        if (r.value("sdk", "") == "mediation" && r.value("call", "") == "CreateBanner")
            creates.push_back(r["t"]);
    }
    // With 1 s of load latency before each wait, creations fall at t, t+3, t+8 and t+17. Boot's 3
    // s plus these 16 s reach the fourth, provided the first came within about two seconds.
    Seconds(16);
    creates.clear();
    // The records were not cleared after Boot, so index 0 is the very first creation and the gaps
    // line up with waits of 2, 4 and 8 s.
    for (const Json& r : events) {
        if (r.value("sdk", "") == "mediation" && r.value("call", "") == "CreateBanner")
            creates.push_back(r["t"]);
    }
    ASSERT_GE(creates.size(), 4u);
    EXPECT_NEAR(creates[1] - creates[0], 2 + 1.0, 0.05)
        << "load latency 1 s, then the 2 s back-off";
    EXPECT_NEAR(creates[2] - creates[1], 4 + 1.0, 0.05);
    EXPECT_NEAR(creates[3] - creates[2], 8 + 1.0, 0.05);
}

TEST_F(ReportingTest, ABannerIsCreatedButNotShownWhenAdsAreRemoved) {
    // The preference is stored before Boot so that the managers find it when they start.
    engine::Prefs::SetInt("NoAds", 1);
    Boot();
    int created = 0, shown = 0;
    for (const Json& r : events) {
        if (r.value("sdk", "") != "mediation") continue;
        // The comparison adds 1 or 0, so these are plain counts of matching calls.
        created += r.value("call", "") == "CreateBanner";
        shown += r.value("call", "") == "ShowBanner";
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(shown, 0);
}

TEST_F(ReportingTest, RewardedWithNothingReadyAndNoNetwork) {
    Boot();
    services::CurrentSettings().network = false;
    services::Reset();  // an SDK with nothing loaded
    events.clear();
    int rewarded = 0;
    ads->ShowRewardVideo([&] { ++rewarded; }, "Shop");
    // No frame has run since ShowRewardVideo, so the toasts and reports must be made within the
    // call itself, in this order.
    std::vector<std::string> toasts;
    for (const Json& r : events) {
        if (r.value("call", "") == "Toast.makeText") toasts.push_back(r["text"]);
    }
    EXPECT_EQ(toasts, (std::vector<std::string>{"Ads not ready yet!", "No internet connection!"}));
    // Two reports go out for one request: the first tells whether the network was up, the second
    // is the same with or without it.
    EXPECT_EQ(Placements("reward_ad"),
              (std::vector<std::string>{"RewardedVideoAdNotReady_InternetNotReady",
                                        "RewardedVideoAdNotReady"}));
    EXPECT_EQ(AttributionEvents(), (std::vector<std::string>{"af_rewarded_ad_eligible"}));
    // Five seconds give a late reward the chance to arrive and fail the test; app-open ads must
    // also be allowed at the end of it.
    Seconds(5);
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(ads->canShowAppOpenAds);
}

TEST_F(ReportingTest, RewardedFallsBackToAReadyInterstitial) {
    Boot();
    events.clear();
    int rewarded = 0;
    // Boot leaves an interstitial loaded but no rewarded ad, so the request is reported as not
    // ready and the interstitial is shown in its place.
    ads->ShowRewardVideo([&] { ++rewarded; }, "Shop");
    EXPECT_EQ(Placements("reward_ad"),
              (std::vector<std::string>{"RewardedVideoAdNotReady_InternetReady",
                                        "RewardedVideoAdNotReady"}));
    // After one second the interstitial is still open, so a reward here would have been granted
    // too early.
    Seconds(1);
    EXPECT_EQ(rewarded, 0);
    Seconds(3);
    EXPECT_EQ(rewarded, 1) << "runs when the interstitial closes";
}

}  // namespace
}  // namespace adstest

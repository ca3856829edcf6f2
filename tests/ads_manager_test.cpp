// The interstitial decision: the pacing gate, ads removed, back-off, backfill and app-open ads.
#include <cmath>
#include <ostream>
#include <string>

#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"

namespace adstest {
namespace {

// completions is not reset by Boot, so a test that boots several times sets it back to zero
// itself.
class AdsManagerTest : public ServicesTest {
  protected:
    // The boot scene's managers over a fake mediation SDK that has started.
    void Boot(bool affectedToAOA = false, bool backfillFills = false) {
        // A fill of 1 makes the backfill's load succeed and 0 makes it fail. It has to be set
        // before AdnetManager exists, because the backfill is loaded during start-up and the
        // outcome is settled then.
        services::CurrentSettings().adnetwork.interstitial.fill = backfillFills ? 1.0 : 0.0;
        fake = &UseFakeMediation();
        config = Make<RemoteConfigControl>("RemoteConfig");
        analytics = Make<AnalyticsManager>("Analytics");
        adnet =
            Make<AdnetManager>("Adnet", [&](AdnetManager& a) { a.affectedToAOA = affectedToAOA; });
        ads = Make<AdsManager>("Ads");
        Frames(2);
        fake->FinishInit();
        Seconds(1.2);  // the backfill load (1 s) has ended
        // Mediation is ready by default, so a plain Request shows a mediation ad. Tests that want
        // the backfill or the not-ready path clear interReady first.
        fake->interReady[AdsManager::InterstitialAdUnitId()] = true;
        events.clear();
        logs.clear();
    }
    // A request whose completion counts its runs; RAN_INSIDE tells whether it ran in the call.
    void Request(const std::string& position, bool ignore, bool* ranInside = nullptr) {
        // Shared, since the completion may run long after this call has returned.
        auto returned = std::make_shared<bool>(false);
        AdsManager::ShowInterAds(
            [this, returned, ranInside] {
                ++completions;
                // While ShowInterAds is still running, returned is false and true is written here;
                // a completion run later by Close writes false. ranInside is a bare pointer, so
                // the caller's variable has to live until the completion has run.
                if (ranInside) *ranInside = !*returned;
            },
            position, ignore);
        *returned = true;
    }
    void Close() { fake->inter.hidden(AdsManager::InterstitialAdUnitId(), AdInfo{}); }

    FakeMediation* fake = nullptr;
    RemoteConfigControl* config = nullptr;
    AnalyticsManager* analytics = nullptr;
    AdnetManager* adnet = nullptr;
    AdsManager* ads = nullptr;
    int completions = 0;
};

TEST_F(AdsManagerTest, FirstRequestShowsAndASecondOneBeforeTheCloseMissesTime) {
    Boot();
    bool inside = true;
    // inside starts as true, the opposite of what a delayed completion writes, and the completion
    // counter shows that nothing has run yet. The gate closes as soon as the ad is shown, before
    // any close.
    Request("Bird Game Replay", false, &inside);
    EXPECT_EQ(fake->interShows, 1);
    EXPECT_EQ(completions, 0) << "the completion waits for the close";
    EXPECT_FALSE(ads->doneAdsInterval);
    EXPECT_FALSE(ads->canShowAppOpenAds);

    bool secondInside = false;
    Request("Home", false, &secondInside);
    EXPECT_TRUE(secondInside);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CountLog("miss time"), 1);

    // The close runs the first request's completion, bringing the count to 2. The missed request
    // took no ad but still replaced the stored position, so the closing report carries Home and
    // not the position of the ad that was shown.
    Close();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(ads->canShowAppOpenAds);
    EXPECT_EQ(Placements("inter_ad"), (std::vector<std::string>{"InterstitialAdClosedEvent",
                                                                "InterstitialAdClosedEvent_Home"}))
        << "the position text is that of the latest request";
}

TEST_F(AdsManagerTest, ThePacingIntervalRunsOnRealTimeFromTheClose) {
    Boot();
    Request("Bird Game Replay", false);
    // Timeline: the ad stays up for 10 s and is closed, a request 5 s later is missed, and one 16
    // s after the close shows. Had the interval begun at the show, 15 s would have counted at the
    // first of these requests.
    Seconds(10);  // the ad stays up; the interval has not started yet
    Close();
    EXPECT_EQ(completions, 1);
    world->SetTimeScale(0.0f);  // a loss dialog freezes the game clock, not the pacing
    Seconds(5);
    fake->interReady[AdsManager::InterstitialAdUnitId()] = true;
    Request("Bird Game Replay", false);
    EXPECT_EQ(CountLog("miss time"), 1);
    EXPECT_EQ(fake->interShows, 1);
    Seconds(11);  // 16 s after the close
    Request("Bird Game Replay", false);
    EXPECT_EQ(fake->interShows, 2);
    // One completion came from the close and one from the missed request. The third request's ad
    // is still open, so its completion is pending.
    EXPECT_EQ(completions, 2);
}

TEST_F(AdsManagerTest, IgnoringTheIntervalShowsWhileTheGateIsClosed) {
    Boot();
    Request("Bird Game Replay", false);
    Close();
    // Marked ready again for the second show, so that the closed gate is the one thing that could
    // stop it. The last argument of the request, true, is what lets it through.
    fake->interReady[AdsManager::InterstitialAdUnitId()] = true;
    Request("loop", true);
    EXPECT_EQ(fake->interShows, 2);
    EXPECT_EQ(CountLog("miss time"), 0);
}

TEST_F(AdsManagerTest, TheCappingComesFromRemoteConfigurationOrTwentySeconds) {
    Boot();
    // Changed after start-up and still honoured, so the interval must read the value when it is
    // needed and not keep a copy from the start.
    config->capping_ads = 3;
    Request("a", false);
    Close();
    Seconds(3.1);
    EXPECT_TRUE(ads->doneAdsInterval);

    // With the configuration destroyed the interval falls back to 20 s; the checks at 19.9 s and
    // 20.1 s enclose that value. The gate had reopened just before, so this request shows and is
    // not missed.
    world->Destroy(&config->entity());
    Frames(1);
    fake->interReady[AdsManager::InterstitialAdUnitId()] = true;
    Request("a", false);
    Close();
    Seconds(19.9);
    EXPECT_FALSE(ads->doneAdsInterval);
    Seconds(0.2);
    EXPECT_TRUE(ads->doneAdsInterval);
}

// What the caller sees in each situation of the decision.
struct Situation {
    const char* name;
    bool noAds;
    // Stands for a pacing interval still running; the test sets doneAdsInterval to false directly
    // and does not show an ad first.
    bool gateClosed;
    bool ready;
    bool backfillLoaded;
    // Set on the backfill manager: whether app-open ads are allowed again once the backfill's
    // attempt is over, with or without an ad.
    bool affectedToAOA;
    bool removeBackfill;
    bool expectShow;       // mediation or backfill ad shown
    // In each row this is the opposite of expectShow: either an ad appears and the completion
    // waits for its end, or nothing appears and the caller continues at once.
    bool expectRunInside;  // the completion ran inside the call
    bool expectAppOpenAfter;
};

// gtest prints the case instead of its raw bytes (which hold an address).
void PrintTo(const Situation& s, std::ostream* os) {
    *os << s.name;
}

// Every row runs as a test of its own with a new fixture, so the body needs no NewWorld and
// completions starts at zero.
class DecisionTable : public AdsManagerTest, public ::testing::WithParamInterface<Situation> {};

TEST_P(DecisionTable, CompletionAndAppOpenFlag) {
    const Situation& s = GetParam();
    Boot(s.affectedToAOA, s.backfillLoaded);
    // Applied after Boot, so the managers start normally and the request itself has to notice each
    // condition.
    if (s.noAds) engine::Prefs::SetInt("NoAds", 1);
    if (s.gateClosed) ads->doneAdsInterval = false;
    fake->interReady[AdsManager::InterstitialAdUnitId()] = s.ready;
    if (s.removeBackfill) {
        world->Destroy(&adnet->entity());
        Frames(1);
    }
    bool inside = false;
    Request("Home", false, &inside);
    EXPECT_EQ(completions, s.expectRunInside ? 1 : 0);
    if (s.expectRunInside) {
        EXPECT_TRUE(inside);
    }
    // Three signs are checked because a backfill ad may not have opened its overlay by the time
    // the call returns; the recorded ShowInterstitial call then already shows that it was asked
    // for.
    const bool shown =
        fake->interShows > 0 || services::AdOverlay::IsOpen() ||
        std::any_of(events.begin(), events.end(), [](const Json& r) {
            return r.value("sdk", "") == "adnetwork" && r.value("call", "") == "ShowInterstitial";
        });
    EXPECT_EQ(shown, s.expectShow);
    if (shown) {
        // The fake mediation ad stays open until its close is delivered by hand, whereas the
        // backfill ad ends by itself within the 4 s.
        if (fake->interShows > 0) Close();
        Seconds(4);  // a backfill ad closes by itself
        EXPECT_EQ(completions, 1) << "the completion runs once the ad is gone";
    }
    // Read last, after any ad has gone, since a show turns the flag off while the ad is up.
    EXPECT_EQ(ads->canShowAppOpenAds, s.expectAppOpenAfter);
}

// The rows follow the order of the decision: ads removed, pacing, mediation, then backfill. The
// first three end with app-open ads allowed. Once the request falls through to the backfill, they
// are allowed again only in the two rows with affectedToAOA set. The last lambda turns the row
// names into test names, for which gtest wants plain letters and digits, so they hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Situations, DecisionTable,
    ::testing::Values(
        Situation{"AdsRemoved", true, false, true, false, false, false, false, true, true},
        Situation{"PacingNotElapsed", false, true, true, false, false, false, false, true, true},
        Situation{"MediationReady", false, false, true, false, false, false, true, false, true},
        Situation{"BackfillLoaded", false, false, false, true, false, false, true, false, false},
        Situation{"BackfillLoadedRestores", false, false, false, true, true, false, true, false,
                  true},
        Situation{"NoBackfillAd", false, false, false, false, false, false, false, true, false},
        Situation{"NoBackfillAdRestores", false, false, false, false, true, false, false, true,
                  true},
        Situation{"NoBackfillManager", false, false, false, false, false, true, false, true,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AdsRemovedSendsNothingAndRunsAtOnce) {
    Boot();
    engine::Prefs::SetInt("NoAds", 1);
    Request("Home", false);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CountLog("AppOrbitLog: check_noads_True"), 1);
    EXPECT_TRUE(AttributionEvents().empty()) << "no lumen_inter_eligible";
    EXPECT_TRUE(Placements("inter_ad").empty());
    EXPECT_EQ(fake->interShows, 0);
}

TEST_F(AdsManagerTest, AdsDisabledInTheSceneBehavesAsRemoved) {
    fake = &UseFakeMediation();
    Make<RemoteConfigControl>("RemoteConfig");
    Make<AnalyticsManager>("Analytics");
    Make<AdnetManager>("Adnet");
    // Built by hand because adsEnable must be false before the managers start, and because Boot
    // would erase the start-up events that are examined here.
    ads = Make<AdsManager>("Ads", [](AdsManager& a) { a.adsEnable = false; });
    Frames(2);
    fake->FinishInit();
    Seconds(2);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const Json& r) { return r.value("call", "") == "LoadAppOpenAd"; }),
              0);
    // An empty callback means the interstitial's set-up was not made, although the SDK itself did
    // start, as the log count below confirms.
    EXPECT_FALSE(fake->inter.loaded) << "no interstitial is set up";
    EXPECT_EQ(fake->interLoads, 0);
    EXPECT_EQ(CountLog("HUB SDK Initialized"), 1);
    EXPECT_EQ(CountLog("Ads Manager Start Init Inter"), 0);
    fake->interReady[AdsManager::InterstitialAdUnitId()] = true;
    Request("Home", false);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(fake->interShows, 0);
    EXPECT_TRUE(AttributionEvents().empty());
}

TEST_F(AdsManagerTest, NotReadyReportsTwoEventsLoadsAndFallsBack) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Boot();
        // Switched after Boot, so only the request sees the missing network. It changes the first
        // of the two reports; the load, the attribution event and the immediate completion are the
        // same in both cases.
        services::CurrentSettings().network = online;
        fake->interReady.clear();
        const int loadsBefore = fake->interLoads;
        Request("Bird Game Replay", false);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(Placements("inter_ad"),
                  (std::vector<std::string>{online ? "InterstitialNotReady_InternetReady"
                                                   : "InterstitialNotReady_InternetNotReady",
                                            "InterstitialNotReady"}));
        EXPECT_EQ(fake->interLoads, loadsBefore + 1);
        EXPECT_EQ(AttributionEvents(), (std::vector<std::string>{"lumen_inter_eligible"}));
        completions = 0;
        services::ResetSettings();
        NewWorld();
    }
}

TEST_F(AdsManagerTest, FailedLoadsBackOffTwoToSixtyFourSeconds) {
    Boot();
    fake->interReady.clear();
    fake->interLoadTimes.clear();
    ads->LoadInterstitial();
    for (int i = 0; i < 7; ++i) {
        // The failure is reported right after each load, with no frame between, so the gap between
        // two load times is the back-off itself. The inner loop gives up after 70 s, just above
        // the longest wait of 64 s.
        fake->inter.loadFailed(AdsManager::InterstitialAdUnitId(), ErrorInfo{204, "No fill"});
        const std::size_t before = fake->interLoadTimes.size();
        for (int f = 0; f < 70 * 60 && fake->interLoadTimes.size() == before; ++f) world->Frame();
    }
    // One load by hand and seven retries make eight times. This has to hold before the loop below,
    // which reads up to index 7.
    ASSERT_EQ(fake->interLoadTimes.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(fake->interLoadTimes[i + 1] - fake->interLoadTimes[i], expected[i], 0.05)
            << "retry " << i + 1;
    }
    EXPECT_EQ(ads->interstitialRetryAttempt, 7);
    fake->inter.loaded(AdsManager::InterstitialAdUnitId(), AdInfo{});
    EXPECT_EQ(ads->interstitialRetryAttempt, 0);
}

TEST_F(AdsManagerTest, LoadsBeforeTheSdkIsReadyRetryWithTheSameBackOff) {
    fake = &UseFakeMediation();
    Make<RemoteConfigControl>("RemoteConfig");
    ads = Make<AdsManager>("Ads");
    std::vector<double> retries;
    ads->LoadInterstitial();
    double last = world->gameTime();
    // FinishInit is not called, so each attempt finds the SDK unready and only the log shows the
    // retries. The first three fall due after 2, 6 and 14 s, inside the 20 s; a fourth after 16 s
    // more would come too late.
    for (int f = 0; f < 20 * 60; ++f) {
        const int before = CountLog("ReLoad Full Ads - Hub Not Ready");
        world->Frame();
        if (CountLog("ReLoad Full Ads - Hub Not Ready") > before) {
            retries.push_back(world->gameTime() - last);
            last = world->gameTime();
        }
    }
    ASSERT_GE(retries.size(), 3u);
    EXPECT_NEAR(retries[0], 2, 0.05);
    EXPECT_NEAR(retries[1], 4, 0.05);
    EXPECT_NEAR(retries[2], 8, 0.05);
    EXPECT_EQ(fake->interLoads, 0);
}

TEST_F(AdsManagerTest, DisplayFailureActsAsACloseWithItsOwnReport) {
    Boot();
    Request("Home", false);
    fake->inter.displayFailed(AdsManager::InterstitialAdUnitId(), ErrorInfo{-23, "x"}, AdInfo{});
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ads->doneAdsInterval) << "the pacing interval started";
    EXPECT_TRUE(ads->canShowAppOpenAds);
    EXPECT_EQ(Placements("inter_ad"), (std::vector<std::string>{"InterstitialAdShowFailedEvent"}));
    // Taken after the failure was delivered, so the single load counted next is the delayed reload
    // and not something done inside the callback.
    const int loads = fake->interLoads;
    Seconds(0.6);
    EXPECT_EQ(fake->interLoads, loads + 1) << "reload after 0.5 s";
    fake->inter.hidden(AdsManager::InterstitialAdUnitId(), AdInfo{});
    EXPECT_EQ(completions, 1) << "a late close runs nothing again";
}

TEST_F(AdsManagerTest, LoadedReportsTheWholeSecondsOfTheLoad) {
    Boot();
    fake->interReady.clear();
    Seconds(0.5);  // the game clock stands at a fraction of a second
    ads->LoadInterstitial();
    Seconds(3.7);
    fake->inter.loaded(AdsManager::InterstitialAdUnitId(), AdInfo{});
    const auto placements = Placements("inter_ad");
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0], "InterstitialAdLoadedEvent");
    // Either value is right for 3.7 s, depending on where the fraction is dropped. With a start at
    // 1.7 and an end at 5.4, cutting both first gives 5 - 1 = 4, while cutting the difference
    // gives 3.
    EXPECT_TRUE(placements[1] == "InterstitialAdLoadedEvent_TimeLoad_3" ||
                placements[1] == "InterstitialAdLoadedEvent_TimeLoad_4")
        << placements[1];
    EXPECT_EQ(AttributionEvents(), (std::vector<std::string>{"lumen_inter_called"}));
}

TEST_F(AdsManagerTest, ClicksAndDisplaysReportTheirEvents) {
    Boot();
    Request("Dunk Game", false);
    fake->inter.displayed(AdsManager::InterstitialAdUnitId(), AdInfo{});
    fake->inter.clicked(AdsManager::InterstitialAdUnitId(), AdInfo{});
    // The first event comes from the request and the other two from the display. The click is
    // reported as placements only, once plain and once with the position, whose space is kept as
    // it is.
    EXPECT_EQ(AttributionEvents(),
              (std::vector<std::string>{"lumen_inter_eligible", "lumen_inter_displayed",
                                        "lumen_inter_displayed_orbit"}));
    EXPECT_EQ(Placements("inter_ad"),
              (std::vector<std::string>{"InterstitialAdClickEvent",
                                        "InterstitialAdClickEvent_Dunk Game"}));
}

// --- the backfill network ---

TEST_F(AdsManagerTest, BackfillShowsEvenWithItsOwnGateClosedAndReloadsAfterTheClose) {
    Boot(false, true);
    // Closes the backfill manager's own pacing gate, which is separate from the one in AdsManager.
    // A request that falls through to the backfill must pass it, or the caller would get no ad
    // although one is loaded.
    adnet->doneAdsInterval = false;
    fake->interReady.clear();
    Request("Home", false);
    Frames(1);
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(services::AdOverlay::IsOpen());
    const auto creates = [this] {
        return std::count_if(events.begin(), events.end(), [](const Json& r) {
            return r.value("call", "") == "CreateInterstitial";
        });
    };
    services::AdOverlay::ClickClose();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(adnet->doneAdsInterval) << "a normal close starts the backfill's wait";
    // The count covers events since Boot, so the interstitial loaded at start-up is not in it.
    // Zero directly after the close shows that the reload is delayed and not made in the close
    // itself.
    EXPECT_EQ(creates(), 0);
    Seconds(0.6);
    EXPECT_EQ(creates(), 1) << "the next network interstitial is requested 0.5 s later";
}

TEST_F(AdsManagerTest, BackfillThatFailsToShowRunsTheCompletionWithoutAWait) {
    struct Case {
        const char* name;
        bool affectedToAOA;
        bool adManager;  // false: the backfill is asked directly, with no ad manager to re-allow
        bool expectAppOpen;
    };
    const Case cases[] = {
        {"re-allows app-open ads", true, true, true},
        {"leaves app-open ads alone", false, true, false},
        {"no ad manager", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(c.affectedToAOA, true);
        // Set after Boot, so the backfill has loaded an ad and fails only when it tries to show
        // it. This is a different path from having no ad at all.
        services::CurrentSettings().adnetwork.interstitial.display_fails = true;
        fake->interReady.clear();
        if (c.adManager) {
            Request("Home", false);
        } else {
            // From here on ads points to a destroyed object, which is why the check of
            // canShowAppOpenAds below is made only when the manager was kept.
            world->Destroy(&ads->entity());
            Frames(1);
            ASSERT_FALSE(AdsManager::instance);
            adnet->ShowInterstitialAd([this] { ++completions; }, true);
        }
        // The failure may arrive after the call has returned, so frames are run before the result
        // is read. Unlike a normal close, it must leave the backfill's gate open.
        Frames(2);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(adnet->doneAdsInterval) << "no pacing wait after a failed backfill";
        if (c.adManager) {
            EXPECT_EQ(ads->canShowAppOpenAds, c.expectAppOpen);
        }
        const auto creates = [this] {
            return std::count_if(events.begin(), events.end(), [](const Json& r) {
                return r.value("call", "") == "CreateInterstitial";
            });
        };
        EXPECT_EQ(creates(), 0);
        Seconds(0.6);
        EXPECT_EQ(creates(), 1) << "the next network interstitial is requested 0.5 s later";
        completions = 0;
        services::ResetSettings();
        NewWorld();
    }
}

// --- app-open ads on return to the foreground ---

class AppOpenTest : public AdsManagerTest {
  protected:
    // Counts the show calls recorded since Boot, so the number adds up over several resumes in one
    // test.
    int AppOpenShows() const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const Json& r) {
            return r.value("call", "") == "ShowAppOpenAd";
        }));
    }
    // Plays a full trip to the background and back; the frames afterwards give an ad that was
    // started by the return time to appear.
    void Resume() {
        world->SetApplicationPaused(true);
        world->SetApplicationPaused(false);
        Frames(2);
    }
};

TEST_F(AppOpenTest, NoAppOpenAdBeforeTheFirstRequestOneAfterAMissTime) {
    Boot();
    // An ad is already loaded, so the first resume stays empty because of canShowAppOpenAds alone.
    // The missed request then turns that flag on, and the next resume shows the ad.
    ASSERT_TRUE(AppOpenAdManager::Instance().IsAdAvailable());
    Resume();
    EXPECT_EQ(AppOpenShows(), 0);
    ads->doneAdsInterval = false;
    Request("Home", false);
    Resume();
    EXPECT_EQ(AppOpenShows(), 1);
    EXPECT_TRUE(AppOpenAdManager::Instance().isShowingAd);
}

TEST_F(AppOpenTest, TheCompletionRunsAtPresentationAndTheNextAdLoadsAfterDismissal) {
    Boot();
    ads->canShowAppOpenAds = true;
    int ran = 0;
    AppOpenAdManager::Instance().ShowAdIfAvailable([&] { ++ran; });
    // Nothing runs inside the call: the completion waits for the presentation one frame later. It
    // must not wait for the dismissal, where the next load starts instead.
    EXPECT_EQ(ran, 0);
    Frames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(CountLog("Displayed app open ad"), 1);
    const auto loads = [this] {
        return std::count_if(events.begin(), events.end(),
                             [](const Json& r) { return r.value("call", "") == "LoadAppOpenAd"; });
    };
    EXPECT_EQ(loads(), 0);
    services::AdOverlay::ClickClose();
    EXPECT_EQ(CountLog("Closed app open ad"), 1);
    EXPECT_EQ(loads(), 1);
    EXPECT_FALSE(AppOpenAdManager::Instance().isShowingAd);
    EXPECT_EQ(ran, 1);
}

TEST_F(AppOpenTest, TheCompletionRunsAtPresentationAlsoWhenTheAdIsNotPaid) {
    Boot();
    // With no revenue there is no paid event, so this would fail if the completion depended on
    // that callback and not on the presentation.
    services::CurrentSettings().adnetwork.app_open.revenue = 0.0;
    ads->canShowAppOpenAds = true;
    int ran = 0;
    AppOpenAdManager::Instance().ShowAdIfAvailable([&] { ++ran; });
    Frames(1);
    ASSERT_EQ(CountLog("Displayed app open ad"), 1);
    EXPECT_EQ(CountLogPrefix("Received paid event"), 0) << "the SDK paid nothing";
    EXPECT_EQ(ran, 1);
    services::AdOverlay::ClickClose();
    EXPECT_EQ(ran, 1) << "and nothing runs again at dismissal";
}

TEST_F(AppOpenTest, GatesThatKeepTheAdAway) {
    struct Gate {
        const char* name;
        std::function<void(AdsManagerTest&)> set;
    };
    const Gate gates[] = {
        {"appOpenAds 0", [](AdsManagerTest&) { RemoteConfigControl::instance->appOpenAds = 0; }},
        {"NoAds", [](AdsManagerTest&) { engine::Prefs::SetInt("NoAds", 1); }},
        {"OpenNativeAds", [](AdsManagerTest&) { AdsManager::instance->OpenNativeAds = true; }},
        {"no ad loaded", [](AdsManagerTest&) { AppOpenAdManager::Instance().ad = nullptr; }},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.name);
        Boot();
        // Everything else is set to allow the ad, so the gate under test is what keeps it away.
        ads->canShowAppOpenAds = true;
        gate.set(*this);
        Resume();
        EXPECT_EQ(AppOpenShows(), 0);
        EXPECT_FALSE(ads->OpenNativeAds) << "every resume clears it";
        // Left in place, NoAds would also block the cases after it, and they would pass without
        // testing their own gate.
        engine::Prefs::DeleteAll();
        NewWorld();
    }
}

TEST_F(AppOpenTest, OpenNativeAdsSkipsOneResumeOnly) {
    Boot();
    ads->canShowAppOpenAds = true;
    ads->OpenNativeAds = true;
    // The first return uses up the flag and shows nothing; the second finds it cleared and shows
    // the ad, with no other call in between.
    Resume();
    EXPECT_EQ(AppOpenShows(), 0);
    Resume();
    EXPECT_EQ(AppOpenShows(), 1);
}

}  // namespace
}  // namespace adstest

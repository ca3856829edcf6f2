// The analytics manager's game events, its user property and tracking-consent events, the ad
// manager's beacon log, funnel events sent when no analytics manager exists, and the first-run
// date's text form.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/DateTimeText.h"

// Reaches the tracking-consent events, which nothing in the app sends.
struct AnalyticsManagerTestAccess {
    // The calls go through this struct because the tests cannot make them on the manager directly.
    // Each forwards to one manager method and adds nothing, so what a test records is the
    // manager's own doing.
    static void ATTShow(AnalyticsManager& m) { m.ATTShow(); }
    static void ATTSuccess(AnalyticsManager& m) { m.ATTSuccess(); }
};

namespace adstest {
namespace {

class AnalyticsManagerTest : public ServicesTest {
  protected:
    // Walks the records from the newest back, so after several calls a test reads the latest one.
    // A record without a call field counts as having an empty name, and a null Json comes back
    // when nothing matches.
    Json LastRecord(const std::string& call) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->value("call", "") == call) return *it;
        }
        return Json();
    }
};

// One manager serves every row. A row clears the records, makes its one call and compares what
// arrived. The expected parameters are name, type and value triples, and numbers travel as text:
// level 3 is expected as "3" with the type "string".
TEST_F(AnalyticsManagerTest, EachOperationSendsItsOneEventWithItsParametersInOrder) {
    struct Case {
        const char* name;
        std::function<void(AnalyticsManager&)> send;
        const char* event;
        const char* params;
    };
    const Case cases[] = {
        {"level start", [](AnalyticsManager& m) { m.LogLevelStartEvent(3); }, "level_start",
         R"([["level","string","3"]])"},
        {"level start, no parameter", [](AnalyticsManager& m) { m.LogLevelStartNoParamEvent(); },
         "level_start", "[]"},
        {"level complete", [](AnalyticsManager& m) { m.LogLevelCompleteEvent(12); },
         "level_complete", R"([["level","string","12"]])"},
        {"level complete, no parameter",
         [](AnalyticsManager& m) { m.LogLevelCompleteNoParamEvent(); }, "level_complete", "[]"},
        {"level fail, no parameter", [](AnalyticsManager& m) { m.LogLevelFailNoParamEvent(); },
         "level_fail", "[]"},
        {"spend", [](AnalyticsManager& m) { m.LogSpendVirtualCurrencyEvent("gem", 40, "skin_3"); },
         "spend_virtual_currency",
         R"([["virtualCurrencyName","string","gem"],["value","string","40"],["item_name","string","skin_3"]])"},
        {"select game", [](AnalyticsManager& m) { m.LogSelectGame("dunk"); }, "select_game",
         R"([["gameID","string","dunk"]])"},
        {"tracking consent shown",
         [](AnalyticsManager& m) { AnalyticsManagerTestAccess::ATTShow(m); }, "ATT_SHOWED", "[]"},
        {"tracking consent given",
         [](AnalyticsManager& m) { AnalyticsManagerTestAccess::ATTSuccess(m); }, "ATT_SUCCESS",
         "[]"},
    };
    auto* manager = Make<AnalyticsManager>("Analytics");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous row, or the making of the manager, recorded, so the count below
        // belongs to this row alone.
        events.clear();
        c.send(*manager);
        // An assertion rather than an expectation, because the lines below read the record and
        // would have none to read if nothing was sent. It ends the whole test, so later rows do
        // not run after a failure here.
        ASSERT_EQ(AnalyticsEvents().size(), 1u) << "exactly one event";
        const Json e = LastRecord("LogEvent");
        EXPECT_EQ(e["event"], c.event);
        // Both sides are parsed arrays, so the order of the parameters and their type tags count
        // while spacing does not.
        EXPECT_EQ(e["params"], Json::parse(c.params));
    }
}

// The level goes out through SetUserProperty instead of LogEvent. The test therefore checks both
// that no event appears and that the number 7 arrives as the text "7".
TEST_F(AnalyticsManagerTest, TheLevelUserPropertyIsSetAsTextAndSendsNoEvent) {
    auto* manager = Make<AnalyticsManager>("Analytics");
    events.clear();
    manager->SetUserproperties(7);
    EXPECT_TRUE(AnalyticsEvents().empty());
    const Json p = LastRecord("SetUserProperty");
    EXPECT_EQ(p["name"], "level");
    EXPECT_EQ(p["value"], "7");
}

TEST_F(AnalyticsManagerTest, AFailingSdkNeverReachesTheCaller) {
    auto* manager = Make<AnalyticsManager>("Analytics");
    // The SDK is swapped after the manager is made, so creation meets the working one and the
    // three sends below meet the one that throws. An exception that got out of the manager would
    // end the test at the first send.
    services::SetAnalytics(std::make_unique<ThrowingAnalytics>());
    manager->LogLevelStartEvent(1);
    manager->LogSelectGame("bird");
    AnalyticsManagerTestAccess::ATTShow(*manager);
    // Each failed send leaves exactly one error line: three calls, three lines.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "E analytics is down"), 3);
}

// The first-run event is looked for when the application pauses. The rows sit on both sides of the
// turn of the year: the last second of 2020 still sends, the first second of 2021 does not.
TEST_F(AnalyticsManagerTest, AStoredFirstRunDateAfter2020MeansTheEventWasSent) {
    struct Case {
        const char* stored;
        bool sends;
    };
    const Case cases[] = {
        {"2020-12-31 23:59:59", true},
        {"2021-01-01 00:00:00", false},
        {"2021-01-01 00:00:00 and more", true},  // unreadable: counts as a first run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The date is stored before the manager exists, as it would be when the app starts again
        // after an earlier run.
        engine::Prefs::SetString(AnalyticsManager::FIRSTTIME, c.stored);
        Make<AnalyticsManager>("Analytics");
        // Cleared after the manager is made, so only what the pause itself sends is counted.
        events.clear();
        world->SetApplicationPaused(true);
        const auto sent = AnalyticsEvents();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "times_per_first_section"), c.sends ? 1 : 0);
        // A readable date such as "2021-01-01 00:00:00" has 19 characters. The third row has 28,
        // so it is the one row that must log the unreadable date, with the stored text quoted in
        // full.
        const bool unreadable = std::string(c.stored).size() > 19;
        EXPECT_EQ(CountLog(std::string("AnalyticsManager: cannot read the first-run date \"") +
                           c.stored + "\""),
                  unreadable ? 1 : 0);
        // Both the stored values and the world are replaced, so the next row meets neither this
        // row's date nor its manager.
        engine::Prefs::DeleteAll();
        NewWorld();
    }
}

// The stored first-run date is local time: it reads back as written also in summer time.
TEST(DateTimeTextTest, ALocalTimeReadsBackAsWrittenInAZoneWithSummerTime) {
    // The value is copied into a string before setenv runs, because the pointer from getenv may no
    // longer be valid afterwards. The pointer itself is later only tested for null, to tell an
    // unset variable from one that was set.
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // a zone given by rule, no zone files
    // The C library takes up the changed TZ value here; localtime_r, for one, is not required to
    // look at the variable itself.
    tzset();
    // One date falls in summer time and one outside it. By the rule above, noon on 1 July is 10:00
    // UTC and 00:30 on 1 January is 23:30 UTC the day before. A parser that took both as standard
    // time would give July back as 13:00.
    for (const char* text : {"2021-07-01 12:00:00", "2021-01-01 00:30:00"}) {
        SCOPED_TRACE(text);
        std::time_t t = 0;
        ASSERT_TRUE(datetext::Parse(text, t));
        EXPECT_EQ(datetext::Format(t), text);
    }
    if (before) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        // A variable that was not there before is removed again, not left behind with an empty
        // value.
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(AnalyticsManagerTest, TheBeaconLogSendsABareEventOrLogsItsError) {
    auto* ads = Make<AdsManager>("Ads");
    events.clear();
    ads->BeaconLog("first_open");
    const Json e = LastRecord("LogEvent");
    EXPECT_EQ(e["event"], "first_open");
    // A bare event carries an empty parameter list, not a missing or null one.
    EXPECT_EQ(e["params"], Json::array());

    services::SetAnalytics(std::make_unique<ThrowingAnalytics>());
    ads->BeaconLog("first_open");
    EXPECT_EQ(
        std::count(logs.begin(), logs.end(), "E OrbitAdsManager: Beacon Error - analytics is down"),
        1);
}

// Only the ads manager is made here. The test plays one interstitial through by hand and checks
// the three kinds of event separately: funnel events vanish, while revenue and attribution events
// still go out.
TEST_F(AnalyticsManagerTest, WithoutAnAnalyticsManagerFunnelEventsAreDroppedButNotTheRest) {
    auto& fake = UseFakeMediation();
    auto* ads = Make<AdsManager>("Ads");
    Frames(2);
    fake.FinishInit();
    // The ad is marked ready only after initialisation has finished, so the show call below finds
    // one to show.
    fake.interReady[AdsManager::InterstitialAdUnitId()] = true;
    events.clear();
    AdsManager::ShowInterAds([] {}, "Home", false);
    // The fake shows nothing by itself; the test fires its callbacks in the order displayed,
    // revenue paid, hidden.
    fake.inter.displayed(AdsManager::InterstitialAdUnitId(), AdInfo{});
    fake.inter.revenuePaid(AdsManager::InterstitialAdUnitId(),
                           AdInfo{"unit", "INTER", "SimNetwork", "", 0.01});
    fake.inter.hidden(AdsManager::InterstitialAdUnitId(), AdInfo{});
    EXPECT_TRUE(Placements("inter_ad").empty()) << "funnel events need the analytics manager";
    // A single payment of 0.01 produces two impression events, and their order is part of the
    // check.
    EXPECT_EQ(AnalyticsEvents(),
              (std::vector<std::string>{"ad_impression_orbit", "ad_impression_lumen"}))
        << "revenue events go straight to the SDK";
    EXPECT_EQ(AttributionEvents(),
              (std::vector<std::string>{"lumen_inter_eligible", "lumen_inter_displayed",
                                        "lumen_inter_displayed_orbit"}));
    // Log lines start with their level letter, so this says that dropping the funnel events raised
    // no error.
    for (const std::string& l : logs) EXPECT_NE(l[0], 'E') << l;
    (void)ads;
}

}  // namespace
}  // namespace adstest

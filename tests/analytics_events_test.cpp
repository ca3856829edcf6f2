// Analytics events: the funnel parameter rules, typed parameters and the first-run event.
#include <stdexcept>

#include "ads_support.h"
#include "analytics/AnalyticsManager.h"

namespace adstest {
namespace {

// Calls the analytics manager's methods one by one and compares the recorded event with the exact
// name, parameter types and order expected. Most tests read the newest record through LastEvent
// right after the call, as the manager sends at once. The first-run tests use the clock, a pause
// of the application and a stored date, and treat NewWorld as a second launch over the same
// preferences.
class AnalyticsTest : public ServicesTest {
  protected:
    Json LastEvent() const {
        // Searched from the newest record back, past those of other calls. With no event at all
        // the result is a null Json.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->value("call", "") == "LogEvent") return *it;
        }
        return Json();
    }
};

TEST_F(AnalyticsTest, TheThreeParameterRulesOfFunnelEvents) {
    struct Case {
        const char* placement;
        const char* error;
        const char* params;
    };
    // A placement brings both parameters, even when the error is empty. With both empty, the
    // placement is sent alone, and an error without a placement sends no parameters at all.
    const Case cases[] = {
        {"InterstitialNotReady", "",
         R"([["placement","string","InterstitialNotReady"],["error","string",""]])"},
        {"banner_load_fail", "No fill",
         R"([["placement","string","banner_load_fail"],["error","string","No fill"]])"},
        {"", "", R"([["placement","string",""]])"},
        {"", "boom", R"([])"},
    };
    auto* manager = Make<AnalyticsManager>("Analytics");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + "/" + c.error);
        manager->LogAdsEvent("inter_ad", c.placement, c.error);
        const Json e = LastEvent();
        EXPECT_EQ(e["event"], "inter_ad");
        EXPECT_EQ(e["params"], Json::parse(c.params));
    }
}

TEST_F(AnalyticsTest, TypedParametersInOrder) {
    auto* m = Make<AnalyticsManager>("Analytics");
    // Numbers travel as strings here, 4 as "4", whereas LogTimePlayGame sends a real int. The
    // comparison covers the type, so changing one breaks the test.
    m->LogLevelFailEvent(4, 2);
    EXPECT_EQ(LastEvent()["params"],
              Json::parse(R"([["level","string","4"],["failcount","string","2"]])"));
    m->LogTimePlayGame("bird", 75);
    EXPECT_EQ(LastEvent()["params"],
              Json::parse(R"([["gameID","string","bird"],["timeplayed","int",75]])"));
    m->LogEventTimesInFirstSection(95);
    EXPECT_EQ(LastEvent()["params"], Json::parse(R"([["timeplayed","string","95"]])"));
    // The argument is appended to the event name and not sent as a parameter: an empty one leaves
    // "unlock_table", "3" makes "unlock_table3".
    m->LogEventCheckPoint("");
    EXPECT_EQ(LastEvent()["event"], "unlock_table");
    m->LogEventCheckPoint("3");
    EXPECT_EQ(LastEvent()["event"], "unlock_table3");
    m->LogEarnVirtualCurrencyEvent("coin", 5, "shop");
    EXPECT_EQ(
        LastEvent()["params"],
        Json::parse(
            R"([["virtualCurrencyName","string","coin"],["value","string","5"],["source","string","shop"]])"));
}

TEST_F(AnalyticsTest, AnSdkErrorBecomesOneErrorLine) {
    auto* m = Make<AnalyticsManager>("Analytics");
    // Swapped in after the manager exists, so that its creation still runs against the working
    // SDK.
    services::SetAnalytics(std::make_unique<ThrowingAnalytics>());
    m->LogAdsEvent("inter_ad", "InterstitialNotReady", "");
    // The exception must be caught within the manager, or it would end the test at the call above.
    // Its text becomes the line, with "E " for the error level.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "E analytics is down"), 1);
}

TEST_F(AnalyticsTest, TheFirstRunEventIsSentOncePerInstall) {
    Make<AnalyticsManager>("Analytics");
    // The fraction shows that seconds are cut and not rounded: 95.6 is reported as "95", where
    // rounding would give "96". The event itself waits for the pause.
    Seconds(95.6);
    world->SetApplicationPaused(true);
    const Json e = LastEvent();
    EXPECT_EQ(e["event"], "times_per_first_section");
    EXPECT_EQ(e["params"], Json::parse(R"([["timeplayed","string","95"]])"));
    EXPECT_TRUE(engine::Prefs::HasKey("FIRSTTIME"));
    // 95 seconds are 1 minute 35, which is what the stored time shows past 12:00.
    EXPECT_EQ(engine::Prefs::GetString("FIRSTTIME"), "2026-01-01 12:01:35");
    // The application has to resume first, so that the next call is a new pause and not a repeat
    // of the same state.
    world->SetApplicationPaused(false);
    events.clear();
    world->SetApplicationPaused(true);
    EXPECT_TRUE(AnalyticsEvents().empty()) << "a second pause sends nothing";

    NewWorld();  // the next launch reads the stored date
    events.clear();
    Make<AnalyticsManager>("Analytics");
    Seconds(3);
    world->SetApplicationPaused(true);
    EXPECT_TRUE(AnalyticsEvents().empty());
}

TEST_F(AnalyticsTest, AnUnreadableOrOldFirstRunDateCountsAsAFirstRun) {
    // The first text cannot be parsed and must be logged; the second is a proper date that is
    // merely too old, so it must start a first run without the log line.
    for (const char* stored : {"not a date", "2019-05-01 10:00:00"}) {
        SCOPED_TRACE(stored);
        // Stored before the manager is made, because the date is read at its creation: the log
        // line is expected before a frame has run.
        engine::Prefs::SetString("FIRSTTIME", stored);
        NewWorld();
        events.clear();
        logs.clear();
        Make<AnalyticsManager>("Analytics");
        EXPECT_EQ(CountLogPrefix("AnalyticsManager: cannot read the first-run date"),
                  std::string(stored) == "not a date" ? 1 : 0);
        world->SetApplicationPaused(true);
        EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"times_per_first_section"}));
        // The stored text has to be replaced, or each later launch would count as the first again.
        EXPECT_NE(engine::Prefs::GetString("FIRSTTIME"), stored);
    }
}

}  // namespace
}  // namespace adstest

// Interstitials between plays of the bird game, end to end through the harness: the shipped
// assets, a script that loses and clicks Retry, and the simulated SDKs set by a services file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/hub_run.h"

namespace {

using engine::Json;

std::string Fixture(const std::string& name) {
    return std::string(SOARY_SOURCE_DIR) + "/tests/fixtures/services/" + name;
}

struct Event {
    double t = 0.0;
    std::string tag;  // "sdk:call", "attribution:<event>" or "analytics:<event>/<placement>"
    Json record;
};

struct AdRun {
    Json dump;
    std::vector<std::string> log;
    std::vector<Event> events;
};

// One headless run of the shipped game from a fresh data directory.
AdRun Play(const std::vector<std::string>& script, double seconds, const std::string& services,
           bool autoplay = false) {
    std::vector<std::string> args = {"--seed", "7"};
    if (!services.empty()) args.insert(args.end(), {"--services", services});
    if (autoplay) args.push_back("--autoplay");
    const hub::HubRun hubRun = hub::Play(script, seconds, args);
    AdRun run;
    run.dump = hubRun.dump;
    run.log = harness::Lines(hubRun.log);
    for (const auto& line : harness::Lines(hubRun.events)) {
        Json record = Json::parse(line, nullptr, false);
        if (!record.is_object()) {
            ADD_FAILURE() << "not a JSON object: " << line;
            continue;
        }
        Event e;
        e.t = record["t"].get<double>();
        const std::string sdk = record["sdk"], call = record["call"];
        if (sdk == "attribution" && call == "sendEvent") {
            e.tag = "attribution:" + record["event"].get<std::string>();
        } else if (sdk == "analytics" && call == "LogEvent") {
            e.tag = "analytics:" + record["event"].get<std::string>();
            const Json& params = record["params"];
            if (params.is_array() && !params.empty() && params[0][0] == "placement")
                e.tag += "/" + params[0][2].get<std::string>();
        } else {
            e.tag.append(sdk).append(":").append(call);
        }
        e.record = std::move(record);
        run.events.push_back(std::move(e));
    }
    return run;
}

const Json& Bird(const AdRun& run) {
    return run.dump["controllers"][0];
}

std::vector<const Event*> All(const AdRun& run, const std::string& tag) {
    std::vector<const Event*> out;
    for (const auto& e : run.events)
        if (e.tag == tag) out.push_back(&e);
    return out;
}

// The index of the first event TAG at or after FROM; -1 when there is none.
int Find(const AdRun& run, const std::string& tag, int from = 0) {
    for (int i = std::max(0, from); i < static_cast<int>(run.events.size()); ++i)
        if (run.events[i].tag == tag) return i;
    return -1;
}

std::vector<std::string> LinesWith(const AdRun& run, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : run.log)
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

// The funnel parameters of an "inter_ad" event with PLACEMENT and an empty error.
Json FunnelParams(const std::string& placement) {
    return Json::array(
        {Json::array({"placement", "string", placement}), Json::array({"error", "string", ""})});
}

constexpr double kFrame = 1.0 / 60.0;
const std::string kLoseAndRetry[] = {"3 tap", "6 click Retry"};  // the bird falls by 4 s

TEST(AdsEndToEnd, InterstitialBetweenALossAndItsRetry) {
    // The ad closes by itself after its show time, or when the script clicks its close button.
    const struct {
        const char* name;
        std::vector<std::string> script;
        double closeAt;
    } cases[] = {
        {"closes by itself", {kLoseAndRetry[0], kLoseAndRetry[1]}, 9.0},
        {"AdClose clicked", {kLoseAndRetry[0], kLoseAndRetry[1], "7.5 click AdClose"}, 7.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AdRun run = Play(c.script, c.closeAt + 2.0, Fixture("inter_fill.json"));

        // The whole path of the request, in order.
        const std::vector<std::string> order = {
            "attribution:lumen_inter_eligible",
            "mediation:ShowInterstitial",
            "host:AdOverlay.open",
            "mediation:OnInterstitialDisplayed",
            "attribution:lumen_inter_displayed",
            "attribution:lumen_inter_displayed_orbit",
            "host:AdOverlay.close",
            "mediation:OnInterstitialHidden",
            "analytics:inter_ad/InterstitialAdClosedEvent",
            "analytics:inter_ad/InterstitialAdClosedEvent_Bird Game Replay",
            "mediation:LoadInterstitial",  // the next ad, 0.5 s after the close
        };
        int at = 0;
        std::vector<int> where;
        for (const auto& tag : order) {
            at = Find(run, tag, at);
            ASSERT_GE(at, 0) << tag << " missing or out of order";
            where.push_back(at++);
        }
        // The two display reports follow each other, and so do the two close reports.
        EXPECT_EQ(where[5], where[4] + 1);
        EXPECT_EQ(where[9], where[8] + 1);
        EXPECT_EQ(run.events[where[8]].record["params"], FunnelParams("InterstitialAdClosedEvent"));
        EXPECT_EQ(run.events[where[9]].record["params"],
                  FunnelParams("InterstitialAdClosedEvent_Bird Game Replay"));

        // One request, one show, one close; the request found the ad ready.
        for (const char* once : {"attribution:lumen_inter_eligible", "mediation:ShowInterstitial",
                                 "mediation:OnInterstitialDisplayed",
                                 "mediation:OnInterstitialHidden", "host:AdOverlay.open"}) {
            EXPECT_EQ(All(run, once).size(), 1u) << once;
        }
        EXPECT_EQ(Find(run, "analytics:inter_ad/InterstitialNotReady"), -1);
        EXPECT_EQ(LinesWith(run, "AppOrbitLog ad ready, show ad").size(), 1u);

        // Sensible times: the show at the click, the close at the click plus the show time (or
        // the close click), the reload half a second later.
        EXPECT_NEAR(run.events[where[1]].t, 6.0, kFrame);
        EXPECT_NEAR(run.events[where[4]].t, 6.0, kFrame);
        EXPECT_NEAR(run.events[where[7]].t, c.closeAt, kFrame);
        EXPECT_NEAR(run.events[where[10]].t, c.closeAt + 0.5, 2 * kFrame);

        // The revenue pair: once each, after the display and before the close, same list.
        const auto orbit = All(run, "analytics:ad_impression_orbit");
        const auto lumen = All(run, "analytics:ad_impression_lumen");
        ASSERT_EQ(orbit.size(), 1u);
        ASSERT_EQ(lumen.size(), 1u);
        const int orbitAt = static_cast<int>(orbit[0] - run.events.data());
        const int lumenAt = static_cast<int>(lumen[0] - run.events.data());
        EXPECT_GT(orbitAt, where[3]);
        EXPECT_EQ(lumenAt, orbitAt + 1);
        EXPECT_LT(lumenAt, where[6]);
        EXPECT_EQ(orbit[0]->record["params"], lumen[0]->record["params"]);
        EXPECT_EQ(orbit[0]->record["params"][0], Json::array({"ad_platform", "string", "Adwell"}));
        EXPECT_EQ(orbit[0]->record["params"][4][1], "double");

        // Retry() ran after the close: a frame before it the loss dialog is still up with the
        // game stopped; after it the bird game is back at its start.
        const AdRun before = Play(c.script, c.closeAt - 0.1, Fixture("inter_fill.json"));
        EXPECT_EQ(Bird(before)["gameState"], "FAIL");
        EXPECT_TRUE(Bird(before)["loseDialogShown"].get<bool>());
        EXPECT_EQ(before.dump["timeScale"].get<double>(), 0.0);
        EXPECT_EQ(All(before, "mediation:OnInterstitialHidden").size(), 0u);
        EXPECT_EQ(Bird(run)["gameState"], "IDLE");
        EXPECT_FALSE(Bird(run)["loseDialogShown"].get<bool>());
        EXPECT_TRUE(Bird(run)["tapGuideShown"].get<bool>());
        EXPECT_EQ(run.dump["timeScale"].get<double>(), 1.0);
    }
}

TEST(AdsEndToEnd, ASecondRetryWithinThePacingIntervalMissesTime) {
    // The first ad closes at 9 s. The second Retry comes 5 s later, the third 18 s later:
    // capping_ads of 15 lets the third show an ad, 30 does not.
    const std::vector<std::string> script = {"3 tap",          "6 click Retry", "11 tap",
                                             "14 click Retry", "20 tap",        "27 click Retry"};
    const struct {
        const char* services;
        bool thirdShows;
    } cases[] = {{"inter_fill.json", true}, {"inter_fill_capping30.json", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.services);
        const AdRun run = Play(script, 32.0, Fixture(c.services));
        const auto miss = LinesWith(run, " I miss time");
        ASSERT_EQ(miss.size(), c.thirdShows ? 1u : 2u);
        EXPECT_EQ(miss[0].rfind("14.000 ", 0), 0u) << miss[0];
        if (!c.thirdShows) {
            EXPECT_EQ(miss[1].rfind("27.000 ", 0), 0u) << miss[1];
        }

        // Every request passes the ads-removed test; only those past the gate show.
        const auto eligible = All(run, "attribution:lumen_inter_eligible");
        ASSERT_EQ(eligible.size(), 3u);
        EXPECT_NEAR(eligible[1]->t, 14.0, kFrame);
        const auto shows = All(run, "mediation:ShowInterstitial");
        ASSERT_EQ(shows.size(), c.thirdShows ? 2u : 1u);
        if (c.thirdShows) {
            EXPECT_NEAR(shows[1]->t, 27.0, kFrame);
        }
        EXPECT_EQ(All(run, "mediation:OnInterstitialHidden").size(), shows.size());
        EXPECT_EQ(All(run, "analytics:inter_ad/InterstitialAdClosedEvent").size(), shows.size());
        EXPECT_EQ(Find(run, "analytics:inter_ad/InterstitialNotReady"), -1);
    }

    // The missed request retries at once: a frame later the game is back at its start.
    const AdRun atOnce =
        Play({script.begin(), script.begin() + 4}, 14.0 + 2 * kFrame, Fixture("inter_fill.json"));
    EXPECT_EQ(Bird(atOnce)["gameState"], "IDLE");
    EXPECT_FALSE(Bird(atOnce)["loseDialogShown"].get<bool>());
    EXPECT_EQ(atOnce.dump["timeScale"].get<double>(), 1.0);
}

TEST(AdsEndToEnd, NoInterstitialReadyReportsNotReadyAndRetriesAtOnce) {
    const struct {
        const char* services;
        const char* firstPlacement;
    } cases[] = {
        {"offline_no_fill.json", "InterstitialNotReady_InternetNotReady"},
        {"online_no_fill.json", "InterstitialNotReady_InternetReady"},
    };
    const std::vector<std::string> script = {kLoseAndRetry[0], kLoseAndRetry[1]};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.services);
        const AdRun run = Play(script, 6.0 + 2 * kFrame, Fixture(c.services));
        // What the request at 6 s wrote, in order.
        std::vector<const Event*> request;
        for (const auto& e : run.events)
            if (std::abs(e.t - 6.0) < kFrame / 2 && e.record["sdk"] != "audio")
                request.push_back(&e);
        std::vector<std::string> tags;
        tags.reserve(request.size());
        for (const Event* e : request) tags.push_back(e->tag);
        EXPECT_EQ(tags, (std::vector<std::string>{
                            "attribution:lumen_inter_eligible",
                            std::string("analytics:inter_ad/") + c.firstPlacement,
                            "analytics:inter_ad/InterstitialNotReady",
                            "mediation:LoadInterstitial",
                        }));
        ASSERT_EQ(request.size(), 4u);
        EXPECT_EQ(request[1]->record["params"], FunnelParams(c.firstPlacement));
        EXPECT_EQ(request[2]->record["params"], FunnelParams("InterstitialNotReady"));
        EXPECT_EQ(LinesWith(run, "AppOrbitLog ad not ready").size(), 1u);
        // Nothing was shown by either source, and the game went on at once.
        EXPECT_EQ(Find(run, "host:AdOverlay.open"), -1);
        EXPECT_EQ(Find(run, "mediation:ShowInterstitial"), -1);
        EXPECT_EQ(Find(run, "adnetwork:ShowInterstitial"), -1);
        EXPECT_EQ(Bird(run)["gameState"], "IDLE");
        EXPECT_FALSE(Bird(run)["loseDialogShown"].get<bool>());
        EXPECT_EQ(run.dump["timeScale"].get<double>(), 1.0);
    }
}

TEST(AdsEndToEnd, AutoplayShowsAnInterstitialBetweenPlaysWithoutErrors) {
    // The built-in player lets go after a long round, so two losses take a while.
    const AdRun run = Play({}, 800.0, "", true);
    EXPECT_EQ(LinesWith(run, " E ").size(), 0u);
    const auto shows = All(run, "mediation:ShowInterstitial");
    const auto hidden = All(run, "mediation:OnInterstitialHidden");
    ASSERT_GE(shows.size(), 2u);
    ASSERT_EQ(hidden.size(), shows.size());
    for (std::size_t i = 0; i < shows.size(); ++i) {
        EXPECT_NEAR(hidden[i]->t - shows[i]->t, 3.0, kFrame);  // the default show time
        if (i > 0) {
            EXPECT_GT(shows[i]->t, hidden[i - 1]->t + 15.0);
        }
    }
    EXPECT_EQ(All(run, "analytics:ad_impression_orbit").size(), shows.size());
    EXPECT_EQ(All(run, "analytics:inter_ad/InterstitialAdClosedEvent_Bird Game Replay").size(),
              shows.size());
}

TEST(AdsEndToEnd, ShortAutoplayWritesNoErrorLine) {
    const AdRun run = Play({}, 120.0, "", true);
    EXPECT_EQ(LinesWith(run, " E ").size(), 0u);
    EXPECT_EQ(All(run, "mediation:OnSdkInitialized").size(), 1u);
    EXPECT_EQ(All(run, "mediation:OnInterstitialLoaded").size(), 1u);
}

}  // namespace

TEST(AdsEndToEnd, OfflineRequestsDoNotMultiplyTheLoadRetries) {
    // Eight losses and Retries offline: each request starts a load of its own, and each of
    // those fails. Once the requests stop, one retry is left, at the back-off's pace.
    std::vector<std::string> script;
    for (int i = 0; i < 8; ++i) {
        script.push_back(std::to_string(3 + 6 * i) + " tap");
        script.push_back(std::to_string(6 + 6 * i) + " click Retry");
    }
    const AdRun run = Play(script, 200.0, Fixture("offline_no_fill.json"));
    EXPECT_EQ(LinesWith(run, " E ").size(), 0u);
    const auto loads = All(run, "mediation:LoadInterstitial");
    EXPECT_EQ(All(run, "mediation:OnInterstitialLoadFailed").size(), loads.size());
    std::vector<double> after;
    for (const Event* e : loads)
        if (e->t > 48.0 + 0.5) after.push_back(e->t);
    ASSERT_GE(after.size(), 2u);
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_GE(after[i] - after[i - 1], 32.0);
}

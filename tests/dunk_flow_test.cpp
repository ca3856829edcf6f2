// The Dunk game end to end through the harness: a seeded row, the two ways a play ends, the
// retry through the ad step, the home screen's third card and the way back, round trips and
// a ten-minute autoplay.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/hub_run.h"

namespace {

using hub::ErrorLines;
using hub::HubRun;
using hub::Json;
using hub::Play;
using hub::Steps;

const std::vector<std::string> kDunkScene = {"--scene", "BouncyDunk", "--seed", "7"};

const Json& Dunk(const HubRun& run) {
    for (const auto& c : run.dump["controllers"]) {
        if (c["type"] == "DunkGameController") return c;
    }
    static const Json none;
    ADD_FAILURE() << "no DunkGameController in the dump";
    return none;
}

}  // namespace

TEST(DunkFlow, ASeededRowFollowsThePlanAndRepeats) {
    const HubRun first = Play({}, 1.0, kDunkScene);
    const HubRun second = Play({}, 1.0, kDunkScene);
    const Json& game = Dunk(first);
    EXPECT_EQ(game["gameState"], "IDLE");
    EXPECT_EQ(game["obstacles"], 20);
    EXPECT_EQ(game["spawnIndex"], 20);
    EXPECT_EQ(game["deathPending"], false);
    ASSERT_EQ(game["groups"].size(), 20u);
    for (const auto& g : game["groups"]) {
        const int n = g["spawn"];
        const int type = g["type"];
        SCOPED_TRACE("spawn " + std::to_string(n));
        if (n < 20) {
            const bool pairOrThree = type == 1 || type == 2;
            EXPECT_EQ(pairOrThree, n == 10 || n == 14 || n == 18);
            EXPECT_TRUE(pairOrThree || type == 0);
        }
        EXPECT_TRUE(n >= 15 || g["tilted"] == false);
        EXPECT_TRUE(n >= 20 || g["moving"] == false);
        EXPECT_TRUE(g["tilted"] == true || g["angle"] == 0);
    }
    EXPECT_EQ(game["groups"], Dunk(second)["groups"]) << "one seed, one layout";
    EXPECT_EQ(ErrorLines(first.log), std::vector<std::string>{});
}

TEST(DunkFlow, OneTapEndsOnAWallAtOnceWithTheDialogAndTimeStopped) {
    const HubRun run = Play({"1 tap"}, 5.0, kDunkScene);
    const Json& game = Dunk(run);
    EXPECT_EQ(game["gameState"], "FAIL");
    EXPECT_EQ(game["loseDialogShown"], true);
    EXPECT_EQ(game["deathPending"], false);
    EXPECT_EQ(run.dump["timeScale"], 0.0);
    EXPECT_EQ(run.log.find("Die by"), std::string::npos);
}

TEST(DunkFlow, ABottomSensorEndsThePlayOneSecondLaterAndATapThenDoesNotBounce) {
    // Under seed 7 the third tap lifts the player into the first hoop from below at 2.667 s.
    const std::vector<std::string> rise = {"1 tap", "2.02 tap", "2.59 tap"};
    const HubRun before = Play(rise, 3.4, kDunkScene);
    EXPECT_NE(before.log.find("2.667 I Die by bottom"), std::string::npos) << before.log;
    EXPECT_EQ(Dunk(before)["gameState"], "FAIL");
    EXPECT_EQ(Dunk(before)["loseDialogShown"], false);
    EXPECT_EQ(Dunk(before)["deathPending"], true);
    EXPECT_EQ(before.dump["timeScale"], 1.0);

    // The hit comes at the contact, once: the dialog a second later brings no second one.
    const std::string hit = R"("call":"play","clip":"hit")";
    const std::size_t at = before.events.find(hit);
    ASSERT_NE(at, std::string::npos) << before.events;
    const std::size_t line = before.events.rfind('\n', at) + 1;
    const Json record =
        Json::parse(before.events.substr(line, before.events.find('\n', at) - line));
    EXPECT_NEAR(record["t"].get<double>(), 2.667, 0.001) << "at the contact, not with the dialog";

    const HubRun after = Play(rise, 3.75, kDunkScene);
    EXPECT_EQ(Dunk(after)["loseDialogShown"], true);
    EXPECT_EQ(Dunk(after)["deathPending"], false);
    EXPECT_EQ(after.dump["timeScale"], 0.0);
    EXPECT_EQ(after.events.find(hit), after.events.rfind(hit)) << "one hit per death";

    // A tap in that second repeats the not-playing steps of a tap, but gives no bounce.
    const HubRun tapped = Play({"1 tap", "2.02 tap", "2.59 tap", "3.0 tap"}, 3.4, kDunkScene);
    EXPECT_EQ(Dunk(tapped)["birdPosition"], Dunk(before)["birdPosition"]);
    EXPECT_NE(tapped.log.find("3.000 I Index: 0"), std::string::npos);
    EXPECT_EQ(Dunk(tapped)["deathPending"], true);
}

TEST(DunkFlow, TheBackActionWithNoHomeScreenGoesToTheHost) {
    // Opened on its own, the Dunk game finds no "Home" registered: its Home is the host's back.
    // The desktop host asks first; a second back closes the app.
    const HubRun run = Play({"1 tap", "4 click Home", "4.5 back"}, 8.0, kDunkScene);
    EXPECT_NE(run.events.find(R"("sdk":"host","call":"onBackClick")"), std::string::npos);
    EXPECT_LT(run.dump["time"].get<double>(), 4.7) << "the second back closes the app";
}

namespace {

// From boot: the bird game's Home; the Dunk card; a loss there and its Home; the space card.
const std::vector<std::string> kBirdHome = {"3 tap", "8 click Home"};
const std::vector<std::string> kDunk = {"15 click HomePlayDunk"};
const std::vector<std::string> kDunkHome = {"20 tap", "25 click Home"};
const std::vector<std::string> kSpace = {"30 click HomePlaySpace"};

}  // namespace

TEST(DunkFlow, HomeTheDunkCardALossHomeAndTheSpaceGame) {
    hub::ExpectSteps({
        {"the bird game's Home",
         Steps({&kBirdHome}),
         13.0,
         {{"Boot", false}, {"Home", true}},
         {{"Boot", 1}, {"SoaryBird", 0}, {"Home", 1}}},
        {"the Dunk card",
         Steps({&kBirdHome, &kDunk}),
         18.0,
         {{"Boot", false}, {"Home", false}, {"BouncyDunk", true}},
         {{"Boot", 1}, {"SoaryBird", 0}, {"Home", 1}, {"BouncyDunk", 1}}},
        {"a loss and Home",
         Steps({&kBirdHome, &kDunk, &kDunkHome}),
         28.0,
         {{"Boot", false}, {"Home", true}},
         {{"Boot", 1}, {"SoaryBird", 0}, {"Home", 1}, {"BouncyDunk", 0}}},
        {"the space game",
         Steps({&kBirdHome, &kDunk, &kDunkHome, &kSpace}),
         38.0,
         {{"Boot", false}, {"Home", false}, {"SoarySpace", true}},
         {{"Boot", 1}, {"SoaryBird", 0}, {"Home", 1}, {"BouncyDunk", 0}, {"SoarySpace", 1}}},
    });
}

TEST(DunkFlow, RetryGoesThroughTheInterstitialAndStartsOverAtRest) {
    // The pacing gate has opened again by 27 s (the first ad closed at 11 s): Retry waits for
    // this ad's close, 3 s later.
    const auto script = Steps({&kBirdHome, &kDunk});
    const HubRun opened = Play(script, 18.0);
    std::vector<std::string> retry = script;
    retry.insert(retry.end(), {"20 tap", "27 click Retry"});
    const HubRun during = Play(retry, 29.0);
    EXPECT_EQ(Dunk(during)["gameState"], "FAIL");
    EXPECT_EQ(Dunk(during)["loseDialogShown"], true);
    EXPECT_NE(during.events.find(R"({"t":27.0,"sdk":"mediation","call":"ShowInterstitial")"),
              std::string::npos);

    const HubRun after = Play(retry, 33.0);
    const Json& game = Dunk(after);
    EXPECT_EQ(game["gameState"], "IDLE");
    EXPECT_EQ(game["scoreLabel"], "00");
    EXPECT_EQ(game["tapGuideShown"], true);
    EXPECT_EQ(game["loseDialogShown"], false);
    EXPECT_EQ(after.dump["timeScale"], 1.0);
    for (int axis : {0, 1}) {
        EXPECT_NEAR(game["birdPosition"][axis].get<double>(),
                    Dunk(opened)["birdPosition"][axis].get<double>(), 1e-4)
            << "back at rest";
    }
    EXPECT_NE(after.events.find("Dunk Game"), std::string::npos);
    EXPECT_EQ(ErrorLines(after.log), std::vector<std::string>{});
}

TEST(DunkFlow, FiftyRoundTripsLeakNothingAndLogNoError) {
    // The Dunk game, a loss, Home; the space game, a loss, Home.
    hub::ExpectFiftyRoundTripsLikeOne("HomePlayDunk", "HomePlaySpace");
}

TEST(DunkFlow, TenMinutesOfAutoplayScoreAHundredUnderItsOwnKey) {
    const HubRun run = Play({}, 600.0, {"--scene", "BouncyDunk", "--autoplay"});
    const Json& prefs = run.dump["prefs"];
    EXPECT_GE(prefs.value("PREF_BOUNCY_DUNK", 0), 100);
    EXPECT_FALSE(prefs.contains("PREF_SOARY_BIRD_HS"));
    EXPECT_FALSE(prefs.contains("PREF_SOARY_SPACE_HS"));
    EXPECT_EQ(Dunk(run)["obstacles"], 20);
    // Opened on its own the scene has no ad manager (the boot scene brings it): each Retry's
    // ad step says so as information and goes on.
    EXPECT_TRUE(ErrorLines(run.log).empty()) << run.log.substr(0, 2000);
    EXPECT_NE(run.log.find("no ad manager is registered; the action runs at once"),
              std::string::npos);
    EXPECT_EQ(run.log.find("Die by"), std::string::npos) << "it only ever lets go";
}

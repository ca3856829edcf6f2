// The hub end to end through the harness: boot, the bird game's Home after a loss, a game
// opened from the home screen, its Home, and round trips between them.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/hub_run.h"

namespace {

using hub::HubRun;
using hub::Play;
using hub::Scenes;
using hub::Steps;

// The flow, a step at a time: each step's script extends the one before.
const std::vector<std::string> kBirdHome = {"3 tap", "8 click Home"};  // a loss, then Home
const std::vector<std::string> kSpace = {"15 click HomePlaySpace"};
const std::vector<std::string> kSpaceHome = {"20 tap", "25 click Home"};
const std::vector<std::string> kBirdAgain = {"32 click HomePlaySoaryBird"};

TEST(HomeFlow, BootBirdHomeSpaceHomeBirdAgain) {
    hub::ExpectSteps({
        {"boot", {}, 3.0, {{"Boot", false}, {"SoaryBird", true}}, {{"Boot", 1}, {"SoaryBird", 1}}},
        {"bird game's Home after a loss",
         Steps({&kBirdHome}),
         13.0,
         {{"Boot", false}, {"Home", true}},
         {{"Boot", 1}, {"SoaryBird", 0}, {"Home", 1}}},
        {"space game from the home screen",
         Steps({&kBirdHome, &kSpace}),
         18.0,
         {{"Boot", false}, {"Home", false}, {"SoarySpace", true}},
         {{"Boot", 1}, {"SoaryBird", 0}, {"Home", 1}, {"SoarySpace", 1}}},
        {"its Home",
         Steps({&kBirdHome, &kSpace, &kSpaceHome}),
         30.0,
         {{"Boot", false}, {"Home", true}},
         {{"Boot", 1}, {"SoaryBird", 0}, {"Home", 1}, {"SoarySpace", 0}}},
        {"the bird game again",
         Steps({&kBirdHome, &kSpace, &kSpaceHome, &kBirdAgain}),
         38.0,
         {{"Boot", false}, {"Home", false}, {"SoaryBird", true}},
         {{"Boot", 1}, {"SoaryBird", 1}, {"Home", 1}, {"SoarySpace", 0}}},
    });
}

TEST(HomeFlow, AGameCardOpensItsGameOnlyWhenTheInterstitialCloses) {
    // The pacing gate has opened again by 32 s (the first ad closed at 11 s): the card's
    // move waits for this ad's close, 3 s later, and is taken once.
    const auto script = Steps({&kBirdHome, &kSpace, &kSpaceHome, &kBirdAgain});
    const HubRun during = Play(script, 34.5);
    EXPECT_EQ(Scenes(during.dump),
              (std::vector<std::pair<std::string, bool>>{{"Boot", false}, {"Home", true}}));
    EXPECT_NE(during.events.find(R"({"t":32.0,"sdk":"mediation","call":"ShowInterstitial")"),
              std::string::npos);
    const HubRun after = Play(script, 36.0);
    EXPECT_EQ(Scenes(after.dump), (std::vector<std::pair<std::string, bool>>{
                                      {"Boot", false}, {"Home", false}, {"SoaryBird", true}}));
}

TEST(HomeFlow, TheBackActionInAGameGoesToTheHost) {
    // Escape on the desktop and the phone's back key both raise the back action.
    const HubRun inGame = Play({"2 back", "2.5 back"}, 10.0);
    EXPECT_NE(inGame.events.find(R"({"t":2.0,"sdk":"host","call":"onBackClick"})"),
              std::string::npos);
    EXPECT_LT(inGame.dump["time"].get<double>(), 2.6)
        << "the desktop host asks, and closes the app on the second back";
}

TEST(HomeFlow, FiftyRoundTripsLeakNothingAndLogNoError) {
    // The bird game, a loss, Home; the space game, a loss, Home.
    hub::ExpectFiftyRoundTripsLikeOne("HomePlaySoaryBird", "HomePlaySpace");
}

}  // namespace

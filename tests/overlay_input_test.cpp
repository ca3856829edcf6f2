// What stands over the whole game (a full-screen ad, the host's quit confirmation) and the
// game under it, through the harness: the game stands still and comes back as it was, the
// back action and drags go to the overlay, and scripted clicks reach only what a player sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hub_run.h"

namespace {

using engine::Json;
using hub::HubRun;
using hub::Play;

const Json& Controller(const HubRun& run, const std::string& type) {
    static const Json none;
    for (const auto& c : run.dump["controllers"]) {
        if (c["type"] == type) return c;
    }
    return none;
}

bool Has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

TEST(OverlayInput, AnAppOpenAdOnResumeMidPlayHoldsThePlayStillUntilItCloses) {
    // Home, the Dunk game, a tap to start; the app leaves and comes back: an app-open ad
    // (show time 3 s headless) covers the play from 12.5 s to 15.5 s.
    const std::vector<std::string> script = {"1 tap",  "5 click Home", "10 click HomePlayDunk",
                                             "12 tap", "12.3 pause",   "12.5 resume"};
    const HubRun early = Play(script, 12.6);
    const HubRun late = Play(script, 15.3);
    ASSERT_TRUE(
        Has(late.events, R"("call":"AdOverlay.open","ad_sdk":"adnetwork","format":"app_open")"))
        << late.events;
    for (const HubRun* run : {&early, &late}) {
        EXPECT_EQ(Controller(*run, "DunkGameController")["gameState"], "PLAYING");
        EXPECT_EQ(Controller(*run, "DunkGameController")["loseDialogShown"], false);
        EXPECT_EQ(run->dump["timeScale"], 0.0);
        EXPECT_EQ(run->dump["gameTimeScale"], 1.0) << "the game's own time scale is untouched";
        EXPECT_EQ(run->dump["timeHeldBy"], Json::array({"full-screen ad"}));
    }
    EXPECT_EQ(early.dump["gameTime"], late.dump["gameTime"]) << "the game stood still";
    EXPECT_EQ(Controller(early, "DunkGameController")["birdPosition"],
              Controller(late, "DunkGameController")["birdPosition"]);
    EXPECT_FALSE(Has(late.events.substr(late.events.find("app_open")), R"("clip":"hit")"))
        << "nothing hit under the ad";

    // Once it closes the play goes on from where it stood.
    const HubRun after = Play(script, 15.7);
    EXPECT_FALSE(Has(after.events.substr(after.events.find("app_open")), R"("clip":"hit")"));
    EXPECT_EQ(Controller(after, "DunkGameController")["gameState"], "PLAYING");
    EXPECT_EQ(after.dump["timeScale"], 1.0);
    EXPECT_EQ(after.dump["timeHeldBy"], Json::array());
    EXPECT_GT(after.dump["gameTime"].get<double>(), late.dump["gameTime"].get<double>());
}

TEST(OverlayInput, TheQuitConfirmationHoldsTheGameWithoutTouchingItsTimeScale) {
    // The confirmation over the loss dialog; Retry under it (its ad closes at 7.5 s and the
    // retry sets the time scale 1): the game still stands until "Keep playing".
    const std::vector<std::string> script = {"1 tap", "4 back", "4.5 click Retry"};
    const HubRun before = Play(script, 7.0);
    const HubRun held = Play(script, 9.0);
    EXPECT_EQ(held.dump["quitConfirmShown"], true);
    EXPECT_EQ(Controller(held, "BirdGameController")["gameState"], "IDLE") << "Retry ran";
    EXPECT_EQ(held.dump["gameTimeScale"], 1.0);
    EXPECT_EQ(held.dump["timeScale"], 0.0);
    EXPECT_EQ(held.dump["gameTime"], before.dump["gameTime"]) << "the game ran under it";

    // Keep playing: the game runs at the time scale it set meanwhile, and plays.
    std::vector<std::string> kept = script;
    kept.insert(kept.end(), {"9.5 click QuitConfirmKeep", "10 tap"});
    const HubRun run = Play(kept, 10.5);
    EXPECT_EQ(run.dump["quitConfirmShown"], false);
    EXPECT_EQ(run.dump["timeScale"], 1.0);
    EXPECT_EQ(Controller(run, "BirdGameController")["gameState"], "PLAYING");
    const HubRun later = Play(kept, 11.0);
    EXPECT_LT(Controller(later, "BirdGameController")["birdPosition"][1].get<double>(),
              Controller(run, "BirdGameController")["birdPosition"][1].get<double>())
        << "the bird falls again";
}

TEST(OverlayInput, TheBackActionUnderAShownAdGoesToTheAdNotToTheQuitConfirmation) {
    // Retry shows an interstitial at 4 s; headless its close is there at once, so back closes
    // it, the retry runs, and no confirmation opens.
    const HubRun run = Play({"1 tap", "4 click Retry", "5 back", "6 tap"}, 6.5);
    EXPECT_FALSE(Has(run.events, "onBackClick")) << run.events;
    EXPECT_TRUE(Has(run.events, R"({"t":5.0,"sdk":"host","call":"AdOverlay.close"})"))
        << run.events;
    EXPECT_EQ(run.dump["quitConfirmShown"], false);
    EXPECT_EQ(Controller(run, "BirdGameController")["gameState"], "PLAYING");
}

TEST(OverlayInput, BackOnTheHomeScreenHandsOnBackClickToTheHost) {
    // The bird game's Home (its ad closes at 8 s), then back on the home screen.
    const HubRun run = Play({"1 tap", "5 click Home", "10 back"}, 11.0);
    EXPECT_TRUE(Has(run.events, R"({"t":10.0,"sdk":"host","call":"onBackClick"})")) << run.events;
    EXPECT_EQ(run.dump["quitConfirmShown"], true);
    // Once: the game scene it came from is gone and the home screen's handler is the only one.
    EXPECT_EQ(run.events.find("onBackClick"), run.events.rfind("onBackClick"));
}

TEST(OverlayInput, ADragUnderTheQuitConfirmationMovesNoSkin) {
    const HubRun run = Play({"1 back", "1.5 drag -1", "2 click QuitConfirmKeep", "3 tap"}, 4.0);
    EXPECT_TRUE(Has(run.log, "Drag: covered by an overlay")) << run.log;
    EXPECT_TRUE(Has(run.log, "Index: 0")) << run.log;
    EXPECT_FALSE(Has(run.log, "Index: 1"));
}

TEST(OverlayInput, AScriptedClickReachesOnlyAButtonAPlayerCouldPress) {
    // The loss dialog is hidden while the game waits for its first tap: its Home is refused.
    const HubRun idle = Play({"1 click Home", "2 click Retry"}, 3.0);
    EXPECT_TRUE(Has(idle.log, "click Home: button 'Home' is not active and interactable"))
        << idle.log;
    EXPECT_TRUE(Has(idle.log, "click Retry: button 'Retry' is not active and interactable"));
    EXPECT_EQ(idle.dump["scenes"].size(), 2u) << "Home was not taken";
    EXPECT_EQ(Controller(idle, "BirdGameController")["gameState"], "IDLE");
    EXPECT_FALSE(Has(idle.log, "AppOrbitLog ad ready, show ad"));

    // Shown, the same button is pressed.
    const HubRun lost = Play({"1 tap", "5 click Home"}, 6.0);
    EXPECT_TRUE(Has(lost.log, "AppOrbitLog ad ready, show ad")) << lost.log;
    EXPECT_TRUE(hub::ErrorLines(lost.log).empty()) << lost.log;
}

}  // namespace

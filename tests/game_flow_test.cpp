// The road of one game through the headless harness, from a fresh data directory.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/harness_support.h"

namespace {

using Json = nlohmann::ordered_json;

const std::string kAssets = std::string(SOARY_SOURCE_DIR) + "/assets";

struct GameRun {
    Json dump;
    std::string events;
    std::string log;
    int status = -1;
};

// Runs soary headless in a fresh data directory with ARGS and an optional SCRIPT.
GameRun Soary(std::vector<std::string> args, const std::string& script = "") {
    const std::string dir = harness::MakeTempDir("game");
    if (!script.empty()) {
        harness::WriteFile(dir + "/script.txt", script);
        args.insert(args.end(), {"--script", dir + "/script.txt"});
    }
    args.insert(args.end(),
                {"--headless", "--data-dir", dir + "/data", "--dump-state", dir + "/dump.json",
                 "--events", dir + "/events.jsonl", "--log", dir + "/log.txt"});
    GameRun run;
    run.status = harness::RunSoary(args, kAssets).status;
    run.dump = Json::parse(harness::ReadFile(dir + "/dump.json"), nullptr, false);
    run.events = harness::ReadFile(dir + "/events.jsonl");
    run.log = harness::ReadFile(dir + "/log.txt");
    return run;
}

const Json& Bird(const GameRun& run) {
    return run.dump["controllers"][0];
}

}  // namespace

TEST(GameFlow, BootHandsOverToTheBirdGameWaitingForItsFirstTap) {
    GameRun run = Soary({"--seconds", "3"});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.dump["scenes"], Json::parse(R"([{"name": "Boot", "rootShown": false},
                                                  {"name": "SoaryBird", "rootShown": true}])"));
    EXPECT_EQ(run.dump["navigation"], Json::parse(R"({"Boot": 1, "SoaryBird": 1})"));
    ASSERT_EQ(run.dump["controllers"].size(), 1u);
    EXPECT_EQ(Bird(run)["gameState"], "IDLE");
    EXPECT_EQ(Bird(run)["tapGuideShown"], true);
    EXPECT_EQ(Bird(run)["birdVisible"], false);
    EXPECT_EQ(Bird(run)["obstacles"], 6);
    EXPECT_EQ(run.dump["timeScale"], 1.0);
}

TEST(GameFlow, OneTapEndsOnTheGroundAndRetryStartsOver) {
    GameRun lost = Soary({"--seconds", "6"}, "1.0 tap\n");
    ASSERT_EQ(lost.status, 0) << lost.log;
    EXPECT_EQ(Bird(lost)["gameState"], "FAIL");
    EXPECT_EQ(Bird(lost)["loseDialogShown"], true);
    EXPECT_EQ(lost.dump["timeScale"], 0.0);
    EXPECT_LT(Bird(lost)["birdPosition"][1].get<double>(), -3.0);  // the ground's top is at -3.6
    EXPECT_NE(lost.log.find("Index: 0"), std::string::npos);

    GameRun retried = Soary({"--seconds", "10"}, "1.0 tap\n5.0 click Retry\n");
    ASSERT_EQ(retried.status, 0) << retried.log;
    EXPECT_EQ(Bird(retried)["gameState"], "IDLE");
    EXPECT_EQ(retried.dump["timeScale"], 1.0);
    EXPECT_EQ(Bird(retried)["scoreLabel"], "00");
    EXPECT_EQ(Bird(retried)["tapGuideShown"], true);
    // Retry went through the ad manager with the bird game's position.
    EXPECT_NE(retried.events.find("Bird Game Replay"), std::string::npos);
}

TEST(GameFlow, TheBackActionAsksFirstAndASecondOneCloses) {
    // One back: the host's confirmation stands over the frozen game until the run ends.
    GameRun asked = Soary({"--seconds", "5"}, "1.0 tap\n1.2 back\n");
    ASSERT_EQ(asked.status, 0) << asked.log;
    EXPECT_NE(asked.events.find(R"("sdk":"host","call":"onBackClick")"), std::string::npos);
    EXPECT_NE(asked.log.find("onBackClick"), std::string::npos);
    EXPECT_GE(asked.dump["time"].get<double>(), 5.0);
    EXPECT_EQ(asked.dump["quitConfirmShown"], true);
    EXPECT_EQ(asked.dump["timeScale"], 0.0);
    EXPECT_EQ(Bird(asked)["gameState"], "PLAYING") << "the frozen bird never reached the ground";

    // A second back closes at once; both calls are in the record.
    GameRun closed = Soary({"--seconds", "5"}, "1.0 back\n1.5 back\n");
    ASSERT_EQ(closed.status, 0) << closed.log;
    EXPECT_LT(closed.dump["time"].get<double>(), 1.6);
    std::size_t calls = 0;
    for (std::size_t at = closed.events.find("onBackClick"); at != std::string::npos;
         at = closed.events.find("onBackClick", at + 1))
        ++calls;
    EXPECT_EQ(calls, 2u);

    // "Keep playing" takes the confirmation away and gives the game its time back; "Quit" closes.
    GameRun kept = Soary({"--seconds", "3"}, "1.0 back\n1.5 click QuitConfirmKeep\n");
    ASSERT_EQ(kept.status, 0) << kept.log;
    EXPECT_EQ(kept.dump["quitConfirmShown"], false);
    EXPECT_EQ(kept.dump["timeScale"], 1.0);
    GameRun quit = Soary({"--seconds", "3"}, "1.0 back\n1.5 click QuitConfirmQuit\n");
    ASSERT_EQ(quit.status, 0) << quit.log;
    EXPECT_LT(quit.dump["time"].get<double>(), 1.6);
}

TEST(GameFlow, TheSpaceSceneKeepsItsOwnBestScore) {
    GameRun run = Soary({"--scene", "SoarySpace", "--seconds", "6"}, "1.0 tap\n");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(Bird(run)["scene"], "SoarySpace");
    EXPECT_EQ(Bird(run)["gameState"], "FAIL");
    EXPECT_FALSE(run.dump["prefs"].contains("PREF_SOARY_BIRD_HS"));
}

TEST(GameFlow, AutoplayKeepsTheRowWholeAndStoresItsBest) {
    // Each run is repeatable from its seed: sampling a moment is a run of that length.
    for (const char* seconds : {"17", "95.5", "251", "433"}) {
        GameRun run = Soary({"--autoplay", "--seconds", seconds});
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(Bird(run)["obstacles"], 6) << seconds;
    }
    GameRun run = Soary({"--autoplay", "--seconds", "600"});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(Bird(run)["obstacles"], 6);
    const int best = run.dump["prefs"].value("PREF_SOARY_BIRD_HS", 0);
    EXPECT_GE(best, 200);
    EXPECT_EQ(run.dump["logErrors"], 0) << run.log;
}

namespace {

// The first "audio" play of CLIP in the events, or -1.
double FirstPlay(const GameRun& run, const std::string& clip) {
    const std::string key = R"("call":"play","clip":")" + clip + "\"";
    const std::size_t at = run.events.find(key);
    if (at == std::string::npos) return -1.0;
    const std::size_t line = run.events.rfind('\n', at);
    const Json record = Json::parse(run.events.substr(line == std::string::npos ? 0 : line + 1,
                                                      run.events.find('\n', at) - line - 1));
    return record["t"].get<double>();
}

int Plays(const GameRun& run, const std::string& clip) {
    const std::string key = R"("call":"play","clip":")" + clip + "\"";
    int count = 0;
    for (std::size_t at = run.events.find(key); at != std::string::npos;
         at = run.events.find(key, at + 1))
        ++count;
    return count;
}

double GroundOffset(const GameRun& run) {
    for (const auto& scroll : run.dump["scrollImages"]) {
        if (scroll["name"] == "GroundScroll") return scroll["offset"].get<double>();
    }
    return -1.0;
}

std::string At(double t, const std::string& command) {
    return std::to_string(t) + " " + command + "\n";
}

}  // namespace

TEST(GameFlow, TheGroundScrollsWithThePipesWhilePlayingAndStandsStillAfterALoss) {
    // Playing (the autoplayer keeps the bird alive): both move at the pipe strip's speed, the
    // ground in texture widths of 2 world units.
    GameRun at4 = Soary({"--autoplay", "--seconds", "4"});
    GameRun at6 = Soary({"--autoplay", "--seconds", "6"});
    ASSERT_EQ(Bird(at6)["gameState"], "PLAYING");
    const double ground = GroundOffset(at6) - GroundOffset(at4);
    const double strip = Bird(at4)["stripX"].get<double>() - Bird(at6)["stripX"].get<double>();
    EXPECT_NEAR(ground, 1.1 * 2.0, 0.02);
    EXPECT_NEAR(strip, 2.2 * 2.0, 0.04);
    EXPECT_NEAR(ground * 2.0, strip, 0.04) << "the ground keeps pace with the pipes";

    // A loss: the ground stands still behind the dialog.
    GameRun lost4 = Soary({"--seconds", "4"}, "1.0 tap\n");
    GameRun lost6 = Soary({"--seconds", "6"}, "1.0 tap\n");
    ASSERT_EQ(Bird(lost4)["gameState"], "FAIL");
    EXPECT_GT(GroundOffset(lost4), 0.0);
    EXPECT_EQ(GroundOffset(lost6), GroundOffset(lost4));
}

TEST(GameFlow, ATapWithinTheDialogsEntranceReachesNoButtonAndSpaceIsRetryAfterIt) {
    GameRun lost = Soary({"--seconds", "5"}, "1.0 tap\n");
    const double death = FirstPlay(lost, "hit");
    ASSERT_GT(death, 1.0) << lost.events;

    // A late flap and a click on Retry 0.2 s after the death: nothing leaves the dialog.
    GameRun early = Soary({"--seconds", "8"}, "1.0 tap\n" + At(death + 0.2, "tap") +
                                                  At(death + 0.25, "click Retry") +
                                                  At(death + 0.3, "click Home"));
    EXPECT_EQ(Bird(early)["gameState"], "FAIL");
    EXPECT_EQ(Bird(early)["loseDialogShown"], true);
    EXPECT_EQ(early.dump["scenes"].size(), 2u) << "Home was not taken";
    EXPECT_NE(early.log.find("button 'Retry' is not active and interactable"), std::string::npos);

    // After 0.4 s a tap (what Space and Enter are) is Retry, through the ad manager.
    GameRun retried = Soary({"--seconds", "12"}, "1.0 tap\n" + At(death + 0.6, "tap"));
    EXPECT_EQ(Bird(retried)["gameState"], "IDLE");
    EXPECT_EQ(Bird(retried)["loseDialogShown"], false);
    EXPECT_EQ(retried.dump["timeScale"], 1.0);
}

TEST(GameFlow, EveryAddedSoundObeysTheSoundSwitch) {
    // Sound on: a click on a switch clicks, a death hits; the autoplayer's points each score.
    GameRun on = Soary({"--seconds", "5"}, "0.5 click Music\n1.0 tap\n");
    EXPECT_EQ(Plays(on, "hit"), 1);
    EXPECT_EQ(Plays(on, "flap"), 1);
    EXPECT_EQ(Plays(on, "click"), 1) << "taps on the game's tap area are not clicks";
    GameRun scoring = Soary({"--autoplay", "--seconds", "20"});
    EXPECT_GT(Bird(scoring)["gameScore"].get<int>(), 2);
    EXPECT_EQ(Plays(scoring, "score"), Bird(scoring)["gameScore"].get<int>());

    // Sound off (its own button): no click, flap, hit or score sound at all.
    GameRun off = Soary({"--seconds", "5"}, "0.5 click Sound\n0.7 click Music\n1.0 tap\n");
    for (const char* clip : {"click", "hit", "flap", "score"})
        EXPECT_EQ(Plays(off, clip), 0) << clip;
}

TEST(GameFlow, TheDunkGameHitsOnADeathAndItsTapAreaIsNoClick) {
    GameRun run = Soary({"--scene", "BouncyDunk", "--seconds", "6"}, "1.0 tap\n1.5 tap\n");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(Bird(run)["gameState"], "FAIL");
    EXPECT_EQ(Plays(run, "hit"), 1);
    EXPECT_EQ(Plays(run, "click"), 0);
    EXPECT_EQ(run.dump["logErrors"], 0) << run.log;
}

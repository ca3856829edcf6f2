// The boot and splash controllers: the frame rate, the one move to the game, the splash delay
// with and without remote configuration, the shipped splash scene opened first, and the dump of
// scenes without a navigation root.
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "framework/NavigationScene.h"
#include "shell/InitializeController.h"
#include "shell/StateDump.h"
#include "tests/framework_fixture.h"
#include "tests/harness_support.h"

using engine::Json;
using NavEventArgs = Quill::NavigationScene::NavEventArgs;

namespace {

// A scene's navigation root whose action 0 moves from START to "Game", with CONTROLLER (a
// behaviour holding navScene) beside it, the registry, and any EXTRA entities.
Json StartEntities(const std::string& start, Json controller, const Json& extra = Json::array()) {
    // The controller is a copy, so the caller's value is untouched. Indexing creates "fields" when
    // the caller gave none, as with a bare type.
    controller["fields"]["navScene"] = Json{{"ref", "nav"}};
    Json entities = Json::array(
        {Json{{"name", "StartRoot"},
              {"behaviours",
               Json::array({Json{{"type", "NavigationScene"},
                                 {"id", "nav"},
                                 {"fields",
                                  {{"navigationActions",
                                    Json::array({Json{{"id", "to_game"},
                                                      {"startScene", start},
                                                      {"destinationScene", "Game"}}})}}}},
                            controller})}},
         Json{{"name", "Registry"},
              {"behaviours", Json::array({Json{{"type", "NavigationComponent"}}})}}});
    // Extras go last, which keeps the root and the registry in front of them in the scene.
    for (const Json& e : extra) entities.push_back(e);
    return entities;
}

Json GameEntities() {
    // This root has no navigation actions, since the game scene is only ever a destination here.
    return Json::array({Json{{"name", "GameRoot"},
                             {"behaviours", Json::array({Json{{"type", "NavigationScene"}}})}}});
}

class BootSplashTest : public testing_support::WorldFixture {
  protected:
    // How many times the game scene was opened.
    int GameLoads() const {
        int n = 0;
        // The comparison adds 0 or 1. A scene opened twice appears twice in the world's list, so
        // this counts openings and not just presence.
        for (int i = 0; i < world_->sceneCount(); ++i) n += world_->SceneAt(i)->name() == "Game";
        return n;
    }
    bool StartRootShown() const {
        const engine::Entity* root = world_->FindEntity("StartRoot");
        // A function that returns a value cannot use ASSERT, so the failure is recorded here and
        // the null is handled below. Returning false alone would let a test that expects a hidden
        // root pass.
        EXPECT_NE(root, nullptr) << world_->loadError();
        return root != nullptr && root->activeSelf();
    }
};

TEST_F(BootSplashTest, TheBootAsksForSixtyFramesASecondAndMovesOnOnceItsRootRegisters) {
    WriteScene("Boot", StartEntities("Boot", Json{{"type", "InitializeController"}}));
    WriteScene("Game", GameEntities());
    StartWorld();
    // Setting 30 first means that the 60 read after one frame has to come from the boot
    // controller.
    engine::Time::SetTargetFrameRate(30);
    Frames(1);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    // The move is asked for in one frame and the scene opens at the start of the next, hence the
    // second frame.
    Frames(1);
    EXPECT_EQ(GameLoads(), 1);
    EXPECT_FALSE(StartRootShown()) << "the boot scene's root view is hidden";

    // Only Start moves: the root's own shown and hidden events are ignored.
    auto* nav = Find<Quill::NavigationScene>("StartRoot");
    // Sent after the move was made, so a controller that reacted to either event would open a
    // second game scene.
    nav->SendEventNavigation(NavEventArgs(NavEventArgs::NavEvent::RootSceneUnActive));
    nav->SendEventNavigation(NavEventArgs(NavEventArgs::NavEvent::RootSceneActive));
    Frames(2);
    EXPECT_EQ(GameLoads(), 1);

    auto* boot = Find<InitializeController>("StartRoot");
    // "soarybird" shows that the match is case-sensitive, and the empty name is refused like any
    // other.
    for (const char* other : {"Home", "soarybird", ""}) boot->loadScence(other);
    Frames(2);
    EXPECT_EQ(GameLoads(), 1) << "only the bird game's name moves";
    // The name only permits the move. Where it leads comes from action 0, which in this scene is
    // "Game", so that is the scene counted.
    boot->loadScence("SoaryBird");
    Frames(2);
    EXPECT_EQ(GameLoads(), 2) << "its name takes move 0 at once";
}

TEST_F(BootSplashTest, TheSplashWaitsItsConfiguredWholeSecondsOrTheDefaultAndMovesOn) {
    struct Case {
        const char* name;
        bool config;
        // Used only when config is true; the last row's 0 never reaches the scene.
        int delay;
        double movesAt;  // seconds
    };
    const Case cases[] = {
        {"configured 2 s", true, 2, 2.0},
        {"configured 0 s", true, 0, 0.0},
        {"no remote configuration", false, 0, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row expects exactly one game scene, so scenes opened by the row before must not be
        // counted.
        NewRun();
        Json extra = Json::array();
        if (c.config) {
            // The delay reaches the splash through this entity alone. Without it the controller
            // falls back to its default of 6 seconds.
            extra.push_back(
                Json{{"name", "RemoteConfig"},
                     {"behaviours",
                      Json::array({Json{{"type", "RemoteConfigControl"},
                                        {"fields", {{"time_load_startapp", c.delay}}}}})}});
        }
        WriteScene("Splash", StartEntities("Splash", Json{{"type", "SplashController"}}, extra));
        WriteScene("Game", GameEntities());
        StartWorld();
        // Frame 1 starts the wait; the move is taken in the frame the wait ends and the game
        // scene opens at the start of the next one.
        const int movesAtFrame = static_cast<int>(std::lround(c.movesAt * 60.0));
        // With a delay of 0 there is no earlier frame in which the splash could be seen waiting,
        // so the check is skipped.
        if (movesAtFrame > 0) {
            Frames(movesAtFrame);
            EXPECT_EQ(GameLoads(), 0);
            EXPECT_TRUE(StartRootShown());
        }
        // Three frames cover the end of the wait and the opening one frame later, with one to
        // spare.
        Frames(3);
        EXPECT_EQ(GameLoads(), 1);
        EXPECT_FALSE(StartRootShown()) << "the splash's root view is hidden";
        EXPECT_FALSE(Logged("Error"));
    }
}

TEST(SplashScene, OpensFirstAndHandsOverToTheBirdGameAfterTheDefaultDelay) {
    const std::string dir = harness::MakeTempDir("splash");
    // Runs the program once for each moment asked for. The seconds are part of the dump's name, so
    // the second run does not overwrite the first dump, though both share one data directory.
    const auto dumpAt = [&](const std::string& seconds) {
        const std::string dump = dir + "/dump" + seconds + ".json";
        const auto run = harness::RunSoary({"--headless", "--scene", "Splash", "--seconds", seconds,
                                            "--data-dir", dir + "/data", "--dump-state", dump},
                                           std::string(SOARY_SOURCE_DIR) + "/assets");
        EXPECT_EQ(run.status, 0) << run.err;
        // With exceptions off, text that does not parse becomes a discarded value, which the
        // is_object checks below turn into a plain failure.
        return nlohmann::json::parse(harness::ReadFile(dump), nullptr, false);
    };
    // 5.9 and 6.2 seconds lie on either side of the default 6-second delay.
    const auto before = dumpAt("5.9");
    ASSERT_TRUE(before.is_object());
    EXPECT_EQ(before["scenes"], nlohmann::json::parse(R"([{"name":"Splash","rootShown":true}])"));
    EXPECT_EQ(before["navigation"], nlohmann::json::parse(R"({"Splash":1})"));
    const auto after = dumpAt("6.2");
    ASSERT_TRUE(after.is_object());
    // The splash scene stays loaded with its root hidden, and the game is listed after it.
    EXPECT_EQ(after["scenes"], nlohmann::json::parse(R"([{"name":"Splash","rootShown":false},
                                                         {"name":"SoaryBird","rootShown":true}])"));
    EXPECT_EQ(after["logErrors"], 0);
    EXPECT_EQ(after["controllers"][0]["gameState"], "IDLE")
        << "the bird game waits for its first tap";
}

}  // namespace

namespace {

TEST_F(BootSplashTest, TheDumpShowsASceneWithoutANavigationRootWhileOneOfItsRootsIsActive) {
    // Both roots start inactive, so the first reading has to be false.
    WriteScene("Plain", Json::array({Json{{"name", "A"}, {"active", false}},
                                     Json{{"name", "B"}, {"active", false}}}));
    StartWorld();
    shell::AddDumpSections(world());
    Frames(1);
    EXPECT_EQ(world().DumpState()["scenes"][0]["rootShown"], false);
    // A stays inactive, so one active root out of two is enough for the scene to count as shown.
    world().FindEntity("B")->SetActive(true);
    EXPECT_EQ(world().DumpState()["scenes"][0]["rootShown"], true);
}

}  // namespace

// What a run keeps (the assets root, the default ease, the screen size, the SDK settings, the
// open ads) lives in its world: a new world starts clean and two worlds never share it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenModule.h"
#include "services/AdOverlay.h"
#include "services/Settings.h"

namespace {

engine::WorldConfig Config(const std::string& assets) {
    engine::WorldConfig config;
    config.assetsDir = assets;
    return config;
}

// Changes every kind of run state in the current world.
void ChangeEverything() {
    engine::Tween::SetDefaultEase(engine::Ease::Linear);
    engine::Screen::SetSize(1080, 1920);
    services::CurrentSettings().network = false;
    services::CurrentSettings().adnetwork.interstitial.fill = 0.0;
    engine::Assets::SetRoot("elsewhere");
    services::AdOverlay::Open("mediation", "interstitial", 1.0, nullptr);
}

// Whether the current world holds the state of a fresh run over ASSETS.
void ExpectFresh(const std::string& assets) {
    EXPECT_EQ(engine::Tween::DefaultEase(), engine::Ease::OutQuad);
    EXPECT_EQ(engine::Screen::width(), engine::Screen::kDefaultWidth);
    EXPECT_EQ(engine::Screen::height(), engine::Screen::kDefaultHeight);
    EXPECT_TRUE(services::CurrentSettings().network);
    EXPECT_EQ(services::CurrentSettings().adnetwork.interstitial.fill,
              services::Settings{}.adnetwork.interstitial.fill);
    EXPECT_EQ(engine::Assets::Root(), assets);
    EXPECT_FALSE(services::AdOverlay::IsOpen());
    EXPECT_FALSE(engine::World::Get().timeHeld());
}

class RunStateTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsole(false); }
};

TEST_F(RunStateTest, AWorldMadeAfterAnotherStartsClean) {
    {
        engine::World first(Config("first-assets"));
        ChangeEverything();
        EXPECT_EQ(engine::Tween::DefaultEase(), engine::Ease::Linear);
        EXPECT_EQ(engine::Screen::width(), 1080);
        EXPECT_EQ(engine::Assets::Root(), "elsewhere");
        EXPECT_TRUE(services::AdOverlay::IsOpen());
        EXPECT_TRUE(first.timeHeld());
    }
    engine::World second(Config("second-assets"));
    ExpectFresh("second-assets");
}

TEST_F(RunStateTest, TwoWorldsAliveAtOnceKeepTheirOwn) {
    engine::World first(Config("first-assets"));
    ChangeEverything();
    engine::TweenModule::Install(first);
    engine::Camera* camera = first.CreateEntity("Camera")->AddBehaviour<engine::Camera>();
    ASSERT_EQ(engine::Camera::main(), camera);
    engine::World second(Config("second-assets"));  // the current world from here on
    ExpectFresh("second-assets");
    EXPECT_EQ(engine::Camera::main(), nullptr) << "the first world's camera is not this one's";
    EXPECT_EQ(first.assetsRoot(), "elsewhere");
    EXPECT_TRUE(first.timeHeld()) << "the first world's ad is still up over it";
    EXPECT_NE(engine::FindModule<engine::TweenModule>(first), nullptr);
    EXPECT_EQ(engine::FindModule<engine::TweenModule>(second), nullptr);
}

TEST_F(RunStateTest, FindingAModuleInstallsNothing) {
    engine::World world(Config("assets"));
    engine::Entity* thing = world.CreateEntity("Thing");
    EXPECT_FALSE(engine::Tween::IsTweening(*thing));
    engine::Tween::KillAll();
    EXPECT_EQ(engine::FindModule<engine::TweenModule>(), nullptr);
    engine::Tween::MoveX(*thing, 1.0f, 1.0f);
    EXPECT_NE(engine::FindModule<engine::TweenModule>(), nullptr) << "a started tween brings it in";
}

// Run state of a test: what is freed, in order, and what the later one saw of the earlier.
std::vector<std::string> g_freed;
struct Earlier {
    std::string name = "earlier";
    ~Earlier() { g_freed.push_back(name); }
};
struct Later {
    ~Later() { g_freed.push_back("later saw " + engine::RunState<Earlier>().name); }
};

TEST_F(RunStateTest, IsFreedWithItsWorldNewestFirst) {
    g_freed.clear();
    {
        engine::World world(Config("assets"));
        engine::RunState<Earlier>().name = "the first world's";
        engine::RunState<Later>();
        EXPECT_EQ(&world.State<Earlier>(), &engine::RunState<Earlier>());
    }
    EXPECT_EQ(g_freed,
              (std::vector<std::string>{"later saw the first world's", "the first world's"}));
    g_freed.clear();
    engine::World next(Config("assets"));
    EXPECT_EQ(engine::RunState<Earlier>().name, "earlier");
}

}  // namespace

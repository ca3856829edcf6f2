// The managers' template and the splash scene load, and the managers survive scene loads.
#include <fstream>

#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BeaconManager.h"
#include "engine/core/Assets.h"
#include "screen/ProgressBar.h"
#include "shell/SplashController.h"

namespace adstest {
namespace {

class ScenesTest : public ServicesTest {};

TEST_F(ScenesTest, TheManagersTemplateRegistersEveryManagerInTheSurvivingScene) {
    engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");
    std::string error;
    ASSERT_NE(
        world->LoadSceneFromJson(
            "Boot", nlohmann::ordered_json::parse(R"({"entities": [{"template": "AdsServices"}]})"),
            error),
        nullptr)
        << error;
    Seconds(3);
    ASSERT_TRUE(AdsManager::instance);
    ASSERT_TRUE(AdnetManager::instance && AnalyticsManager::instance &&
                RemoteConfigControl::instance && BeaconManager::instance);
    EXPECT_EQ(AdsManager::instance->entity().scene(), world->dontDestroyScene());
    EXPECT_TRUE(RemoteConfigControl::instance->isDataFetched)
        << "the beacon started remote configuration";
    EXPECT_EQ(CountLog("HUB SDK Initialized"), 1);
}

TEST_F(ScenesTest, TheSplashSceneFileLoadsAndWaitsTheConfiguredDelay) {
    engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");
    auto* config = Make<RemoteConfigControl>("RemoteConfig");
    config->time_load_startapp = 2;
    nlohmann::ordered_json json;
    std::string error;
    ASSERT_TRUE(engine::Assets::ReadJson("scenes/Splash.json", json, error)) << error;
    ASSERT_NE(world->LoadSceneFromJson("Splash", json, error, "Splash.json"), nullptr) << error;
    Frames(1);
    auto* splash = world->FindObjectOfType<SplashController>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->navScene);
    config->time_load_startapp = 0;  // read once, when the wait began
    // The bar fills over the wait: half way after a second.
    ASSERT_TRUE(splash->progressBar);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(splash->progressBar->GetDuration(), 2.0f);
    EXPECT_NEAR(splash->progressBar->mask->fillAmount, 0.5f, 0.02f);
    Seconds(0.9);
    EXPECT_TRUE(splash->entity().activeInHierarchy()) << "still waiting";
}

TEST_F(ScenesTest, NoBuildSettingAppearsInTheLogTheEventsOrTheDump) {
    engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");
    std::string error;
    ASSERT_NE(world->LoadSceneFromJson("Boot", nlohmann::ordered_json::parse(R"({"entities": [
        {"template": "AdsServices"}]})"),
                                       error),
              nullptr)
        << error;
    AdsManager* ads = nullptr;
    Frames(1);
    ads = AdsManager::instance.get();
    ads->bannerHubEnable = true;
    ads->mrecEnable = true;
    Seconds(3);
    AdsManager::ShowInterAds([] {}, "Home", false);
    ads->ShowRewardVideo([] {}, "Shop");
    Seconds(5);
    ads->TryInitAndRequestAd();
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    Seconds(5);
    std::string all;
    for (const Json& r : events) all += r.dump() + "\n";
    for (const auto& l : logs) all += l + "\n";
    all += world->DumpState().dump();
    all += engine::Prefs::Snapshot().dump();
    ASSERT_GT(events.size(), 30u);
    const auto& b = services::Build();
    for (const std::string* key :
         {&b.HubSdkKey, &b.InterstitialAdUnitId, &b.AdnetInterstitialAdUnitId,
          &b.AdnetBannerAdUnitId, &b.AppOpenAdUnitId, &b.AttributionDevKey}) {
        ASSERT_FALSE(key->empty());
        EXPECT_EQ(all.find(*key), std::string::npos) << "a build setting leaked";
    }
    EXPECT_NE(all.find("<InterstitialAdUnitId>"), std::string::npos)
        << "masked where it would appear";
}

}  // namespace
}  // namespace adstest

// The managers' template and the splash scene load, and the managers survive scene loads; a
// banner is a bottom strip with no game button under it.
#include <fstream>

#include "ads/AdnetManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BeaconManager.h"
#include "engine/core/Assets.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "screen/ProgressBar.h"
#include "services/BannerStrip.h"
#include "shell/SplashController.h"

namespace adstest {
namespace {

// Loads the real templates and scenes from the source tree's assets and checks them in a running
// world. Each test points the asset root there first, loads a scene, runs frames so that its
// behaviours start, and then inspects the entities, the log or the dumped state. The managers are
// reached through their static instances, which are filled once the template's entities exist.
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
    // Three seconds cover the whole chain: the beacon's first check, the start of remote
    // configuration and the end of its fetch.
    Seconds(3);
    // The instances are asserted before use, since the lines below go through them.
    ASSERT_TRUE(AdsManager::instance);
    ASSERT_TRUE(AdnetManager::instance && AnalyticsManager::instance &&
                RemoteConfigControl::instance && BeaconManager::instance);
    // The managers were loaded as part of "Boot", so finding them in the other scene shows that
    // they moved themselves.
    EXPECT_EQ(AdsManager::instance->entity().scene(), world->dontDestroyScene());
    EXPECT_TRUE(RemoteConfigControl::instance->isDataFetched)
        << "the beacon started remote configuration";
    // Exactly one line means that the SDK was not started twice by the managers that share it.
    EXPECT_EQ(CountLog("HUB SDK Initialized"), 1);
}

TEST_F(ScenesTest, TheSplashSceneFileLoadsAndWaitsTheConfiguredDelay) {
    engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");
    auto* config = Make<RemoteConfigControl>("RemoteConfig");
    // Set directly, without a fetch, and before the splash loads, so that the splash finds a wait
    // of 2 s.
    config->time_load_startapp = 2;
    nlohmann::ordered_json json;
    std::string error;
    ASSERT_TRUE(engine::Assets::ReadJson("scenes/Splash.json", json, error)) << error;
    ASSERT_NE(world->LoadSceneFromJson("Splash", json, error, "Splash.json"), nullptr) << error;
    // This frame starts the splash and its wait; the change to 0 below would otherwise come too
    // early.
    Frames(1);
    auto* splash = world->FindObjectOfType<SplashController>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->navScene);
    config->time_load_startapp = 0;  // read once, when the wait began
    // The bar fills over the wait: half way after a second.
    ASSERT_TRUE(splash->progressBar);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(splash->progressBar->GetDuration(), 2.0f);
    // One second of two gives 0.5. A frame moves the bar by 1/120, about 0.008, so the tolerance
    // allows for two frames of offset.
    EXPECT_NEAR(splash->progressBar->mask->fillAmount, 0.5f, 0.02f);
    // This brings the total to 115 of the wait's 120 frames, just short of its end, so the splash
    // must still be active.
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
    // The template's own values are overridden after the first frame, so that the banner and the
    // other banner format take part in the search as well.
    ads->bannerHubEnable = true;
    ads->mrecEnable = true;
    Seconds(3);
    // From here the test walks through many ad paths, including shows, a repeated start request
    // and a pause with resume, to make as many records and lines as it can before searching them.
    AdsManager::ShowInterAds([] {}, "Home", false);
    ads->ShowRewardVideo([] {}, "Shop");
    Seconds(5);
    ads->TryInitAndRequestAd();
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    Seconds(5);
    // Everything that could carry a setting is joined into one text: events, log lines, the
    // world's state and the stored preferences.
    std::string all;
    for (const Json& r : events) all += r.dump() + "\n";
    for (const auto& l : logs) all += l + "\n";
    all += world->DumpState().dump();
    all += engine::Prefs::Snapshot().dump();
    // A run that recorded little would pass the search without proving anything, so a minimum of
    // activity is demanded first.
    ASSERT_GT(events.size(), 30u);
    const auto& b = services::Build();
    for (const std::string* key :
         {&b.HubSdkKey, &b.InterstitialAdUnitId, &b.AdnetInterstitialAdUnitId,
          &b.AdnetBannerAdUnitId, &b.AppOpenAdUnitId, &b.AttributionDevKey}) {
        // An empty string is found at position 0 of any text, so an empty setting would be
        // reported as a leak.
        ASSERT_FALSE(key->empty());
        EXPECT_EQ(all.find(*key), std::string::npos) << "a build setting leaked";
    }
    EXPECT_NE(all.find("<InterstitialAdUnitId>"), std::string::npos)
        << "masked where it would appear";
}

}  // namespace
}  // namespace adstest

namespace adstest {
namespace {

TEST_F(ScenesTest, ABannerIsABottomStripAndNoGameButtonLiesUnderIt) {
    engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");
    // Two owners ask for the strip under different names. They share one entity, which stays until
    // both have called Hide, as the end of the test checks.
    services::BannerStrip::Show("mediation:test");
    services::BannerStrip::Show("adnetwork:test");
    Frames(1);
    engine::Entity* strip = world->FindEntity("BannerBackground");
    ASSERT_NE(strip, nullptr);
    // The corners run from bottom left through top left and top right to bottom right, with y
    // growing upwards: band[1].y is the top edge and band[2].x - band[0].x the width.
    const auto band = strip->GetBehaviour<engine::RectTransform>()->worldCorners();
    EXPECT_FLOAT_EQ(band[0].y, 0.0f) << "along the bottom of the screen";
    EXPECT_FLOAT_EQ(band[2].x - band[0].x, static_cast<float>(engine::Screen::width()));
    const float top = band[1].y;
    EXPECT_GT(top, 50.0f);

    for (const char* scene : {"SoaryBird", "SoarySpace", "BouncyDunk", "Home"}) {
        SCOPED_TRACE(scene);
        nlohmann::ordered_json json;
        std::string error;
        ASSERT_TRUE(
            engine::Assets::ReadJson(std::string("scenes/") + scene + ".json", json, error));
        engine::Scene* loaded = world->LoadSceneFromJson(scene, json, error, scene);
        ASSERT_NE(loaded, nullptr) << error;
        // The new scene needs frames to start and lay itself out before its corners mean anything.
        Frames(2);
        int checked = 0;
        for (engine::Button* b : world->FindObjectsOfType<engine::Button>(true)) {
            // Buttons of other scenes are skipped.
            if (b->entity().scene() != loaded || !b->clickFeedback) continue;  // not tap areas
            const auto corners = b->GetBehaviour<engine::RectTransform>()->worldCorners();
            // The lower of the two bottom corners counts, so the whole button must lie above the
            // strip; touching its edge is allowed.
            EXPECT_GE(std::min(corners[0].y, corners[3].y), top) << b->entity().name();
            ++checked;
        }
        // Guards against a scene in which the filter above skipped everything and no button was
        // compared.
        EXPECT_GE(checked, 2);
        world->UnloadSceneAsync(loaded);
        // The unload is asynchronous; these frames let it finish before the next scene is loaded.
        Frames(2);
    }
    services::BannerStrip::Hide("mediation:test");
    Frames(1);
    // The strip has also outlived four scene loads and unloads by now.
    EXPECT_NE(world->FindEntity("BannerBackground"), nullptr) << "one banner is still shown";
    services::BannerStrip::Hide("adnetwork:test");
    Frames(1);
    EXPECT_EQ(world->FindEntity("BannerBackground"), nullptr);
}

}  // namespace
}  // namespace adstest

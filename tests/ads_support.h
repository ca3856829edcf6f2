// Shared fixture of the ad, analytics and services tests: a headless world, an in-memory
// preference store, the sample build settings, captured events and log lines, and a
// mediation SDK whose callbacks the test fires by hand.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AppOpenAdManager.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "services/AdOverlay.h"
#include "services/BuildSettings.h"
#include "services/Services.h"
#include "services/Settings.h"

namespace adstest {

using engine::Json;
using namespace services::mediation;

// A mediation SDK driven by the test: it initialises, fills and calls back only when told.
class FakeMediation final : public MediationSdk {
  public:
    // Initialize just records the call, so this stays false until the test calls FinishInit or
    // sets it.
    bool initialized = false;
    // Keyed by ad unit. A load request does not touch these maps: the test marks a unit ready by
    // hand, and a unit that is absent counts as not ready.
    std::map<std::string, bool> interReady, rewardedReady;
    int interLoads = 0, interShows = 0, rewardedShows = 0;
    std::vector<double> interLoadTimes;  // game clock at each load request
    std::function<void()> onInit;
    // Copies of what the code under test registered. Tests call their members directly to play the
    // part of the SDK.
    InterstitialCallbacks inter;
    RewardedCallbacks rewarded;
    BannerCallbacks banner;
    // Call names in order, without the ad unit. Readiness queries and the setters of the
    // initialisation, interstitial, rewarded and banner callbacks are not recorded.
    std::vector<std::string> calls;

    void SetOnInitialized(std::function<void()> cb) override { onInit = std::move(cb); }
    void SetSdkKey(const std::string&) override { calls.push_back("SetSdkKey"); }
    void Initialize() override { calls.push_back("Initialize"); }
    bool IsInitialized() const override { return initialized; }
    // The flag is set before the callback runs, so code inside it that asks IsInitialized gets
    // true. The callback is skipped if none was registered.
    void FinishInit() {
        initialized = true;
        if (onInit) onInit();
    }

    void SetInterstitialCallbacks(InterstitialCallbacks c) override { inter = std::move(c); }
    void LoadInterstitial(const std::string&) override {
        ++interLoads;
        // Read from the current world, so a load request needs a live one. Differences between
        // entries give retry delays in game seconds.
        interLoadTimes.push_back(engine::World::Get().gameTime());
        calls.push_back("LoadInterstitial");
    }
    bool IsInterstitialReady(const std::string& unit) const override {
        // find is used because operator[] would insert the missing unit, which a const method
        // cannot do.
        auto it = interReady.find(unit);
        return it != interReady.end() && it->second;
    }
    // Uses up the readiness, so one ready mark serves one show. No callback fires: the test must
    // report the display and the close itself. The show is counted even if the unit was not ready.
    void ShowInterstitial(const std::string& unit) override {
        ++interShows;
        interReady[unit] = false;
        calls.push_back("ShowInterstitial");
    }
    void SetRewardedCallbacks(RewardedCallbacks c) override { rewarded = std::move(c); }
    void LoadRewardedAd(const std::string&) override { calls.push_back("LoadRewardedAd"); }
    bool IsRewardedAdReady(const std::string& unit) const override {
        auto it = rewardedReady.find(unit);
        return it != rewardedReady.end() && it->second;
    }
    // Works like ShowInterstitial: the ready mark is spent, and the reward and close are left to
    // the test.
    void ShowRewardedAd(const std::string& unit) override {
        ++rewardedShows;
        rewardedReady[unit] = false;
        calls.push_back("ShowRewardedAd");
    }
    void SetBannerCallbacks(BannerCallbacks c) override { banner = std::move(c); }
    void CreateBanner(const std::string&, BannerPosition) override {
        calls.push_back("CreateBanner");
    }
    void SetBannerExtraParameter(const std::string&, const std::string& k,
                                 const std::string& v) override {
        // The pair is part of the recorded text, as in "SetBannerExtraParameter k=v", so a test
        // can check the value too.
        calls.push_back("SetBannerExtraParameter " + k + "=" + v);
    }
    void SetBannerBackgroundColor(const std::string&, Colour) override {
        calls.push_back("SetBannerBackgroundColor");
    }
    void SetBannerWidth(const std::string&, float) override { calls.push_back("SetBannerWidth"); }
    void ShowBanner(const std::string&) override { calls.push_back("ShowBanner"); }
    void HideBanner(const std::string&) override { calls.push_back("HideBanner"); }
    // These callbacks are dropped, unlike the other formats', so a test cannot fire them.
    void SetMRecCallbacks(MRecCallbacks) override { calls.push_back("SetMRecCallbacks"); }
    void CreateMRec(const std::string&, BannerPosition) override { calls.push_back("CreateMRec"); }
    void ShowMRec(const std::string&) override { calls.push_back("ShowMRec"); }
    void HideMRec(const std::string&) override { calls.push_back("HideMRec"); }
};

// An analytics SDK that fails every event.
class ThrowingAnalytics final : public services::analytics::AnalyticsSdk {
  public:
    // All three overloads throw the same text, so a test can expect one message whichever of them
    // the manager uses.
    void LogEvent(const std::string&) override { throw std::runtime_error("analytics is down"); }
    void LogEvent(const std::string&, const std::string&, const std::string&) override {
        throw std::runtime_error("analytics is down");
    }
    void LogEvent(const std::string&, const std::vector<services::analytics::Parameter>&) override {
        throw std::runtime_error("analytics is down");
    }
    void SetUserProperty(const std::string&, const std::string&) override {}
    // The callback is not called, so a dependency check made against this SDK gets no answer.
    void CheckAndFixDependenciesAsync(
        std::function<void(services::analytics::DependencyStatus)>) override {}
    void DefaultInstance() override {}
};

// Base of the test classes: it owns the world and collects what the services record and log.
// Events and log lines pile up across NewWorld, so a test that cares about one launch clears them
// itself.
class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Opened anew for each test, so stored values pass between launches within a test but not
        // from one test to the next.
        engine::Prefs::OpenInMemory();
        engine::Log::SetConsole(false);
        std::string error;
        ASSERT_TRUE(services::LoadBuildSettingsFile(
            std::string(SOARY_SOURCE_DIR) + "/config/build_settings.json", error))
            << error;
        // Both listeners are attached before the first world is made, so records from its
        // construction are caught too.
        listener_ = engine::EventLog::AddListener([this](const Json& r) { events.push_back(r); });
        sink_ = engine::Log::AddSink([this](double, engine::LogLevel level, std::string_view text) {
            // Each line gets a two-character prefix: "E " for errors, "I " for every other level.
            // CountLog and CountLogPrefix cut off exactly two characters, so the lengths must stay
            // in step.
            logs.push_back((level == engine::LogLevel::Error ? "E " : "I ") + std::string(text));
        });
        NewWorld();
    }
    void TearDown() override {
        // The world goes first, while the listeners still work, and they are removed next because
        // both capture this fixture.
        world.reset();
        engine::EventLog::RemoveListener(listener_);
        engine::Log::RemoveSink(sink_);
    }

    // A new launch: a fresh world (and so fresh SDKs) over the same preference store, on the
    // same device: the simulated services keep the settings the test gave them.
    void NewWorld() {
        // Taken as a copy before the world goes, since the settings are written back once the new
        // world stands. The first call has no world yet and starts from the defaults.
        const services::Settings device =
            world ? services::CurrentSettings() : services::Settings{};
        // Destroyed explicitly first; assigning the new world directly would construct it while
        // the old one still existed.
        world.reset();
        engine::WorldConfig config;
        config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/assets";
        world = std::make_unique<engine::World>(config);
        services::CurrentSettings() = device;
    }

    FakeMediation& UseFakeMediation() {
        auto fake = std::make_unique<FakeMediation>();
        // The reference is taken before ownership moves to the services. It is good for as long as
        // they hold this SDK, so call this again after NewWorld.
        FakeMediation& ref = *fake;
        services::SetMediation(std::move(fake));
        return ref;
    }

    // The world owns the result, so the pointer must not be used after NewWorld or once the
    // behaviour has removed itself.
    template <class T>
    T* Make(const std::string& name, std::function<void(T&)> preset = nullptr) {
        engine::Entity* e = world->CreateEntity(name);
        // The entity is active here, so the creation step runs inside AddBehaviour, too early for
        // the caller to set fields first.
        if (!preset) return e->AddBehaviour<T>();
        // Scene fields are set before the creation step, as the loader does.
        e->SetActive(false);
        T* b = e->AddBehaviour<T>();
        preset(*b);
        // Activation is what runs the creation step, now with the preset fields in place.
        e->SetActive(true);
        return b;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame();
    }
    // A second is 60 frames. Adding 0.5 before the cast rounds to the nearest frame: 0.1 s gives
    // 6.5, cut to 6, and a product slightly below a whole number loses no frame.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    // The analytics events in order, as "name" or "name:placement".
    std::vector<std::string> AnalyticsEvents() const {
        std::vector<std::string> out;
        for (const Json& r : events) {
            // value() with a default is needed because records of other SDKs may lack these keys.
            if (r.value("sdk", "") != "analytics" || r.value("call", "") != "LogEvent") continue;
            out.push_back(r["event"].get<std::string>());
        }
        return out;
    }
    std::vector<std::string> Placements(const std::string& event) const {
        std::vector<std::string> out;
        for (const Json& r : events) {
            if (r.value("call", "") != "LogEvent" || r.value("event", "") != event) continue;
            const Json& params = r["params"];
            out.push_back(params.empty() ? "<none>" : params[0][2].get<std::string>());
        }
        return out;
    }
    std::vector<std::string> AttributionEvents() const {
        std::vector<std::string> out;
        for (const Json& r : events) {
            if (r.value("sdk", "") == "attribution" && r.value("call", "") == "sendEvent") {
                out.push_back(r["event"].get<std::string>());
            }
        }
        return out;
    }
    // Counts lines equal to the text after the level prefix, so an error and an information line
    // with the same words both count.
    int CountLog(const std::string& line) const {
        int n = 0;
        for (const auto& l : logs) n += (l.substr(2) == line) ? 1 : 0;
        return n;
    }
    int CountLogPrefix(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 can match at the start alone, which makes it a prefix test without
        // searching the rest of the line.
        for (const auto& l : logs) n += (l.substr(2).rfind(prefix, 0) == 0) ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::World> world;
    std::vector<Json> events;
    std::vector<std::string> logs;

  private:
    // Kept so that TearDown can detach exactly the listener and sink that SetUp added.
    int listener_ = 0;
    int sink_ = 0;
};

}  // namespace adstest

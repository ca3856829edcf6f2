// Remote configuration: cached values, truncation, failed fetches, and the start-up checks.
#include <algorithm>

#include "ads/RemoteConfigControl.h"
#include "ads_support.h"
#include "analytics/BeaconManager.h"

namespace adstest {
namespace {

// Simulates launches of the app against a pretend configuration service and checks what the
// controller and the beacon manager make of its answers. Each test sets the service's settings
// first, then creates the behaviours, starts them and lets game time run. NewWorld stands for the
// next launch: it keeps both the stored preferences and the settings, so a value seen after it
// without a successful fetch comes from the cache. The beacon tests go one step earlier and cover
// the dependency checks that lead to InitializeBeacon.
class RemoteConfigTest : public ServicesTest {
  protected:
    // A controller that has fetched and had a second to finish; DONE counts its OnFetchDone.
    RemoteConfigControl* FetchedConfig(int& done) {
        // The counter is captured by reference, so the caller's variable must outlive the fetch.
        // The callback is set before InitializeBeacon so that no completion can be missed.
        auto* rc = Make<RemoteConfigControl>("RemoteConfig");
        rc->OnFetchDone = [&done] { ++done; };
        rc->InitializeBeacon();
        Seconds(1);
        return rc;
    }
};

TEST_F(RemoteConfigTest, FetchedValuesAreTruncatedCachedAndSeenByTheNextLaunch) {
    // The values probe the conversion to int: 2.9 becomes 2 and -0.5 becomes 0, so the fraction is
    // cut towards zero (rounding down would give -1), and 1e12 is held at the largest int.
    // ads_interval_ios is left out on purpose to reach its in-app default of 15.
    services::CurrentSettings().remoteconfig.values = {{"capping_ads", 30},
                                                       {"time_load_startapp", 2.9},
                                                       {"appOpenAds", -0.5},
                                                       {"ads_start_game", 1e12}};
    int done = 0;
    auto* rc = FetchedConfig(done);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(rc->isDataFetched);
    EXPECT_EQ(rc->capping_ads, 30);
    EXPECT_EQ(rc->time_load_startapp, 2);
    EXPECT_EQ(rc->appOpenAds, 0);
    EXPECT_EQ(rc->ads_start_game, 2147483647) << "held inside the int range";
    EXPECT_EQ(rc->ads_interval_ios, 15) << "keys the service lacks read the in-app defaults";
    EXPECT_EQ(engine::Prefs::GetInt("capping_ads"), 30);
    EXPECT_EQ(CountLog("OrbitRemoteCF AppOpenAds: 0"), 1);

    // The failure is set before NewWorld, which carries the settings over. With the second fetch
    // bound to fail, a 30 in the new world can come from nowhere but the preferences.
    services::CurrentSettings().remoteconfig.outcome = "error";
    NewWorld();
    // The old pointer died with the old world, so rc has to be assigned again before use.
    rc = Make<RemoteConfigControl>("RemoteConfig");
    EXPECT_EQ(rc->capping_ads, 15) << "creation default before InitializeBeacon";
    rc->InitializeBeacon();
    // No frame runs between InitializeBeacon and this check, so the cached values must be read
    // inside that call.
    EXPECT_EQ(rc->capping_ads, 30) << "the cache of the last launch, before its own fetch ends";
    Seconds(1);
    EXPECT_EQ(rc->capping_ads, 30);
    EXPECT_FALSE(rc->isDataFetched);
}

TEST_F(RemoteConfigTest, EverySettingIsCachedForTheNextLaunch) {
    // The order must match the read array below, because the final loop pairs the two by index.
    const char* keys[] = {"appOpenAds",    "appOpenAds_ios",   "time_load_startapp",
                          "capping_ads",   "ads_interval_ios", "ads_start_game_ios",
                          "ads_start_game"};
    // Each key gets its own number, 40 to 46, so a setting stored or read under another's key
    // shows up as a mismatch.
    int value = 40;
    for (const char* key : keys) services::CurrentSettings().remoteconfig.values[key] = value++;
    int done = 0;
    FetchedConfig(done);
    services::CurrentSettings().remoteconfig.outcome = "error";
    NewWorld();
    auto* rc = Make<RemoteConfigControl>("RemoteConfig");
    rc->InitializeBeacon();
    const int read[] = {rc->appOpenAds,    rc->appOpenAds_ios,   rc->time_load_startapp,
                        rc->capping_ads,   rc->ads_interval_ios, rc->ads_start_game_ios,
                        rc->ads_start_game};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(read[i], 40 + i) << keys[i];
}

TEST_F(RemoteConfigTest, FailedFetchesKeepTheValuesWriteNothingAndStillRunOnFetchDone) {
    struct Case {
        const char* outcome;
        const char* line;
    };
    // Each outcome is paired with the one line it must log. "invalid" is the odd one: the fetch
    // reports success, yet the values stay at their defaults and isDataFetched stays false.
    const Case cases[] = {
        {"error", "OrbitRemoteCF Fetch failed for unknown reason"},
        {"throttled", "OrbitRemoteCF Fetch throttled until 2026-01-01 13:00:00"},
        {"pending", "OrbitRemoteCF Latest Fetch call still pending."},
        {"cancelled", "OrbitRemoteCF Fetch canceled."},
        {"faulted", "OrbitRemoteCF Fetch encountered an error."},
        {"invalid", "OrbitRemoteCF Fetch completed successfully!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Preferences and settings both survive NewWorld, so each case clears them by hand, and
        // the new settings go in before the new world is made.
        engine::Prefs::DeleteAll();
        services::ResetSettings();
        services::CurrentSettings().remoteconfig.outcome = c.outcome;
        // The service does hold a 40, so reading 15 afterwards shows that a failed fetch did not
        // let it through.
        services::CurrentSettings().remoteconfig.values = {{"capping_ads", 40}};
        NewWorld();
        logs.clear();
        int done = 0;
        auto* rc = FetchedConfig(done);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(CountLog(c.line), 1);
        EXPECT_EQ(rc->capping_ads, 15);
        EXPECT_EQ(rc->appOpenAds, 1);
        EXPECT_EQ(rc->time_load_startapp, 6);
        EXPECT_FALSE(engine::Prefs::HasKey("capping_ads"));
        EXPECT_FALSE(rc->isDataFetched);
    }
}

class BeaconTest : public ServicesTest {};

TEST_F(BeaconTest, AvailableAtTheFirstCheckStartsRemoteConfigurationOnce) {
    Make<RemoteConfigControl>("RemoteConfig");
    auto* beacon = Make<BeaconManager>("Beacon");
    Seconds(5);
    EXPECT_EQ(CountLog("OrbitBeacon is ready!"), 1);
    EXPECT_EQ(CountLog("OrbitRemoteCF RemoteConfig Initializing!"), 1);
    EXPECT_TRUE(beacon->isInitialized);
    // One check adds 1 to time, so 1.0 after five seconds means that the checks stopped at the
    // first success.
    EXPECT_EQ(beacon->time, 1.0f) << "no further checks";
}

TEST_F(BeaconTest, AReadyBeaconWithoutRemoteConfigurationReportsIt) {
    auto* beacon = Make<BeaconManager>("Beacon");
    Seconds(2);
    EXPECT_TRUE(beacon->isInitialized);
    // This counts raw lines, where the "E " prefix marks an error; CountLog strips the prefix and
    // could not tell the level.
    EXPECT_EQ(
        std::count(logs.begin(), logs.end(), "E OrbitBeacon: no remote configuration to start"), 1);
    EXPECT_EQ(CountLog("OrbitRemoteCF RemoteConfig Initializing!"), 0);
}

TEST_F(BeaconTest, SixtyFailedChecksThenNothing) {
    // A single entry answers every check, which is how one status yields sixty failures.
    services::CurrentSettings().analytics.dependency_checks = {
        services::analytics::DependencyStatus::UnavailableMissing};
    Make<RemoteConfigControl>("RemoteConfig");
    Make<BeaconManager>("Beacon");
    // Ninety seconds leave room for thirty more checks at one a second, so a missing stop would
    // push the count past 60.
    Seconds(90);
    EXPECT_EQ(
        CountLog("OrbitBeacon Could not resolve all Beacon dependencies: unavailable_missing"), 60);
    EXPECT_EQ(CountLog("OrbitRemoteCF RemoteConfig Initializing!"), 0);
}

TEST_F(BeaconTest, AHalfSecondRateStillStopsAtMaxTimeAndALateSuccessStarts) {
    using S = services::analytics::DependencyStatus;
    services::CurrentSettings().analytics.dependency_checks = {
        S::UnavailableUpdating, S::UnavailableUpdating, S::Available};
    Make<RemoteConfigControl>("RemoteConfig");
    auto* beacon = Make<BeaconManager>("Beacon", [](BeaconManager& b) { b.callRate = 0.5f; });
    Seconds(10);
    EXPECT_EQ(CountLogPrefix("OrbitBeacon Could not resolve"), 2);
    EXPECT_EQ(CountLog("OrbitBeacon is ready!"), 1);
    // time counts checks and not seconds: two failures and one success make 3.0, although at a
    // half-second rate they span far less than three seconds.
    EXPECT_EQ(beacon->time, 3.0f);

    services::CurrentSettings().analytics.dependency_checks = {S::UnavailableOther};
    NewWorld();
    logs.clear();
    Make<BeaconManager>("Beacon", [](BeaconManager& b) { b.callRate = 0.5f; });
    // Sixty seconds hold about 120 half-second slots, yet the limit still falls at 60 checks. No
    // RemoteConfigControl is needed, since no check succeeds.
    Seconds(60);
    EXPECT_EQ(CountLogPrefix("OrbitBeacon Could not resolve"), 60);
}

}  // namespace
}  // namespace adstest

/*
 * Keeps the ad and splash settings in step between three places: the fields, the preference store
 * and the remote-configuration service. InitializeBeacon fills the fields from the preferences,
 * hands them to the service as defaults and starts a fetch. FetchComplete then looks at the
 * service's own status, and only a success copies the remote values into the fields and back to
 * the preferences. The same key strings are used in all of these steps, so a renamed key has to
 * change in each of them.
 */
#include "ads/RemoteConfigControl.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analytics/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/TypeRegistry.h"
#include "services/Services.h"

ENGINE_REGISTER(RemoteConfigControl);

using namespace services::remoteconfig;

engine::Handle<RemoteConfigControl> RemoteConfigControl::instance;

namespace {

// A remote number as an int: truncated toward zero, and held inside the int range.
int TruncateToInt(double value) {
    // NaN compares false with everything, so it would pass both range checks below and reach the
    // cast, which is undefined for it. The same holds for a double outside the int range, hence
    // the clamping: 15.9 gives 15, -2.7 gives -2 and 3e9 gives 2147483647.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

}  // namespace

void RemoteConfigControl::VisitFields(engine::FieldVisitor& v) {
    v.Field("appOpenAds", appOpenAds);
    v.Field("appOpenAds_ios", appOpenAds_ios);
    v.Field("time_load_startapp", time_load_startapp);
    v.Field("capping_ads", capping_ads);
    v.Field("ads_interval_ios", ads_interval_ios);
    v.Field("ads_start_game_ios", ads_start_game_ios);
    v.Field("ads_start_game", ads_start_game);
}

void RemoteConfigControl::VisitOperations(engine::OperationVisitor& v) {
    v.Op("InitializeBeacon", [this] { InitializeBeacon(); });
    v.Op("FetchDataAsync", [this] { FetchDataAsync(); });
}

void RemoteConfigControl::Awake() {
    // A newer controller simply takes over; the older one is not destroyed.
    instance = this;
}

void RemoteConfigControl::OnDestroy() {
    // Only the current holder clears the handle, so an older controller that dies late does not
    // unhook the newer one.
    if (instance.get() == this) instance.Reset();
}

void RemoteConfigControl::InitializeBeacon() {
    engine::Log::Info("OrbitRemoteCF RemoteConfig Initializing!");
    // Comes before the defaults are built, so that they carry the last saved values rather than
    // the initial ones of the fields.
    LoadData();
    engine::Log::Info("OrbitRemoteCF RemoteConfig LoadFrom SavedPref!");
    const std::vector<std::pair<std::string, std::int64_t>> defaults{
        {"appOpenAds", appOpenAds},
        {"appOpenAds_ios", appOpenAds_ios},
        {"time_load_startapp", time_load_startapp},
        {"capping_ads", capping_ads},
        {"ads_interval_ios", ads_interval_ios},
        {"ads_start_game_ios", ads_start_game_ios},
        {"ads_start_game", ads_start_game},
    };
    engine::Log::Info("OrbitRemoteCF RemoteConfig Doing Set Default To Server!");
    services::RemoteConfig().SetDefaultsAsync(defaults);
    engine::Log::Info("OrbitRemoteCF RemoteConfig Done Set Default To Server!");
    engine::Log::Info("OrbitRemoteCF RemoteConfig configured and ready!");
    FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
    engine::Log::Info("OrbitRemoteCF Fetching data...");
    // The fetch may finish after this object is destroyed; the handle then tests false and the
    // result is dropped.
    engine::Handle<RemoteConfigControl> self(this);
    services::RemoteConfig().FetchAsync(0.0, [self](const FetchTask& task) {
        if (self) self->FetchComplete(task);
    });
}

// The task's flags only choose a log line. What happens to the settings depends on
// lastFetchStatus: pending and failure leave the fields and the preferences as they were, so the
// cached values stay in force.
void RemoteConfigControl::FetchComplete(const FetchTask& task) {
    if (task.IsCanceled) {
        engine::Log::Info("OrbitRemoteCF Fetch canceled.");
    } else if (task.IsFaulted) {
        engine::Log::Info("OrbitRemoteCF Fetch encountered an error.");
    } else if (task.IsCompleted) {
        engine::Log::Info("OrbitRemoteCF Fetch completed successfully!");
    }
    RemoteConfigSdk& sdk = services::RemoteConfig();
    const ConfigInfo info = sdk.Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Pending:
            engine::Log::Info("OrbitRemoteCF Latest Fetch call still pending.");
            break;
        case LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case FetchFailureReason::Throttled:
                    engine::Log::Info("OrbitRemoteCF Fetch throttled until " +
                                      datetext::Format(info.throttledEndTime));
                    break;
                case FetchFailureReason::Error:
                    engine::Log::Info("OrbitRemoteCF Fetch failed for unknown reason");
                    break;
                case FetchFailureReason::Invalid:
                    break;
            }
            break;
        case LastFetchStatus::Success:
            sdk.ActivateAsync();
            engine::Log::Info("OrbitRemoteCF Remote data loaded and ready (last fetch time " +
                              datetext::Format(info.fetchTime) + ").");
            RefrectProperties();
            break;
    }
    // Outside the switch, so a listener waiting for the fetch is released after a failure too. It
    // can tell whether remote values have ever arrived from isDataFetched.
    if (OnFetchDone) OnFetchDone();
}

// Reads each setting as a double and narrows it with TruncateToInt, so a fractional or huge remote
// number still yields a valid int. The values are saved at once, which makes them the starting
// point of the next launch.
void RemoteConfigControl::RefrectProperties() {
    RemoteConfigSdk& sdk = services::RemoteConfig();
    appOpenAds = TruncateToInt(sdk.GetValue("appOpenAds").DoubleValue);
    appOpenAds_ios = TruncateToInt(sdk.GetValue("appOpenAds_ios").DoubleValue);
    time_load_startapp = TruncateToInt(sdk.GetValue("time_load_startapp").DoubleValue);
    capping_ads = TruncateToInt(sdk.GetValue("capping_ads").DoubleValue);
    ads_interval_ios = TruncateToInt(sdk.GetValue("ads_interval_ios").DoubleValue);
    ads_start_game_ios = TruncateToInt(sdk.GetValue("ads_start_game_ios").DoubleValue);
    ads_start_game = TruncateToInt(sdk.GetValue("ads_start_game").DoubleValue);
    engine::Log::Info("OrbitRemoteCF AppOpenAds: " + std::to_string(appOpenAds));
    SaveData();
    // Set last, when the fields and the preferences both hold the remote values. A later failed
    // fetch does not reset it.
    isDataFetched = true;
}

// The second argument applies when nothing has been saved under the key yet. These fallbacks
// repeat the field initializers in the header, so the two have to be changed together.
void RemoteConfigControl::LoadData() {
    appOpenAds = engine::Prefs::GetInt("appOpenAds", 1);
    appOpenAds_ios = engine::Prefs::GetInt("appOpenAds_ios", 0);
    time_load_startapp = engine::Prefs::GetInt("time_load_startapp", kDefaultTimeLoadStartapp);
    capping_ads = engine::Prefs::GetInt("capping_ads", 15);
    ads_interval_ios = engine::Prefs::GetInt("ads_interval_ios", 15);
    ads_start_game_ios = engine::Prefs::GetInt("ads_start_game_ios", 0);
    ads_start_game = engine::Prefs::GetInt("ads_start_game", 0);
}

// Writes under the keys that LoadData reads; a key missing here would fall back to its default at
// every launch.
void RemoteConfigControl::SaveData() {
    engine::Prefs::SetInt("appOpenAds", appOpenAds);
    engine::Prefs::SetInt("appOpenAds_ios", appOpenAds_ios);
    engine::Prefs::SetInt("time_load_startapp", time_load_startapp);
    engine::Prefs::SetInt("capping_ads", capping_ads);
    engine::Prefs::SetInt("ads_interval_ios", ads_interval_ios);
    engine::Prefs::SetInt("ads_start_game_ios", ads_start_game_ios);
    engine::Prefs::SetInt("ads_start_game", ads_start_game);
}

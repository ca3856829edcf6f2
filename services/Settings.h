// The settings of the simulated SDKs, as the --services file gives them. Every key left out
// keeps its default; the defaults are a healthy online device where every load fills.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsSdk.h"

namespace services {

// One ad format of a simulated ad source.
struct FormatSettings {
    double fill = 1.0;          // chance that a load succeeds
    double load_seconds = 1.0;  // real seconds from the load request to its callback
    std::string error = "No fill";
    bool display_fails = false;
    double show_seconds = 3.0;  // how long a shown ad stays up before it closes by itself
    double revenue = 0.0125;    // per impression, in dollars (an app-open ad of none is not paid)
    std::string network_name = "SimNetwork";
};

struct MediationSettings {
    double init_seconds = 0.5;
    FormatSettings interstitial, rewarded, banner, mrec;
};

struct AdNetworkSettings {
    double init_seconds = 0.5;
    FormatSettings interstitial, banner, app_open;
};

struct AnalyticsSettings {
    // What the successive dependency checks report; the last one repeats.
    std::vector<analytics::DependencyStatus> dependency_checks{
        analytics::DependencyStatus::Available};
    double check_seconds = 0.1;
};

struct RemoteConfigSettings {
    // success, error, throttled, invalid, pending (fetch statuses and reasons) or
    // cancelled, faulted (task outcomes).
    std::string outcome = "success";
    double seconds = 0.5;
    std::map<std::string, double> values;  // what the service holds; other keys read the defaults
};

struct AttributionSettings {
    std::string conversion_data = "{}";
    double seconds = 0.5;
};

struct Settings {
    bool network = true;
    MediationSettings mediation;
    AdNetworkSettings adnetwork;
    AnalyticsSettings analytics;
    RemoteConfigSettings remoteconfig;
    AttributionSettings attribution;
};

// The settings now in force (the defaults until a file is loaded).
Settings& CurrentSettings();
void ResetSettings();

// Reads the --services file. On failure returns false, keeps the settings in force and sets
// ERROR to one line naming the file, the key and what was expected, e.g.
// "services.json: mediation.interstitial.fill: expected a number".
bool LoadSettingsFile(const std::string& path, std::string& error);
// The same from text; FILE names the source in errors.
bool LoadSettingsText(const std::string& text, const std::string& file, std::string& error);

// Whether the device reports any network reachability.
bool NetworkReachable();

}  // namespace services

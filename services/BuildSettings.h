// Build settings: the mediation SDK key, the ad unit identifiers of both ad sources and the
// attribution dev key. They come from a settings file (never compiled in) and are never
// written to the log, the events record or a dump: Redact() masks them in recorded text.
#pragma once

#include <string>

namespace services {

struct BuildSettings {
    std::string HubSdkKey;             // 86 letters, digits or underscores
    std::string InterstitialAdUnitId;  // 16 hexadecimal digits
    std::string RewardedAdUnitId;      // empty, or 16 hexadecimal digits
    std::string BannerAdUnitId;        // empty, or 16 hexadecimal digits
    std::string MrecAdUnitId;          // empty, or 16 hexadecimal digits
    std::string AdnetInterstitialAdUnitId;
    std::string AdnetBannerAdUnitId;
    std::string AppOpenAdUnitId;
    std::string AttributionDevKey;  // 22 letters or digits
};

// The settings in force. The first call without an earlier load reads the default file.
const BuildSettings& Build();

// The file read when none was named: $SOARY_BUILD_SETTINGS, else
// <source dir>/config/build_settings.json.
std::string DefaultBuildSettingsPath();

// Reads and checks the file; on failure returns false, keeps the settings in force and sets
// ERROR to one line naming the file, the key and the expected form (never the value). The
// caller reports ERROR; Build() does not read the file again after a failed load.
bool LoadBuildSettingsFile(const std::string& path, std::string& error);
bool LoadBuildSettingsText(const std::string& text, const std::string& file, std::string& error);
// Installs settings directly (tests).
void SetBuildSettings(const BuildSettings& settings);
// Leaves no settings in force, as after a failed first load (tests).
void ClearBuildSettings();
// True when settings are in force: read from a checked file or installed. Without them the
// services that need the SDK key and the ad units stay off for the run.
bool HaveBuildSettings();

// TEXT with every non-empty build setting replaced by its name in angle brackets.
std::string Redact(const std::string& text);

}  // namespace services

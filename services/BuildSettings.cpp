/*
 * Loads, checks and holds the build settings for the whole process. A text is parsed as JSON,
 * searched for unknown keys and then checked key by key against the table in Keys(), which Redact
 * also walks to mask values. The result is built in a local object and moved into g_build only
 * after every key has passed, so a failed load changes no setting. Build() reads the default file
 * on first use, unless a load, an install or a clear came before it.
 */
#include "services/BuildSettings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

namespace services {
namespace {

BuildSettings g_build;
bool g_loaded = false;  // a load was attempted, so the first Build() reads no file
bool g_valid = false;   // the settings in force came from a checked file or were installed

// One row of the table; the member pointer lets the loader and Redact loop over the rows instead
// of naming each field.
struct Key {
    const char* name;
    std::string BuildSettings::*member;
    // True when the value has the expected form; WHAT describes it for the error.
    std::function<bool(const std::string&)> valid;
    const char* what;
};

bool AllOf(const std::string& s, int (*pred)(int)) {
    // The cctype functions need a value in unsigned char range, so a plain negative char must not
    // reach them. An empty text passes, which is why the callers test the length as well.
    for (unsigned char c : s) {
        if (!pred(c)) return false;
    }
    return true;
}
int IsKeyChar(int c) {
    return std::isalnum(c) || c == '_';
}
int IsHex(int c) {
    return std::isxdigit(c);
}
int IsAlnum(int c) {
    return std::isalnum(c);
}

// Every row is required in the file, even those that accept an empty text. The row order decides
// which bad key is reported first and which value Redact masks first.
const std::vector<Key>& Keys() {
    static const std::vector<Key> keys{
        {"HubSdkKey", &BuildSettings::HubSdkKey,
         [](const std::string& s) { return s.size() == 86 && AllOf(s, IsKeyChar); },
         "expected 86 letters, digits or underscores"},
        {"InterstitialAdUnitId", &BuildSettings::InterstitialAdUnitId,
         [](const std::string& s) { return s.size() == 16 && AllOf(s, IsHex); },
         "expected 16 hexadecimal digits"},
        {"RewardedAdUnitId", &BuildSettings::RewardedAdUnitId,
         [](const std::string& s) { return s.empty() || (s.size() == 16 && AllOf(s, IsHex)); },
         "expected an empty text or 16 hexadecimal digits"},
        {"BannerAdUnitId", &BuildSettings::BannerAdUnitId,
         [](const std::string& s) { return s.empty() || (s.size() == 16 && AllOf(s, IsHex)); },
         "expected an empty text or 16 hexadecimal digits"},
        {"MrecAdUnitId", &BuildSettings::MrecAdUnitId,
         [](const std::string& s) { return s.empty() || (s.size() == 16 && AllOf(s, IsHex)); },
         "expected an empty text or 16 hexadecimal digits"},
        {"AdnetInterstitialAdUnitId", &BuildSettings::AdnetInterstitialAdUnitId,
         [](const std::string&) { return true; }, "expected a string"},
        {"AdnetBannerAdUnitId", &BuildSettings::AdnetBannerAdUnitId,
         [](const std::string&) { return true; }, "expected a string"},
        {"AppOpenAdUnitId", &BuildSettings::AppOpenAdUnitId,
         [](const std::string&) { return true; }, "expected a string"},
        {"AttributionDevKey", &BuildSettings::AttributionDevKey,
         [](const std::string& s) { return s.size() == 22 && AllOf(s, IsAlnum); },
         "expected 22 letters or digits"},
    };
    return keys;
}

}  // namespace

std::string DefaultBuildSettingsPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SOARY_BUILD_SETTINGS"); env != nullptr && *env != '\0') {
        return env;
    }
    return std::string(SOARY_SOURCE_DIR) + "/config/build_settings.json";
}

const BuildSettings& Build() {
    if (!g_loaded) {
        g_loaded = true;
        std::string error;
        if (!LoadBuildSettingsFile(DefaultBuildSettingsPath(), error)) engine::Log::Error(error);
    }
    return g_build;
}

void SetBuildSettings(const BuildSettings& settings) {
    g_build = settings;
    g_loaded = true;
    g_valid = true;
}

void ClearBuildSettings() {
    g_build = BuildSettings{};
    g_loaded = true;
    g_valid = false;
}

// Build() is called for its side effect: it runs the first load if none was tried, so g_valid is
// settled before it is read.
bool HaveBuildSettings() {
    (void)Build();
    return g_valid;
}

bool LoadBuildSettingsText(const std::string& text, const std::string& file, std::string& error) {
    // Tried once: a failed load is reported by its caller, never again by Build().
    g_loaded = true;
    nlohmann::json json;
    engine::JsonProblem problem;
    if (!engine::ParseJson(text, json, problem)) {
        error = file + ": not valid JSON: " + problem.Explain();
        return false;
    }
    if (!json.is_object()) {
        error = file + ": expected an object of build settings";
        return false;
    }
    BuildSettings next;
    // Unknown names are looked for first, so a misspelt key is reported as unknown rather than as
    // the correct name missing.
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool known = false;
        for (const Key& k : Keys()) known = known || it.key() == k.name;
        if (!known) {
            error = file + ": " + it.key() + ": unknown key";
            return false;
        }
    }
    for (const Key& k : Keys()) {
        auto it = json.find(k.name);
        if (it == json.end()) {
            error = file + ": " + k.name + ": missing; " + k.what;
            return false;
        }
        // The type is tested first because get<std::string>() throws on any other JSON type.
        if (!it->is_string() || !k.valid(it->get<std::string>())) {
            error = file + ": " + k.name + ": " + k.what;
            return false;
        }
        next.*k.member = it->get<std::string>();
    }
    g_build = std::move(next);
    g_valid = true;
    return true;
}

bool LoadBuildSettingsFile(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) {
        g_loaded = true;
        // The reader's own message is kept unless exists() answers no; the error_code overload
        // keeps that check from throwing.
        if (std::error_code ec; !std::filesystem::exists(path, ec))
            error = path + ": cannot open the build settings file";
        return false;
    }
    return LoadBuildSettingsText(text, path, error);
}

std::string Redact(const std::string& text) {
    std::string out = text;
    for (const Key& k : Keys()) {
        const std::string& secret = g_build.*k.member;
        // An empty search text matches at every position, so the loop below would insert masks
        // without end.
        if (secret.empty()) continue;
        const std::string mask = std::string("<") + k.name + ">";
        // The search resumes after the inserted mask, so the mask itself is not scanned for the
        // same value. A 22-character AttributionDevKey found at 5 becomes a 19-character mask, and
        // the search goes on from 24.
        for (std::size_t pos = out.find(secret); pos != std::string::npos;
             pos = out.find(secret, pos + mask.size())) {
            out.replace(pos, secret.size(), mask);
        }
    }
    return out;
}

}  // namespace services

/*
 * Turns the services JSON into the run's Settings. LoadSettingsFile reads the text,
 * LoadSettingsText parses it, and ReadSettings passes each section to its own function, which
 * wraps the object in a Reader. A Reader checks the key names first and then the values, and
 * reading stops at the first failure, so the error names one place by its dotted path. Everything
 * is read into a fresh Settings that replaces the current one only when the whole document has
 * passed.
 */
#include "services/Settings.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/JsonReader.h"
#include "engine/core/World.h"

namespace services {
namespace {

using Json = nlohmann::ordered_json;

// Reads one JSON object against the keys it may hold; the first problem is kept.
class Reader {
  public:
    // The object and the error text are held by reference and must outlive the reader; the path is
    // its own copy.
    Reader(const Json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}

    // Has to run before the value readers: find() on a JSON value that is not an object finds
    // nothing, so an array would otherwise pass as a section with every key left out.
    bool Check(std::initializer_list<const char*> keys) {
        if (!object_.is_object()) return Fail(path_, "expected an object");
        std::set<std::string> known(keys.begin(), keys.end());
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (known.count(it.key()) == 0) return Fail(Join(it.key()), "unknown key");
        }
        return true;
    }
    // An absent key is a success that leaves OUT at its default, and a refused value leaves it
    // untouched too. Both bounds are allowed. A fill of 1.5 for the mediation banner gives
    // "mediation.banner.fill: expected a number from 0 to 1".
    bool Number(const char* key, double& out, double lo, double hi) {
        auto it = object_.find(key);
        if (it == object_.end()) return true;
        if (!it->is_number()) return Fail(Join(key), "expected a number");
        const double v = it->get<double>();
        if (v < lo || v > hi) {
            return Fail(Join(key), "expected a number from " + Text(lo) + " to " + Text(hi));
        }
        out = v;
        return true;
    }
    // Latencies and show times: a day at most.
    bool Seconds(const char* key, double& out) { return Number(key, out, 0.0, 86400.0); }
    // Revenue of one ad, in dollars.
    bool Revenue(const char* key, double& out) { return Number(key, out, 0.0, 1000.0); }
    bool Bool(const char* key, bool& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return true;
        if (!it->is_boolean()) return Fail(Join(key), "expected true or false");
        out = it->get<bool>();
        return true;
    }
    bool String(const char* key, std::string& out) {
        auto it = object_.find(key);
        if (it == object_.end()) return true;
        if (!it->is_string()) return Fail(Join(key), "expected a string");
        out = it->get<std::string>();
        return true;
    }
    // The child object KEY, when present.
    const Json* Child(const char* key) const {
        // Null means the key is absent. A JSON null comes back as a pointer to it, and the
        // section's own type check then refuses it. The pointer is into the parsed document and
        // lasts only as long as that does.
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string Join(const std::string& key) const {
        // At the top level the path is empty, so the key stands alone without a leading dot.
        return path_.empty() ? key : path_ + "." + key;
    }
    // Returns false so that a caller can report and leave in one statement. It overwrites the
    // error, so the first problem is kept only because callers stop at once.
    bool Fail(const std::string& where, const std::string& what) {
        error_ = where + ": " + what;
        return false;
    }

  private:
    static std::string Text(double v) {
        char buffer[32];
        // The %g form drops trailing zeros, so limits read as 1 or 86400 and not 1.000000.
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    const Json& object_;
    std::string path_;
    std::string& error_;
};

// The && chain stops at the first bad field, and the fields before it are already written to F.
// LoadSettingsText then drops the whole Settings, so no half-read format comes into force.
bool ReadFormat(const Json& json, const std::string& path, FormatSettings& f, std::string& error) {
    Reader r(json, path, error);
    return r.Check({"fill", "load_seconds", "error", "display_fails", "show_seconds", "revenue",
                    "network_name"}) &&
           r.Number("fill", f.fill, 0.0, 1.0) && r.Seconds("load_seconds", f.load_seconds) &&
           r.String("error", f.error) && r.Bool("display_fails", f.display_fails) &&
           r.Seconds("show_seconds", f.show_seconds) && r.Revenue("revenue", f.revenue) &&
           r.String("network_name", f.network_name);
}

// R reads the parent section, and PATH has to repeat that section's name because the children's
// error paths are built from it. Each slot points into the settings being filled; a format left
// out keeps its defaults.
bool ReadFormats(Reader& r, const std::string& path,
                 std::initializer_list<std::pair<const char*, FormatSettings*>> formats,
                 std::string& error) {
    for (auto& [key, slot] : formats) {
        if (const Json* child = r.Child(key)) {
            if (!ReadFormat(*child, path + "." + key, *slot, error)) return false;
        }
    }
    return true;
}

bool ReadMediation(const Json& json, MediationSettings& m, std::string& error) {
    Reader r(json, "mediation", error);
    return r.Check({"init_seconds", "interstitial", "rewarded", "banner", "mrec"}) &&
           r.Seconds("init_seconds", m.init_seconds) &&
           ReadFormats(r, "mediation",
                       {{"interstitial", &m.interstitial},
                        {"rewarded", &m.rewarded},
                        {"banner", &m.banner},
                        {"mrec", &m.mrec}},
                       error);
}

bool ReadAdNetwork(const Json& json, AdNetworkSettings& a, std::string& error) {
    Reader r(json, "adnetwork", error);
    return r.Check({"init_seconds", "interstitial", "banner", "app_open"}) &&
           r.Seconds("init_seconds", a.init_seconds) &&
           ReadFormats(r, "adnetwork",
                       {{"interstitial", &a.interstitial},
                        {"banner", &a.banner},
                        {"app_open", &a.app_open}},
                       error);
}

bool ReadAnalytics(const Json& json, AnalyticsSettings& a, std::string& error) {
    Reader r(json, "analytics", error);
    if (!r.Check({"dependency_checks", "check_seconds"}) ||
        !r.Seconds("check_seconds", a.check_seconds)) {
        return false;
    }
    if (const Json* checks = r.Child("dependency_checks")) {
        // Leaving the list out keeps the default, but an empty list is an error.
        if (!checks->is_array() || checks->empty()) {
            return r.Fail("analytics.dependency_checks", "expected a non-empty list of statuses");
        }
        // The statuses are gathered aside and then replace the default list as a whole, so the
        // file's entries are not appended to it. A bad second entry is reported as
        // analytics.dependency_checks[1].
        std::vector<analytics::DependencyStatus> statuses;
        for (std::size_t i = 0; i < checks->size(); ++i) {
            const Json& s = (*checks)[i];
            analytics::DependencyStatus status{};
            if (!s.is_string() || !analytics::ParseDependencyStatus(s.get<std::string>(), status)) {
                return r.Fail("analytics.dependency_checks[" + std::to_string(i) + "]",
                              "expected a status name (available, unavailable_disabled, "
                              "unavailable_invalid, unavailable_missing, unavailable_permission, "
                              "unavailable_updating, unavailable_update_required, "
                              "unavailable_other)");
            }
            statuses.push_back(status);
        }
        a.dependency_checks = std::move(statuses);
    }
    return true;
}

bool ReadRemoteConfig(const Json& json, RemoteConfigSettings& rc, std::string& error) {
    Reader r(json, "remoteconfig", error);
    if (!r.Check({"outcome", "seconds", "values"}) || !r.String("outcome", rc.outcome) ||
        !r.Seconds("seconds", rc.seconds)) {
        return false;
    }
    static const std::set<std::string> outcomes{"success", "error",     "throttled", "invalid",
                                                "pending", "cancelled", "faulted"};
    // This also tests the default when the key is absent, so the default outcome must be one of
    // these names.
    if (outcomes.count(rc.outcome) == 0) {
        return r.Fail("remoteconfig.outcome",
                      "expected one of success, error, throttled, invalid, pending, cancelled, "
                      "faulted");
    }
    if (const Json* values = r.Child("values")) {
        if (!values->is_object()) return r.Fail("remoteconfig.values", "expected an object");
        // The names under "values" are free, unlike the fixed keys elsewhere. The map read here
        // replaces the default one whole: an empty object clears it, and leaving out "values"
        // keeps it.
        std::map<std::string, double> out;
        for (auto it = values->begin(); it != values->end(); ++it) {
            if (!it->is_number() || std::abs(it->get<double>()) > 1e9)
                return r.Fail("remoteconfig.values." + it.key(),
                              "expected a number from -1e+09 to 1e+09");
            out[it.key()] = it->get<double>();
        }
        rc.values = std::move(out);
    }
    return true;
}

bool ReadAttribution(const Json& json, AttributionSettings& a, std::string& error) {
    Reader r(json, "attribution", error);
    return r.Check({"conversion_data", "seconds"}) &&
           r.String("conversion_data", a.conversion_data) && r.Seconds("seconds", a.seconds);
}

bool ReadSettings(const Json& json, Settings& s, std::string& error) {
    Reader r(json, "", error);
    // Tested here before Check, whose message would start with an empty path at this level.
    if (!json.is_object()) return r.Fail("(top level)", "expected an object");
    if (!r.Check(
            {"network", "mediation", "adnetwork", "analytics", "remoteconfig", "attribution"}) ||
        !r.Bool("network", s.network)) {
        return false;
    }
    // A section left out is skipped and keeps its defaults; only one that is present and bad ends
    // the read.
    if (const Json* c = r.Child("mediation"); c && !ReadMediation(*c, s.mediation, error))
        return false;
    if (const Json* c = r.Child("adnetwork"); c && !ReadAdNetwork(*c, s.adnetwork, error))
        return false;
    if (const Json* c = r.Child("analytics"); c && !ReadAnalytics(*c, s.analytics, error))
        return false;
    if (const Json* c = r.Child("remoteconfig");
        c && !ReadRemoteConfig(*c, s.remoteconfig, error)) {
        return false;
    }
    if (const Json* c = r.Child("attribution"); c && !ReadAttribution(*c, s.attribution, error)) {
        return false;
    }
    return true;
}

}  // namespace

// The settings are the run's: a new world starts from the defaults.
Settings& CurrentSettings() {
    return engine::RunState<Settings>();
}
void ResetSettings() {
    // Assigned in place, so a reference from CurrentSettings() taken in this run stays valid and
    // sees the defaults.
    CurrentSettings() = Settings{};
}

bool LoadSettingsText(const std::string& text, const std::string& file, std::string& error) {
    Json json;
    engine::JsonProblem problem;
    if (!engine::ParseJson(text, json, problem)) {
        error = file + ": not valid JSON: " + problem.Explain();
        return false;
    }
    Settings next;  // keys left out keep their defaults
    std::string where;
    // WHERE holds the place and the problem, and the file name goes in front, as in
    // "services.json: mediation.init_seconds: expected a number from 0 to 86400".
    if (!ReadSettings(json, next, where)) {
        error = file + ": " + where;
        return false;
    }
    CurrentSettings() = std::move(next);
    return true;
}

bool LoadSettingsFile(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) {
        // A path that exists() does not find gets this plainer message; otherwise the error from
        // ReadTextFile stands.
        if (std::error_code ec; !std::filesystem::exists(path, ec))
            error = path + ": cannot open the services file";
        return false;
    }
    return LoadSettingsText(text, path, error);
}

bool NetworkReachable() {
    return CurrentSettings().network;
}

}  // namespace services

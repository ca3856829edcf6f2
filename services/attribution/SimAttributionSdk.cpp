/*
 * Imitates install attribution: InitSDK stores the listener and whether a key was given, and
 * StartSDK later delivers one conversion result to that listener. InitSDK has to come first, since
 * a start without a key counts as a failure. Calls go to the events record, with most free text
 * passed through Redact.
 */
#include "services/attribution/SimAttributionSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/BuildSettings.h"
#include "services/Settings.h"

namespace services::attribution {
namespace {
void Record(const char* call, engine::Json fields = engine::Json::object()) {
    engine::EventLog::Record("attribution", call, fields);
}
}  // namespace

void SimAttributionSdk::InitSDK(const std::string& devKey, const std::string& appId,
                                ConversionListener* listener) {
    // Only the presence of the key is kept and recorded, not its text. A second InitSDK replaces
    // both the flag and the listener.
    initialised_ = !devKey.empty();
    listener_ = listener;
    Record("initSDK", {{"dev_key_set", !devKey.empty()}, {"app_id", Redact(appId)}});
}

void SimAttributionSdk::RemoveListener(ConversionListener* listener) {
    // The comparison lets an old listener remove itself late without detaching one that a newer
    // InitSDK has set.
    if (listener_ == listener) listener_ = nullptr;
}

void SimAttributionSdk::StartSDK() {
    Record("startSDK");
    if (!engine::World::Exists()) return;
    const AttributionSettings& s = CurrentSettings().attribution;
    // Reachability and the key are judged at the start, so a connection that returns during the
    // delay does not turn the failure into a success.
    const bool online = NetworkReachable() && initialised_;
    const std::string data = s.conversion_data;
    std::weak_ptr<int> alive = alive_;
    engine::World::Get().PostAfterRealtime(s.seconds, [this, alive, online, data] {
        // The token must be tested first, because listener_ is read through this, which is valid
        // only while the SDK lives. The listener is read now, not captured, so one removed during
        // the delay is not called.
        if (alive.expired() || listener_ == nullptr) return;
        if (online) {
            Record("onConversionDataSuccess", {{"data", Redact(data)}});
            listener_->onConversionDataSuccess(data);
        } else {
            // A missing key takes precedence: offline and without a key, the listener hears "No
            // dev key".
            const std::string error = initialised_ ? "Network error" : "No dev key";
            Record("onConversionDataFail", {{"error", error}});
            listener_->onConversionDataFail(error);
        }
    });
}

void SimAttributionSdk::SendEvent(const std::string& eventName,
                                  const std::map<std::string, std::string>& eventValues) {
    engine::Json values = engine::Json::object();
    // Only the values pass through Redact; the keys are recorded as given.
    for (const auto& [k, v] : eventValues) values[k] = Redact(v);
    Record("sendEvent", {{"event", Redact(eventName)}, {"values", values}});
}

void SimAttributionSdk::AFLog(const std::string& methodName, const std::string& text) {
    Record("AFLog", {{"method", methodName}, {"text", Redact(text)}});
    engine::Log::Info("Tracelys: " + methodName + ": " + Redact(text));
}

std::map<std::string, std::string> SimAttributionSdk::CallbackStringToDictionary(
    const std::string& text) {
    std::map<std::string, std::string> out;
    // The last argument turns parse exceptions off. Bad text yields a discarded value, which is
    // not an object, so it returns the empty map just as a valid array or number does.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Strings are stored without quotes and anything else as its JSON text:
        // {"a":"x","b":2,"c":null} gives a = x, b = 2 and c = null. Nested objects stay as one
        // string.
        out[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    }
    return out;
}

}  // namespace services::attribution

/*
 * Builds one JSON record per event and passes it to the open file, if there is one, and then to
 * the listeners. A single state, created on first use, holds both along with the lock that guards
 * them. Recording checks for a reader first, builds the record unlocked, then locks again to
 * deliver it.
 */
#include "engine/core/EventLog.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "engine/core/CallbackList.h"
#include "engine/core/LineFile.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct EventLogState {
    // Recursive because it stays held while listeners run: one that records or removes itself on
    // the same thread would otherwise deadlock.
    std::recursive_mutex mutex;
    LineFile file;
    CallbackList<void(const Json& record)> listeners;
};

EventLogState& State() {
    static EventLogState state;
    return state;
}

// Real time to the millisecond, so records compare across runs and platforms.
double Seconds() {
    const double t = World::Exists() ? World::Get().realTime() : 0.0;
    // 1.23456 becomes 1235 / 1000 = 1.235.
    return std::round(t * 1000.0) / 1000.0;
}

}  // namespace

void EventLog::Record(std::string_view sdk, std::string_view call, const Json& fields) {
    if (!Active()) return;
    Json record = Json::object();
    record["t"] = Seconds();
    record["sdk"] = std::string(sdk);
    record["call"] = std::string(call);
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            // The three leading keys belong to the record itself.
            if (key == "t" || key == "sdk" || key == "call") continue;
            record[key] = value;
        }
    }

    EventLogState& s = State();
    std::lock_guard lock(s.mutex);
    // The file is tested again because the lock was let go after Active(). Invalid UTF-8 is
    // replaced in the output, where the default handler would throw.
    if (s.file.IsOpen())
        s.file.WriteLine(record.dump(-1, ' ', false, Json::error_handler_t::replace));
    s.listeners.Call(record);
}

bool EventLog::Active() {
    EventLogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file.IsOpen() || !s.listeners.Empty();
}

bool EventLog::OpenFile(const std::string& path) {
    EventLogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file.Open(path);
}

bool EventLog::CloseFile(std::string& error) {
    EventLogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file.Close(error);
}

void EventLog::CloseFile() {
    std::string ignored;
    CloseFile(ignored);
}

int EventLog::AddListener(Listener listener) {
    EventLogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.listeners.Add(std::move(listener));
}

void EventLog::RemoveListener(int id) {
    EventLogState& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.Remove(id);
}

}  // namespace engine

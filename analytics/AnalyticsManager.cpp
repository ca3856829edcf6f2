/*
 * Turns the app's calls into events of the analytics service and measures how long the first
 * session lasts. Each Log method builds its event inside Guarded, so an error there ends up in the
 * log and not in the game code that reported the event. Awake keeps a single instance across
 * scenes, restores the saved first-run date and notes the start time. OnApplicationPause uses both
 * to decide whether this is the first trip to the background and, if so, to save the date and send
 * the time played.
 */
#include "analytics/AnalyticsManager.h"

#include <exception>

#include "analytics/AnalyticsEvent.h"
#include "analytics/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "services/Services.h"

ENGINE_REGISTER(AnalyticsManager);

using services::analytics::Parameter;

engine::Handle<AnalyticsManager> AnalyticsManager::instance;

void AnalyticsManager::Awake() {
    // A second manager, for instance from a reloaded scene, removes its own entity and leaves the
    // first one with its start time in place.
    if (instance && instance.get() != this) {
        engine::World::Get().Destroy(&entity());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(entity());
    if (engine::Prefs::HasKey(FIRSTTIME)) {
        const std::string text = engine::Prefs::GetString(FIRSTTIME);
        std::time_t parsed = 0;
        if (datetext::Parse(text, parsed)) {
            firstTimeOnTheGame = parsed;
        } else {
            // The date stays at kMinDate, so the next pause treats the run as a first one and
            // overwrites the unreadable text.
            engine::Log::Error("AnalyticsManager: cannot read the first-run date \"" + text + "\"");
        }
    }
    timeStart = engine::Time::Now();
    realStart_ = engine::Time::realtimeSinceStartup();
}

void AnalyticsManager::OnDestroy() {
    // A duplicate destroyed by Awake comes through here too and must not clear the handle of the
    // surviving manager.
    if (instance.get() == this) instance.Reset();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    // A date counts as known only from 2021 on. With "2024-05-01 10:00:00" saved the method stops
    // here; with no date, or one from a device clock set to 2019, it goes on to save the present
    // time and send the event.
    if (firstTimeOnTheGame != kMinDate && datetext::YearOf(firstTimeOnTheGame) > 2020) return;
    firstTimeOnTheGame = engine::Time::Now();
    engine::Prefs::SetString(FIRSTTIME, datetext::Format(firstTimeOnTheGame));
    // Counted from Awake with the real clock, so changing the device's date does not distort it.
    // The cast drops the fraction: 75.9 seconds are sent as 75.
    const auto seconds =
        static_cast<std::int32_t>(engine::Time::realtimeSinceStartup() - realStart_);
    LogEventTimesInFirstSection(seconds);
}

// Calls SEND before returning, which is why the callers' lambdas may capture their arguments by
// reference. The second handler catches thrown values not derived from std::exception, which would
// otherwise still reach the caller.
void AnalyticsManager::Guarded(const std::function<void()>& send) {
    try {
        send();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    } catch (...) {
        engine::Log::Error("AnalyticsManager: unknown error");
    }
}

void AnalyticsManager::LogLevelStartEvent(int level) {
    Guarded([&] {
        // The level goes out as text, as do the other numbers except the play time in
        // LogTimePlayGame.
        services::Analytics().LogEvent(AnalyticsEvent::LEVEL_START, "level", std::to_string(level));
    });
}

void AnalyticsManager::LogLevelStartNoParamEvent() {
    Guarded([] { services::Analytics().LogEvent(AnalyticsEvent::LEVEL_START); });
}

void AnalyticsManager::LogLevelCompleteEvent(int level) {
    Guarded([&] {
        services::Analytics().LogEvent(AnalyticsEvent::LEVEL_COMPLETE, "level",
                                       std::to_string(level));
    });
}

void AnalyticsManager::LogLevelCompleteNoParamEvent() {
    Guarded([] { services::Analytics().LogEvent(AnalyticsEvent::LEVEL_COMPLETE); });
}

void AnalyticsManager::LogLevelFailEvent(int level, int failCount) {
    Guarded([&] {
        // Both values travel in one event, so a failure count stays tied to its level.
        services::Analytics().LogEvent(AnalyticsEvent::LEVEL_FAIL,
                                       {Parameter("level", std::to_string(level)),
                                        Parameter("failcount", std::to_string(failCount))});
    });
}

void AnalyticsManager::LogLevelFailNoParamEvent() {
    Guarded([] { services::Analytics().LogEvent(AnalyticsEvent::LEVEL_FAIL); });
}

// Differs from the spending event in its last parameter: "source" says where the currency came
// from, "item_name" what it was spent on.
void AnalyticsManager::LogEarnVirtualCurrencyEvent(const std::string& virtualCurrencyName,
                                                   int value, const std::string& source) {
    Guarded([&] {
        services::Analytics().LogEvent(
            AnalyticsEvent::EARN_VIRTUAL_CURRENCY,
            {Parameter("virtualCurrencyName", virtualCurrencyName),
             Parameter("value", std::to_string(value)), Parameter("source", source)});
    });
}

void AnalyticsManager::LogSpendVirtualCurrencyEvent(const std::string& virtualCurrencyName,
                                                    int value, const std::string& item_name) {
    Guarded([&] {
        services::Analytics().LogEvent(
            AnalyticsEvent::SPEND_VIRTUAL_CURRENCY,
            {Parameter("virtualCurrencyName", virtualCurrencyName),
             Parameter("value", std::to_string(value)), Parameter("item_name", item_name)});
    });
}

void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
    Guarded([&] {
        if (!placement.empty()) {
            services::Analytics().LogEvent(
                eventName, {Parameter("placement", placement), Parameter("error", error)});
        } else if (error.empty()) {
            services::Analytics().LogEvent(eventName, {Parameter("placement", std::string())});
        } else {
            services::Analytics().LogEvent(eventName);
        }
    });
}

void AnalyticsManager::LogEventTimesInFirstSection(std::int64_t seconds) {
    Guarded([&] {
        services::Analytics().LogEvent(AnalyticsEvent::TIMES_PER_FIRST_SECTION, "timeplayed",
                                       std::to_string(seconds));
    });
}

void AnalyticsManager::LogEventCheckPoint(const std::string& table) {
    // The table becomes part of the event name and not a parameter, so each table is an event of
    // its own.
    Guarded([&] { services::Analytics().LogEvent(AnalyticsEvent::UNLOCK_TABLE + table); });
}

void AnalyticsManager::SetUserproperties(int level) {
    // Sets a property of the user and sends no event.
    Guarded([&] { services::Analytics().SetUserProperty("level", std::to_string(level)); });
}

void AnalyticsManager::LogSelectGame(const std::string& gameID) {
    Guarded([&] { services::Analytics().LogEvent("select_game", "gameID", gameID); });
}

void AnalyticsManager::LogTimePlayGame(const std::string& gameID, std::int64_t seconds) {
    Guarded([&] {
        // Here the seconds are passed as a number, while LogEventTimesInFirstSection sends text
        // under the same parameter name.
        services::Analytics().LogEvent(
            "time_play_game", {Parameter("gameID", gameID), Parameter("timeplayed", seconds)});
    });
}

void AnalyticsManager::ATTShow() {
    Guarded([] { services::Analytics().LogEvent(AnalyticsEvent::ATT_SHOWED); });
}

void AnalyticsManager::ATTSuccess() {
    Guarded([] { services::Analytics().LogEvent(AnalyticsEvent::ATT_SUCCESS); });
}

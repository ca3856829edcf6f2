// The app's gateway to the analytics service: named events with typed parameters, the "level"
// user property, and once per install the time from start to the first trip to the background.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Behaviour.h"

class AnalyticsManager : public engine::Behaviour {
    ENGINE_TYPE("AnalyticsManager")

  public:
    static constexpr const char* FIRSTTIME = "FIRSTTIME";
    // The minimum date (year 1): the first-run date is not known yet. Where time_t has 32 bits
    // (the browser build) year 1 does not fit, and the earliest time it holds stands for it.
    static constexpr std::time_t kMinDate = sizeof(std::time_t) >= 8
                                                ? static_cast<std::time_t>(-62135596800LL)
                                                : std::numeric_limits<std::time_t>::min();

    static engine::Handle<AnalyticsManager> instance;

    std::time_t firstTimeOnTheGame = kMinDate;
    std::time_t timeStart = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void LogLevelStartEvent(int level);
    void LogLevelStartNoParamEvent();
    void LogLevelCompleteEvent(int level);
    void LogLevelCompleteNoParamEvent();
    void LogLevelFailEvent(int level, int failCount);
    void LogLevelFailNoParamEvent();
    void LogEarnVirtualCurrencyEvent(const std::string& virtualCurrencyName, int value,
                                     const std::string& source);
    void LogSpendVirtualCurrencyEvent(const std::string& virtualCurrencyName, int value,
                                      const std::string& item_name);
    void LogAdsEvent(const std::string& eventName, const std::string& placement,
                     const std::string& error);
    void LogEventTimesInFirstSection(std::int64_t seconds);
    void LogEventCheckPoint(const std::string& table);
    void SetUserproperties(int level);
    void LogSelectGame(const std::string& gameID);
    void LogTimePlayGame(const std::string& gameID, std::int64_t seconds);

  private:
    friend struct AnalyticsManagerTestAccess;  // the tests reach the consent events

    void ATTShow();
    void ATTSuccess();
    // Runs SEND; any error it raises becomes one error line in the log.
    static void Guarded(const std::function<void()>& send);

    double realStart_ = 0.0;  // the real clock at timeStart, for a sub-second difference
};

/*
 * Defines the event names that AnalyticsManager sends.
 */
#include "analytics/AnalyticsEvent.h"

const std::string AnalyticsEvent::LEVEL_START = "level_start";
const std::string AnalyticsEvent::LEVEL_COMPLETE = "level_complete";
const std::string AnalyticsEvent::LEVEL_FAIL = "level_fail";
const std::string AnalyticsEvent::EARN_VIRTUAL_CURRENCY = "earn_virtual_currency";
const std::string AnalyticsEvent::SPEND_VIRTUAL_CURRENCY = "spend_virtual_currency";
const std::string AnalyticsEvent::TIMES_PER_FIRST_SECTION = "times_per_first_section";
// A prefix rather than a full name: LogEventCheckPoint appends its table text, so "3" is sent as
// "unlock_table3".
const std::string AnalyticsEvent::UNLOCK_TABLE = "unlock_table";
const std::string AnalyticsEvent::ATT_SHOWED = "ATT_SHOWED";
const std::string AnalyticsEvent::ATT_SUCCESS = "ATT_SUCCESS";

/*
 * Converts times to and from local-time text such as "2024-05-01 10:00:00", the form in which the
 * first-run date is saved.
 */
#include "analytics/DateTimeText.h"

#include <iomanip>
#include <sstream>

namespace datetext {

std::string Format(std::time_t time) {
    std::tm tm{};
    localtime_r(&time, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

bool Parse(const std::string& text, std::time_t& out) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
    if (in.fail()) return false;
    in >> std::ws;
    // Trailing whitespace is accepted, but other text after the seconds fails the parse and leaves
    // `out` untouched.
    if (!in.eof()) return false;
    // Lets mktime work out whether daylight saving applied on that date; the zero from tm{} would
    // claim it did not.
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return true;
}

int YearOf(std::time_t time) {
    std::tm tm{};
    localtime_r(&time, &tm);
    return tm.tm_year + 1900;
}

}  // namespace datetext

// The device's date-time text form ("2026-01-01 12:00:00", local time), written and read back.
#pragma once

#include <ctime>
#include <string>

namespace datetext {

std::string Format(std::time_t time);
// False when TEXT is not in the form.
bool Parse(const std::string& text, std::time_t& out);
// The local calendar year of TIME.
int YearOf(std::time_t time);

}  // namespace datetext

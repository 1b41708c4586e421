#pragma once

// The one exception type of the calendar core. Its what() is the exact text
// the system defines ("wrong solar year 1582 month 10 day 10", "only 21 days
// in solar year 1582 month 10", "wrong lunar year 2023 month 13", ...), so
// callers and tests compare the text itself.

#include <stdexcept>
#include <string>

namespace ovantu::calendar {

class CalendarError : public std::runtime_error {
public:
    explicit CalendarError(const std::string& text) : std::runtime_error(text) {}
    explicit CalendarError(const char* text) : std::runtime_error(text) {}
    std::string text() const { return what(); }
};

} // namespace ovantu::calendar

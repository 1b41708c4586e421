#pragma once

// Small helpers shared by the calendar-core tests.

#include "calendar/CalendarError.h"

#include <cstdlib>
#include <string>

namespace calendar_test {

// The text of the CalendarError `f` throws, or a marker when it throws none.
template <typename F>
std::string thrownText(F&& f) {
    try {
        f();
    } catch (const ovantu::calendar::CalendarError& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// A fixture of tests/calendar/data (OVANTU_TEST_DATA points at tests/).
inline std::string fixturePath(const std::string& name) {
    const char* root = std::getenv("OVANTU_TEST_DATA");
    return std::string(root ? root : "tests") + "/calendar/data/" + name;
}

} // namespace calendar_test

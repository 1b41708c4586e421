// The lunar date of every day 1900-2099 and the moment of every solar term of
// those years against fixtures generated once from an independent reference
// (tools/calendar/gen_lunar_reference.js).

#include "calendar_test_support.h"
#include "calendar/LunarDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ovantu::calendar;
using calendar_test::fixturePath;

namespace {

std::vector<std::string> readLines(const std::string& name) {
    std::ifstream in(fixturePath(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

SolarDate dateOfCompact(const std::string& t) {
    return SolarDate::fromYmdHms(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)),
                                 t.size() >= 14 ? std::stoi(t.substr(8, 2)) : 0,
                                 t.size() >= 14 ? std::stoi(t.substr(10, 2)) : 0,
                                 t.size() >= 14 ? std::stoi(t.substr(12, 2)) : 0);
}

// Lunar months of the reference that this calendar numbers differently, by
// the solar date of the reference month's first day. A new moon within a
// minute or so of midnight (such as the one of 2057-09-28 23:59:46) falls on
// one day or the other by the few seconds two ephemerides differ; the
// reference runs the same series and delta-T, so it agrees on every day of
// 1900-2099 (2057-09 included) and the set is empty.
const std::set<std::string> disputedMonthStarts = {};

} // namespace

TEST(LunarReference, EveryDayFrom1900To2099MatchesTheReference) {
    const auto lines = readLines("reference_lunar_months.txt");
    ASSERT_EQ(lines.size(), 2474u) << "fixture missing: " << fixturePath("reference_lunar_months.txt");
    int days = 0;
    int mismatches = 0;
    std::ostringstream report;
    for (const auto& line : lines) {
        std::istringstream fields(line);
        std::string start;
        int year = 0, month = 0, firstDay = 0, count = 0;
        fields >> start >> year >> month >> firstDay >> count;
        const bool disputed = disputedMonthStarts.count(start) > 0;
        SolarDate solar = dateOfCompact(start);
        for (int i = 0; i < count; ++i, solar = solar.nextDay(1), ++days) {
            const LunarDate lunar = LunarDate::fromSolar(solar);
            const bool same = lunar.year() == year && lunar.month() == month && lunar.day() == firstDay + i;
            if (!same && !disputed) {
                if (++mismatches <= 40) {
                    report << solar.toYmd() << ": expected " << year << "/" << month << "/" << firstDay + i
                           << ", got " << lunar.year() << "/" << lunar.month() << "/" << lunar.day() << "\n";
                }
            }
        }
    }
    EXPECT_EQ(days, 73049);
    EXPECT_EQ(mismatches, 0) << report.str();
}

TEST(LunarReference, EveryTermMomentFrom1900To2099WithinTwoSeconds) {
    const auto lines = readLines("reference_solar_terms.txt");
    ASSERT_EQ(lines.size(), 200u) << "fixture missing: " << fixturePath("reference_solar_terms.txt");
    int worst = 0;
    std::string worstAt;
    int outside = 0;
    std::ostringstream report;
    for (const auto& line : lines) {
        std::istringstream fields(line);
        int year = 0;
        fields >> year;
        const auto table = LunarYearTable::of(year);
        for (std::size_t i = 0; i < termTableKeys.size(); ++i) {
            std::string cell;
            fields >> cell;
            const SolarDate expected = dateOfCompact(cell);
            const SolarDate got = table->termMoments()[i];
            const double seconds = (got.julianDay() - expected.julianDay()) * 86400;
            const int delta = static_cast<int>(seconds < 0 ? -seconds + 0.5 : seconds + 0.5);
            if (delta > worst) {
                worst = delta;
                worstAt = got.toYmdHms();
            }
            if (delta > 2 && ++outside <= 40) {
                report << year << " " << termTableKeys[i] << ": expected " << expected.toYmdHms() << ", got "
                       << got.toYmdHms() << "\n";
            }
        }
    }
    EXPECT_EQ(outside, 0) << report.str();
    RecordProperty("worst_seconds", worst);
    std::cout << "largest difference " << worst << " s at " << worstAt << "\n";
}

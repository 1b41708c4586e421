// Term and new-moon moments against astropy (1960-2030) and the lunar date of
// every day 1900-2099 against python3-lunardate; fixtures written once by
// tools/calendar/gen_astropy_check.py.

#include "calendar_test_support.h"
#include "calendar/Astronomy.h"
#include "calendar/LunarDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace ovantu::calendar;
using calendar_test::fixturePath;

namespace {

std::vector<std::pair<int, double>> readEvents(const std::string& name) {
    std::ifstream in(fixturePath(name));
    std::vector<std::pair<int, double>> events;
    int k = 0;
    double jd = 0;
    while (in >> k >> jd) {
        events.emplace_back(k, jd);
    }
    return events;
}

struct Worst {
    double seconds = 0;
    int k = 0;
};

} // namespace

TEST(AstronomyCheck, TermMomentsWithinFifteenSecondsOfAstropy) {
    const auto events = readEvents("astropy_terms_1960_2030.txt");
    ASSERT_EQ(events.size(), 1704u) << fixturePath("astropy_terms_1960_2030.txt");
    Worst worst;
    for (const auto& [k, jd] : events) {
        const double got = termTimeExact(k * std::numbers::pi / 12) + 2451545;
        const double seconds = std::abs(got - jd) * 86400;
        if (seconds > worst.seconds) {
            worst = {seconds, k};
        }
        EXPECT_LE(seconds, 15.0) << "term " << k << ": " << SolarDate::fromJulianDay(got).toYmdHms() << " against "
                                 << SolarDate::fromJulianDay(jd).toYmdHms();
    }
    std::cout << "terms: largest difference " << worst.seconds << " s (term " << worst.k << ")\n";
}

TEST(AstronomyCheck, NewMoonMomentsCloseToAstropy) {
    const auto events = readEvents("astropy_new_moons_1960_2030.txt");
    ASSERT_EQ(events.size(), 878u) << fixturePath("astropy_new_moons_1960_2030.txt");
    Worst worst;
    for (const auto& [k, jd] : events) {
        const double t = elongationCenturies(k * 2 * std::numbers::pi) * 36525;
        const double got = t - deltaTDays(t) + 1.0 / 3 + 2451545;
        const double seconds = std::abs(got - jd) * 86400;
        if (seconds > worst.seconds) {
            worst = {seconds, k};
        }
        EXPECT_LE(seconds, 30.0) << "new moon " << k << ": " << SolarDate::fromJulianDay(got).toYmdHms()
                                 << " against " << SolarDate::fromJulianDay(jd).toYmdHms();
    }
    std::cout << "new moons: largest difference " << worst.seconds << " s (lunation " << worst.k << ")\n";
}

// Months whose first day differs from python3-lunardate, by the solar date of
// lunardate's first day of the month. lunardate carries the official tables;
// this calendar computes the months (with historical day corrections up to
// 1960). Each entry is a new moon (or, for a leap month, a principal term)
// close to a midnight of China Standard Time, where the two sources put it on
// neighbouring days.
const std::map<std::string, std::string> knownMonthDifferences = {
    // New moon 1933-07-23 00:03 UTC+8, three minutes after midnight: the
    // disputed near-midnight case; lunardate's table has it a day earlier.
    {"19330722", "1933 六月 starts on 07-23 here"},
    // New moons 1954-11-25 20:30 and 1956-12-02 16:12 UTC+8 fall on the days
    // this calendar (and the reference package) starts the months; lunardate's
    // table starts them a day later, so the month before is a day longer there.
    {"19541027", "1954 十月 has 29 days here"},
    {"19541126", "1954 冬月 starts on 11-25 here"},
    {"19561103", "1956 十月 has 29 days here"},
    {"19561203", "1956 冬月 starts on 12-02 here"},
    // New moon 1978-09-03 00:08:53 UTC+8, nine minutes after midnight: the
    // same kind of case (on the meridian of Beijing it falls before midnight).
    {"19780902", "1978 八月 starts on 09-03 here"},
};

TEST(AstronomyCheck, EveryDayFrom1900To2099AgainstLunardate) {
    std::ifstream in(fixturePath("lunardate_months.txt"));
    ASSERT_TRUE(in) << fixturePath("lunardate_months.txt");
    std::string start;
    int year = 0, month = 0, firstDay = 0, count = 0, days = 0;
    std::ostringstream report;
    int differing = 0;
    while (in >> start >> year >> month >> firstDay >> count) {
        SolarDate solar = SolarDate::fromYmd(std::stoi(start.substr(0, 4)), std::stoi(start.substr(4, 2)),
                                             std::stoi(start.substr(6, 2)));
        int wrongDays = 0;
        std::string first;
        for (int i = 0; i < count; ++i, solar = solar.nextDay(1), ++days) {
            const LunarDate lunar = LunarDate::fromSolar(solar);
            if (lunar.year() != year || lunar.month() != month || lunar.day() != firstDay + i) {
                if (wrongDays++ == 0) {
                    first = solar.toYmd() + " here " + std::to_string(lunar.year()) + "/" +
                            std::to_string(lunar.month()) + "/" + std::to_string(lunar.day());
                }
            }
        }
        if (wrongDays > 0 && knownMonthDifferences.count(start) == 0) {
            ++differing;
            report << start << " lunardate " << year << "/" << month << "/" << firstDay << ": " << wrongDays
                   << " days differ, first " << first << "\n";
        }
    }
    EXPECT_EQ(days, 73019); // 1900-01-31 ... 2099-12-31
    EXPECT_EQ(differing, 0) << report.str();
}

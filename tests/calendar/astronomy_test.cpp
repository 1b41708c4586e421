#include "calendar/Astronomy.h"
#include "calendar/SeriesCosine.h"
#include "calendar/SolarDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace ovantu::calendar;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double j2000 = 2451545;

// The correction-path result of an event, built from its parts.
double correctedDay(double lowMoment, char correction) {
    const double r = std::floor(lowMoment + 0.5);
    return correction == '1' ? r + 1 : correction == '2' ? r - 1 : r;
}

double newMoonNumber(double x) { return std::floor((x + 14 - 2451551) / 29.5306); }
double termNumber(double x) { return std::floor((x + 7 - 2451259) / 365.2422 * 24); }

} // namespace

TEST(Astronomy, DeltaTIsContinuousAt2028AndAParabolaAfter2128) {
    EXPECT_NEAR(deltaT(2028), 72.6, 1e-9);
    EXPECT_NEAR(deltaT(2028 - 1e-9), 72.6, 1e-6);
    EXPECT_NEAR(deltaT(2028 + 1e-9), 72.6, 1e-6);
    const auto parabola = [](double y) { return 31 * ((y - 1820) / 100) * ((y - 1820) / 100) - 20; };
    EXPECT_DOUBLE_EQ(deltaT(2129), parabola(2129));
    EXPECT_DOUBLE_EQ(deltaT(2500), parabola(2500));
    EXPECT_NEAR(deltaT(2128), parabola(2128), 1e-9);
    EXPECT_NEAR(deltaT(2000), 63.87, 1e-9);
    EXPECT_NEAR(deltaT(2018), 69.0, 1e-9);
    // Each row's own polynomial from its start year.
    EXPECT_NEAR(deltaT(1990), 51.0 + 1.29 * 5 - 0.026 * 25 + 0.0032 * 125, 1e-9);
    EXPECT_NEAR(deltaTDays(0), deltaT(2000) / 86400, 1e-15);
}

TEST(Astronomy, TheDayFindersSwitchPathsAtTheirBounds) {
    // Just below 2436935: the correction path; at 2436935: the series path.
    for (const double x : {2436934.9, 2436935.0}) {
        const double k = newMoonNumber(x);
        const double expected = x < 2436935
                                    ? correctedDay(newMoonTimeLow(k * 2 * pi),
                                                   newMoonCorrections()[static_cast<std::size_t>(
                                                       std::floor((x - 1947154) / 29.5306))])
                                    : std::floor(newMoonTimePrecise(k * 2 * pi) + 0.5);
        EXPECT_EQ(newMoonDay(x - j2000), expected) << x;
        const double n = termNumber(x);
        const double expectedTerm = x < 2436935
                                        ? correctedDay(solarTermTimeLow(n * pi / 12),
                                                       solarTermCorrections()[static_cast<std::size_t>(
                                                           std::floor((x - 2322140.76) / 365.2422 * 24))])
                                        : std::floor(solarTermTimePrecise(n * pi / 12) + 0.5);
        EXPECT_EQ(solarTermDay(x - j2000), expectedTerm) << x;
    }
    // The first correction characters sit at the lower bounds; just below
    // them the mean periods decide (whole days from the tables).
    const double moonMean = newMoonDay(1947153.9 - j2000) + j2000;
    const double moonTable = std::floor(1939135.6753 + 29.5306 * std::floor((1947167.9 - 1939135.6753) / 29.5306) + 0.5);
    EXPECT_EQ(moonMean, moonTable);
    const double termMean = solarTermDay(2322140.7 - j2000) + j2000;
    const double termTable =
        std::floor(2188621.191481 + 15.218437494 * std::floor((2322147.7 - 2188621.191481) / 15.218437494) + 0.5);
    EXPECT_EQ(termMean, termTable);
    EXPECT_EQ(newMoonDay(1947154.0 - j2000),
              correctedDay(newMoonTimeLow(newMoonNumber(1947154.0) * 2 * pi), newMoonCorrections()[0]));
    EXPECT_EQ(solarTermDay(2322140.76 - j2000),
              correctedDay(solarTermTimeLow(termNumber(2322140.76) * pi / 12), solarTermCorrections()[0]));
}

TEST(Astronomy, TheMeanPeriodDay1683460BecomesTheNextDay) {
    // New moons: the period from 1683430.5093 puts its second month at 1683460.54.
    for (double x = 1683447; x < 1683475; x += 0.5) {
        EXPECT_EQ(newMoonDay(x - j2000) + j2000, 1683461) << x;
    }
    // Solar terms: the mean days near it never give 1683460 either.
    for (double x = 1683420; x < 1683500; x += 0.5) {
        EXPECT_NE(solarTermDay(x - j2000) + j2000, 1683460) << x;
    }
    EXPECT_EQ(solarTermDay(1683455 - j2000) + j2000, 1683461);
}

TEST(Astronomy, NearMidnightTheFullSeriesDecidesTheDay) {
    // The new moon of 2057-09-28 23:59:46 UTC+8: the first pass lands within
    // 30 minutes of midnight, so the full-series pass is returned.
    const double k = newMoonNumber(SolarDate::fromYmd(2057, 9, 28).julianDayNumber());
    const double w = k * 2 * pi;
    const double first = newMoonCenturiesEstimate(w) * 36525;
    const double d = first - deltaTDays(first) + 1.0 / 3;
    const double second = elongationCenturies(w) * 36525 - deltaTDays(d) + 1.0 / 3;
    EXPECT_EQ(newMoonTimePrecise(w), second);
    EXPECT_EQ(SolarDate::fromJulianDay(second + j2000).toYmdHms(), "2057-09-28 23:59:46");
    EXPECT_EQ(SolarDate::fromJulianDay(newMoonDay(second) + j2000).toYmd(), "2057-09-28");
    // Far from midnight the first pass stands (new moon 2024-02-10 06:59).
    const double k2 = newMoonNumber(SolarDate::fromYmd(2024, 2, 10).julianDayNumber());
    const double f2 = newMoonCenturiesEstimate(k2 * 2 * pi) * 36525;
    EXPECT_EQ(newMoonTimePrecise(k2 * 2 * pi), f2 - deltaTDays(f2) + 1.0 / 3);
    EXPECT_EQ(SolarDate::fromJulianDay(newMoonTimePrecise(k2 * 2 * pi) + j2000).toYmdHms().substr(0, 16),
              "2024-02-10 06:58");

    // A term whose first pass lies within 20 minutes of midnight: 2023 冬至 is
    // at 11:27, far from it; the first pass stands.
    const double wSolstice = termNumber(SolarDate::fromYmd(2023, 12, 22).julianDayNumber()) * pi / 12;
    const double ft = termCenturiesEstimate(wSolstice) * 36525;
    EXPECT_EQ(solarTermTimePrecise(wSolstice), ft - deltaTDays(ft) + 1.0 / 3);
    // Search a term near midnight and check the second pass is taken there.
    bool found = false;
    for (int n = 0; n < 2400 && !found; ++n) {
        const double w = n * pi / 12;
        const double t = termCenturiesEstimate(w) * 36525;
        const double dd = t - deltaTDays(t) + 1.0 / 3;
        const double s = std::fmod(dd + 0.5 + 1000, 1.0) * 86400;
        if (s < 1200 || s > 85200) {
            found = true;
            EXPECT_EQ(solarTermTimePrecise(w), sunLongitudeCenturies(w) * 36525 - deltaTDays(dd) + 1.0 / 3);
        }
    }
    EXPECT_TRUE(found);
}

TEST(Astronomy, TermMomentsOfKnownYears) {
    // The algorithm gives 11:06:23 for the 2024 March equinox; a worked example
    // elsewhere shows 11:06:24, one second later. The algorithm holds (the
    // reference package and astropy agree with it to the second).
    const auto at = [](double w) { return SolarDate::fromJulianDay(termTimeExact(w) + j2000).toYmdHms(); };
    EXPECT_EQ(at(25 * 24 * pi / 12), "2024-03-20 11:06:23");
    EXPECT_EQ(at(24 * pi / 12), "2000-03-20 15:35:15");
    EXPECT_EQ(at((25 * 24 + 18) * pi / 12), "2024-12-21 17:20:32");
}

TEST(Astronomy, CorrectionTexts) {
    EXPECT_EQ(unpackCorrectionString("J1tA"), "001" "02" + std::string(60, '0'));
    EXPECT_EQ(unpackCorrectionString("kF2"), "01" + std::string(10, '0') + "2");
    EXPECT_GE(newMoonCorrections().size(), 16586u);
    EXPECT_GE(solarTermCorrections().size(), 7544u);
    EXPECT_EQ(newMoonCorrections().find_first_not_of("012"), std::string::npos);
    EXPECT_EQ(solarTermCorrections().find_first_not_of("012"), std::string::npos);
}

TEST(Astronomy, BulkCosinesMatchTheLibrary) {
    std::vector<double> x;
    for (int i = -2000; i <= 2000; ++i) {
        x.push_back(i * 0.7853981633974483);       // multiples of pi/4 (quadrant edges)
        x.push_back(i * 37.123456789 + 0.5);        // spread over the series' range
        x.push_back(i * 1.0e-3);
    }
    x.insert(x.end(), {0.0, -0.0, 1.0e5, -1.0e5, 2.5e5, -7.0e8, 1.0e300});
    std::vector<double> out(x.size());
    ovantu::calendar::detail::cosines(x.data(), static_cast<int>(x.size()), out.data());
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(out[i], std::cos(x[i]), 2.3e-16) << x[i];
    }
    double nan = std::nan("");
    double result = 0;
    ovantu::calendar::detail::cosines(&nan, 1, &result);
    EXPECT_TRUE(std::isnan(result));
}

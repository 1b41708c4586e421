/*
 * Finds the days and UTC+8 moments of solar terms and new moons from series for the longitudes of
 * the sun and the moon. Times count from noon of 1 January 2000, in days or in centuries t of
 * 36525 days; angles are radians that run on past a full turn, so each w names one event.
 * newMoonDay() and solarTermDay() turn a day into an event number k and then, by date, use the
 * precise series, a short formula with stored one-day corrections, or a table of mean periods. The
 * precise way inverts the longitude series step by step and then takes off delta-T.
 */
#include "calendar/Astronomy.h"

#include "calendar/AstronomyData.h"
#include "calendar/SeriesCosine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ovantu::calendar {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double arcsecondsPerRadian = 206264.80624709636;
// The Julian day of noon, 1 January 2000. Public day numbers are relative to it, while the tables
// and limits below hold full Julian days.
constexpr double j2000 = 2451545;
// The longest series (M0) has 442 terms.
constexpr std::size_t maxSeriesTerms = 448;

// delta-T rows: start year, a, b, c, d; the table ends at 2028 with 72.6 s.
constexpr double deltaTRows[][5] = {
    {-4000, 108371.7, -13036.8, 392.0, 0.0}, {-500, 17201.0, -627.82, 16.17, -0.3413},
    {-150, 12200.6, -346.41, 5.403, -0.1593}, {150, 9113.8, -328.13, -1.647, 0.0377},
    {500, 5707.5, -391.41, 0.915, 0.3145},    {900, 2203.4, -283.45, 13.034, -0.1778},
    {1300, 490.1, -57.35, 2.085, -0.0072},    {1600, 120.0, -9.81, -1.532, 0.1403},
    {1700, 10.2, -0.91, 0.51, -0.037},        {1800, 13.4, -0.72, 0.202, -0.0193},
    {1830, 7.8, -1.81, 0.416, -0.0247},       {1860, 8.3, -0.13, -0.406, 0.0292},
    {1880, -5.4, 0.32, -0.183, 0.0173},       {1900, -2.3, 2.06, 0.169, -0.0135},
    {1920, 21.2, 1.69, -0.304, 0.0167},       {1940, 24.2, 1.22, -0.064, 0.0031},
    {1960, 33.2, 0.51, 0.231, -0.0109},       {1980, 51.0, 1.29, -0.026, 0.0032},
    {2000, 63.87, 0.1, 0.0, 0.0},             {2005, 64.7, 0.21, 0.0, 0.0},
    {2012, 66.8, 0.22, 0.0, 0.0},             {2018, 69.0, 0.36, 0.0, 0.0},
};
constexpr int deltaTRowCount = static_cast<int>(std::size(deltaTRows));
constexpr double deltaTEndYear = 2028;

// Nutation in longitude: phase, rate, quadratic, amplitude (0.01").
constexpr double nutationRows[][4] = {
    {2.1824, -33.75705, 0.000036, -1720}, {3.5069, 1256.66393, 0.000011, -132},
    {1.3375, 16799.4182, -0.000051, -23}, {4.3649, -67.5141, 0.000072, 21},
    {0.04, -628.302, 0, -14},             {2.36, 8328.691, 0, 7},
    {3.46, 1884.966, 0, -5},              {5.44, 16833.175, 0, -4},
    {3.69, 25128.11, 0, -3},              {3.55, 628.362, 0, 2},
};

// Mean-period tables: (start Julian day, period) pairs and the end value.
constexpr double newMoonMean[] = {
    1457698.231017, 29.53067166, 1546082.512234, 29.53085106, 1640640.7353, 29.5306,
    1642472.151543, 29.53085439, 1683430.5093, 29.53086148, 1752148.041079, 29.53085097,
    1807665.420323, 29.53059851, 1883618.1141, 29.5306, 1907360.7047, 29.5306,
    1936596.2249, 29.5306, 1939135.6753, 29.5306, 1947168.0};
// Starts must ascend, since the lookup walks forward through them. The lone last value makes the
// length odd, and halving that length as an integer drops it from the pair count.
constexpr double solarTermMean[] = {
    1640650.479938, 15.218425, 1642476.703182, 15.21874996, 1683430.515601, 15.218750011,
    1752157.640664, 15.218749978, 1807675.003759, 15.218620279, 1883627.765182, 15.218612292,
    1907369.1281, 15.218449176, 1936603.140413, 15.218425, 1939145.52418, 15.218466998,
    1947180.7983, 15.218524844, 1964362.041824, 15.218533526, 1987372.340971, 15.218513908,
    1999653.819126, 15.218530782, 2007445.469786, 15.218535181, 2021324.917146, 15.218526248,
    2047257.232342, 15.218519654, 2070282.898213, 15.218425, 2073204.87285, 15.218515221,
    2080144.500926, 15.218530782, 2086703.688963, 15.218523776, 2110033.182763, 15.218425,
    2111190.300888, 15.218425, 2113731.271005, 15.218515671, 2120670.840263, 15.218425,
    2123973.309063, 15.218425, 2125068.997336, 15.218477932, 2136026.312633, 15.218472436,
    2156099.495538, 15.218425, 2159021.324663, 15.218425, 2162308.575254, 15.218461742,
    2178485.706538, 15.218425, 2178759.662849, 15.218445786, 2185334.0208, 15.218425,
    2187525.481425, 15.218425, 2188621.191481, 15.218437494, 2322147.76};

// Both paths of the three-way rule switch to the full series here.
constexpr double seriesFromJulianDay = 2436935;
// These limits are compared with the unshifted day x, while the tables are searched with x + 14 or
// x + 7. The shifts here must stay equal to those in newMoonDay() and solarTermDay().
constexpr double newMoonCorrectionFrom = 1947154;     // end of newMoonMean − 14
constexpr double newMoonMeanFrom = 1457684.231017;    // first start − 14
constexpr double solarTermCorrectionFrom = 2322140.76; // end of solarTermMean − 7
constexpr double solarTermMeanFrom = 1640643.479938;  // first start − 7

double aberration(double t) {
    return -20.49552 *
           (1 + (0.016708634 - 4.2037e-5 * t - 1.267e-7 * t * t) * std::cos(628.301955 * t - 0.043126 - 2.732e-6 * t * t)) /
           arcsecondsPerRadian;
}

// Non-negative fractional part of a day moment past midnight, in seconds.
double secondsPastMidnight(double dayNumber) {
    // Day numbers turn over at noon, so half a day is added to count from midnight: 0.25 gives
    // 0.75, which is 64800 s or 18:00. fmod keeps the sign of its input, hence the step up for
    // days before 2000.
    double f = std::fmod(dayNumber + 0.5, 1.0);
    if (f < 0) {
        f += 1;
    }
    return f * 86400;
}

// The mean-period day of a moment a (Julian day) from a (start, period) table.
double meanPeriodDay(const double* table, int pairCount, double a) {
    int i = 0;
    // A pair is passed while a reaches the next pair's start (or the end value).
    while (i + 1 < pairCount && a >= table[2 * (i + 1)]) {
        ++i;
    }
    const double start = table[2 * i];
    const double period = table[2 * i + 1];
    // Goes back to the last mean event at or before a and rounds it to a whole day. With a 30 days
    // past the first new moon start, one period fits: 1457698.231 + 29.531 + 0.5 floors to
    // 1457728, returned as -993817.
    double j = std::floor(start + period * std::floor((a - start) / period) + 0.5);
    // A single day that the mean period misses by one.
    if (j == 1683460) {
        j = 1683461;
    }
    return j - j2000;
}

// The correction character of event i, '0' when the index is past the text.
char correctionAt(const std::string& text, double index) {
    // Written as a negation so that a NaN index is refused too, before the cast to an unsigned
    // type.
    if (!(index >= 0) || index >= static_cast<double>(text.size())) {
        return '0';
    }
    return text[static_cast<std::size_t>(index)];
}

double corrected(double day, char c) {
    // '1' moves the event a day later, '2' a day earlier; other characters leave it.
    return c == '1' ? day + 1 : c == '2' ? day - 1 : day;
}

// The UTC+8 moment of a first-pass estimate (centuries); when it lies within
// `margin` seconds of a midnight, the second pass is taken instead, with the
// delta-T of the first pass.
template <typename SecondPass>
double twoPassMoment(double firstCenturies, double margin, SecondPass secondPass) {
    const double t = firstCenturies * 36525;
    // Taking off delta-T turns the uniform time of the series into universal time, and a third of
    // a day adds the eight hours of UTC+8.
    const double d = t - deltaTDays(t) + 1.0 / 3;
    const double s = secondsPastMidnight(d);
    // Only the date matters to the day functions, so a small error counts only near midnight. With
    // a margin of 1200 s, 23:45 is 85500 s, above 85200, and runs the second pass; 23:30 is 84600
    // s and keeps the cheap result.
    if (s >= margin && s <= 86400 - margin) {
        return d;
    }
    return secondPass() * 36525 - deltaTDays(d) + 1.0 / 3;
}

} // namespace

double deltaT(double y) {
    // From 2028 on a parabola takes over. Up to 2128 a share of 41.5184 s is taken off, which
    // fades to zero and joins it to the table: in 2028 the parabola gives 114.1184, less 41.5184
    // is 72.6 s.
    if (y >= deltaTEndYear) {
        const double u = (y - 1820) / 100;
        const double v = 31 * u * u - 20;
        return y > 2128 ? v : v - 41.5184 * (2128 - y) / 100;
    }
    int i = 0;
    // Stops at the last row that starts at or before y. Years before -4000 stay on the first row
    // and extrapolate with a negative s.
    while (i + 1 < deltaTRowCount && deltaTRows[i + 1][0] <= y) {
        ++i;
    }
    const double* r = deltaTRows[i];
    const double next = i + 1 < deltaTRowCount ? deltaTRows[i + 1][0] : deltaTEndYear;
    // s runs from 0 to 10 across a row whatever its length in years. For 2010 the row from 2005 to
    // 2012 gives s = 7.143 and 64.7 + 0.21 * 7.143 = 66.2 s.
    const double s = (y - r[0]) / (next - r[0]) * 10;
    return r[1] + r[2] * s + r[3] * s * s + r[4] * s * s * s;
}

double deltaTDays(double dayNumber) {
    // Turns days from J2000 into a decimal year and seconds into days: day 3652.425 is 2010, so
    // 66.2 s gives about 0.00077.
    return deltaT(dayNumber / 365.2425 + 2000) / 86400;
}

// Sums six cosine series, the i-th weighted by tau to the power i, where tau is in thousands of
// years. A negative `terms` uses them whole. The result is not reduced to one turn, as the solvers
// subtract it directly from an unreduced w.
double earthLongitudeSeries(int terms, double t) {
    const double tau = t / 10;
    const int l0Numbers = 3 * astronomy_data::earthLongitude[0].count; // 558
    std::array<double, maxSeriesTerms> arguments;
    std::array<double, maxSeriesTerms> cosines;
    double power = 1;
    double sum = 0;
    for (int i = 0; i < 6; ++i) {
        const auto& series = astronomy_data::earthLongitude[i];
        const int numbers = 3 * series.count;
        // A share of the terms, counted in numbers (three per term) as the
        // series are laid out; a partly counted term counts whole.
        int m = numbers;
        if (terms >= 0) {
            // `terms` is the number of terms taken from the first series; the others get a share
            // in proportion to their length, plus one more term. With 10, the first series gives m
            // = 30 and n = 10. The cap below keeps a short series from being read past its end.
            m = static_cast<int>(std::floor(3.0 * terms * numbers / l0Numbers + 0.5)) + (i >= 1 ? 3 : 0);
            m = std::min(m, numbers);
        }
        const int n = (m + 2) / 3;
        for (int j = 0; j < n; ++j) {
            arguments[j] = series.b[j] + series.c[j] * tau;
        }
        detail::cosines(arguments.data(), n, cosines.data());
        double c = 0;
        for (int j = 0; j < n; ++j) {
            c += series.a[j] * cosines[j];
        }
        sum += c * power;
        power *= tau;
    }
    return sum / 1e10 + (-0.0728 - 2.7702 * tau - 1.1019 * tau * tau - 0.0996 * tau * tau * tau) / arcsecondsPerRadian;
}

double nutationInLongitude(double t) {
    double sum = 0;
    bool first = true;
    for (const auto& r : nutationRows) {
        // Only the first row's amplitude drifts with time.
        const double a = r[3] + (first ? -1.742 * t : 0);
        sum += a * std::sin(r[0] + r[1] * t + r[2] * t * t);
        first = false;
    }
    return sum / 100 / arcsecondsPerRadian;
}

double sunApparentLongitude(int terms, double t) {
    // The series gives the earth seen from the sun; adding pi turns it into the sun seen from the
    // earth.
    return earthLongitudeSeries(terms, t) + nutationInLongitude(t) + aberration(t) + pi;
}

// Radians per century, from a short formula. It only scales the correction steps of the solvers,
// so it need not be as exact as the longitude itself.
double earthSpeed(double t) {
    const double v = 628.307585 * t;
    return 628.332 + 21 * std::sin(1.527 + v) + 0.44 * std::sin(1.48 + 2 * v) + 0.129 * std::sin(5.82 + v) * t +
           0.00055 * std::sin(4.21 + v) * t * t;
}

double moonLongitudeSeries(int terms, double t) {
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
    // v is kept in arcseconds until the return, so the polynomial, given in radians, is converted
    // here before the series terms are added.
    double v = (3.81034409 + 8399.684730072 * t - 3.319e-05 * t2 + 3.11e-08 * t3 - 2.033e-10 * t4) * arcsecondsPerRadian;
    v += 5028.792262 * t + 1.1124406 * t2 + 7.699e-05 * t3 - 2.3479e-05 * t4 - 1.78e-08 * t5;
    if (t > 10) {
        v += -0.866 + 1.43 * (t - 10) + 0.054 * (t - 10) * (t - 10);
    }
    const int m0Numbers = 6 * astronomy_data::moonLongitude[0].count; // 2652
    // Counts numbers, six per term, as in the data. 20 terms give n = 120 and so 20 terms of the
    // first list; a negative `terms` gives all 2652, and the extra term of the later lists is then
    // cut off by the cap.
    const double n = terms < 0 ? m0Numbers : 6.0 * terms;
    std::array<double, maxSeriesTerms> arguments;
    std::array<double, maxSeriesTerms> cosines;
    double power = 1;
    for (int i = 0; i < 4; ++i) {
        const auto& list = astronomy_data::moonLongitude[i];
        const int numbers = 6 * list.count;
        int m = static_cast<int>(std::floor(n * numbers / m0Numbers + 0.5)) + (i >= 1 ? 6 : 0);
        m = std::min(m, numbers);
        const int count = (m + 5) / 6; // six numbers per term; a partly counted term counts whole
        for (int j = 0; j < count; ++j) {
            arguments[j] = list.b[j] + list.c[j] * t + list.d[j] * t2 / 1e4 + list.e[j] * t3 / 1e8 + list.f[j] * t4 / 1e8;
        }
        detail::cosines(arguments.data(), count, cosines.data());
        double c = 0;
        for (int j = 0; j < count; ++j) {
            c += list.a[j] * cosines[j];
        }
        v += c * power;
        power *= t;
    }
    return v / arcsecondsPerRadian;
}

double moonSpeed(double t) {
    return 8399.71 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t) -
           179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t) -
           62 * std::sin(3.14 + 16657.3828 * t) - 34 * std::sin(4.827 + 16866.9323 * t) -
           22 * std::sin(4.9 + 23871.4457 * t) - 12 * std::sin(2.59 + 14914.4523 * t) -
           7 * std::sin(0.23 + 6585.7609 * t) - 5 * std::sin(0.9 + 25195.624 * t) -
           5 * std::sin(2.32 - 7700.3895 * t) - 5 * std::sin(3.88 + 8956.9934 * t) -
           5 * std::sin(0.49 + 7771.3771 * t);
}

double moonSunElongation(int moonTerms, int sunTerms, double t) {
    // Nutation is left out because it shifts both longitudes alike and cancels in the difference.
    return moonLongitudeSeries(moonTerms, t) - 3.4e-6 - (earthLongitudeSeries(sunTerms, t) + aberration(t) + pi);
}

// Solves for the time at which the sun's apparent longitude is w. Mean motion gives the start, and
// each step divides the remaining angle by the speed: first with 10 terms, to get close cheaply,
// then with the full series. w = 0 is the March equinox of 1999, and each further 2 pi is a year
// later.
double sunLongitudeCenturies(double w) {
    double t = (w - 1.75347 - pi) / 628.3319653318;
    t = t + (w - sunApparentLongitude(10, t)) / earthSpeed(t);
    t = t + (w - sunApparentLongitude(-1, t)) / earthSpeed(t);
    return t;
}

// Runs the full series in each case, without the midnight shortcut of solarTermTimePrecise().
double termTimeExact(double w) {
    const double t = sunLongitudeCenturies(w) * 36525;
    return t - deltaTDays(t) + 1.0 / 3;
}

double termCenturiesEstimate(double w) {
    double t = (w - 1.75347 - pi) / 628.3319653318;
    const double v = 628.307585 * t;
    // Corrects the mean motion for the uneven speed of the earth on its orbit, which brings the
    // start near enough for a single step with 8 terms.
    t = t - (5.297e-6 * t * t + 0.0334166 * std::cos(4.669257 + v) + 0.0002061 * std::cos(2.67823 + v) * t) /
                628.3319653318;
    // Aberration and the main nutation term are folded in as 20.5 and 17.2 arcseconds; both lower
    // the longitude, so they appear here with a plus sign.
    t = t + (w - earthLongitudeSeries(8, t) - pi + (20.5 + 17.2 * std::sin(2.1824 - 33.75705 * t)) / arcsecondsPerRadian) /
                628.3319653318;
    return t;
}

double solarTermTimePrecise(double w) {
    // Within 20 minutes of a midnight the full series decides the day.
    return twoPassMoment(termCenturiesEstimate(w), 1200, [w] { return sunLongitudeCenturies(w); });
}

// Solves for the time at which the moon is w ahead of the sun; multiples of 2 pi are new moons.
// Three steps use ever longer series, so the costly full one runs only once, near the solution.
// The speed v is taken after the first step and serves both later ones.
double elongationCenturies(double w) {
    double t = (w + 1.08472) / 7771.37714500204;
    t = t + (w - moonSunElongation(3, 3, t)) / 7771.37714500204;
    const double v = moonSpeed(t) - earthSpeed(t);
    t = t + (w - moonSunElongation(20, 10, t)) / v;
    t = t + (w - moonSunElongation(-1, 60, t)) / v;
    return t;
}

double newMoonCenturiesEstimate(double w) {
    double t = (w + 1.08472) / 7771.37714500204;
    t = t - (-3.309e-5 * t * t + 0.10976 * std::cos(0.784758 + 8328.6914246 * t + 0.000152292 * t * t) +
             0.02224 * std::cos(0.1874 + 7214.0628654 * t - 0.00021848 * t * t) -
             0.03342 * std::cos(4.669257 + 628.307585 * t)) /
                7771.37714500204;
    const double l = moonLongitudeSeries(20, t);
    const double v = 628.307585 * t;
    // The sun's longitude in closed form, with aberration taken off, stands in for its series;
    // only the moon needs one here, cut to 20 terms.
    const double s = 4.8950632 + 628.3319653318 * t + 5.297e-6 * t * t + 0.0334166 * std::cos(4.669257 + v) +
                     0.0002061 * std::cos(2.67823 + v) * t + 0.000349 * std::cos(4.6261 + 1256.61517 * t) -
                     20.5 / arcsecondsPerRadian;
    const double speed = 7771.38 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t) -
                         179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t);
    t = t + (w - (l - s)) / speed;
    return t;
}

double newMoonTimePrecise(double w) {
    // Within 30 minutes of a midnight the full series decides the day.
    return twoPassMoment(newMoonCenturiesEstimate(w), 1800, [w] { return elongationCenturies(w); });
}

double newMoonTimeLow(double w) {
    double t = (w + 1.08472) / 7771.37714500204;
    t = t - ((-3.31e-5 * t * t + 0.10976 * std::cos(0.785 + 8328.6914 * t) + 0.02224 * std::cos(0.187 + 7214.0629 * t) -
              0.03342 * std::cos(4.669 + 628.3076 * t)) /
                 7771.37714500204 +
             (32 * (t + 1.8) * (t + 1.8) - 20) / 86400 / 36525);
    return t * 36525 + 1.0 / 3;
}

double solarTermTimeLow(double w) {
    double t = (w - 4.895062166) / 628.3319653318;
    t = t - (53 * t * t + 334116 * std::cos(4.67 + 628.307585 * t) + 2061 * std::cos(2.678 + 628.3076 * t) * t) /
                628.3319653318 / 1e7;
    const double v = 628.307585 * t;
    // In units of 1e-7 radian, hence the division by 1e7 before it is compared with w.
    const double l = 48950621.66 + 6283319653.318 * t + 53 * t * t + 334166 * std::cos(4.669257 + v) +
                     3489 * std::cos(4.6261 + 1256.61517 * t) + 2060.6 * std::cos(2.67823 + v) * t - 994 -
                     834 * std::sin(2.1824 - 33.75705 * t);
    t = t - ((l / 1e7 - w) / 628.332 + (32 * (t + 1.8) * (t + 1.8) - 20) / 86400 / 36525);
    return t * 36525 + 1.0 / 3;
}

// Expands the packed text into one character per event. Letters found in `letters` stand for the
// run at the same position, so both lists must keep their order; A to F are long runs of zeros,
// and other characters pass unchanged. "Js" becomes "00" and "002", so "00002".
std::string unpackCorrectionString(std::string_view packed) {
    static constexpr std::string_view runs[] = {
        "00", "000", "0000", "00000", "02", "002", "0002", "00002", "000002", "0000002", "00000002",
        "000000002", "0000000002", "01", "0101", "001", "001001", "0001", "00001", "000001", "0000001",
        "00000001", "000000001", "0000000001"};
    static constexpr std::string_view letters = "JIHGtsrqponmlkjihgfedcba";
    std::string out;
    out.reserve(packed.size() * 10);
    for (const char c : packed) {
        if (const auto p = letters.find(c); p != std::string_view::npos) {
            out.append(runs[p]);
            continue;
        }
        switch (c) {
        case 'A': out.append(60, '0'); break;
        case 'B': out.append(50, '0'); break;
        case 'C': out.append(40, '0'); break;
        case 'D': out.append(30, '0'); break;
        case 'E': out.append(20, '0'); break;
        case 'F': out.append(10, '0'); break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

const std::string& newMoonCorrections() {
    // Unpacked on the first call and kept until the program ends, so the reference stays valid.
    static const std::string text = unpackCorrectionString(astronomy_data::newMoonCorrectionsPacked);
    return text;
}

const std::string& solarTermCorrections() {
    static const std::string text = unpackCorrectionString(astronomy_data::solarTermCorrectionsPacked);
    return text;
}

double newMoonDay(double d) {
    const double x = d + j2000;
    const double a = x + 14;
    // Numbers new moons from the one in early January 2000. For d = 0, a is 2451559, 8 days past
    // the base, so k = 0. k rests on the mean month alone, and the day returned can be later than
    // d.
    const double k = std::floor((a - 2451551) / 29.5306);
    // Catches both ends of the time line: days before the mean table and days from 1960 on. The
    // tests below rely on that and check only their lower limit.
    if (x < newMoonMeanFrom || x >= seriesFromJulianDay) {
        return std::floor(newMoonTimePrecise(k * 2 * pi) + 0.5);
    }
    if (x >= newMoonCorrectionFrom) {
        const double r = std::floor(newMoonTimeLow(k * 2 * pi) + 0.5);
        // One character per mean month from the start of the corrections: 60 days in, 60 / 29.5306
        // floors to position 2. The text and this count must stay in step, or corrections land on
        // the wrong month.
        const double i = std::floor((x - newMoonCorrectionFrom) / 29.5306);
        return corrected(r, correctionAt(newMoonCorrections(), i));
    }
    return meanPeriodDay(newMoonMean, static_cast<int>(std::size(newMoonMean) / 2), a);
}

double solarTermDay(double d) {
    const double x = d + j2000;
    const double a = x + 7;
    // Counts terms of 15 degrees from the March equinox of 1999, 24 to a year. For d = 0, 293 days
    // past the base give 19.25, so k = 19 and w is 285 degrees, the term of early January 2000. As
    // with new moons, the day returned may follow d.
    const double k = std::floor((a - 2451259) / 365.2422 * 24);
    const double w = k * pi / 12;
    if (x < solarTermMeanFrom || x >= seriesFromJulianDay) {
        return std::floor(solarTermTimePrecise(w) + 0.5);
    }
    if (x >= solarTermCorrectionFrom) {
        // Adding a half before the floor turns a moment counted from noon into its civil day; the
        // stored correction then moves that day by at most one.
        const double r = std::floor(solarTermTimeLow(w) + 0.5);
        const double i = std::floor((x - solarTermCorrectionFrom) / 365.2422 * 24);
        return corrected(r, correctionAt(solarTermCorrections(), i));
    }
    return meanPeriodDay(solarTermMean, static_cast<int>(std::size(solarTermMean) / 2), a);
}

} // namespace ovantu::calendar

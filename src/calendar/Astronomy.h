#pragma once

// New moons and solar terms. Day numbers are days from J2000 (Julian day −
// 2451545); the day finders return the whole day number of the China Standard
// Time (UTC+8) civil day of an event. Three methods by era: mean periods for
// early dates, low-precision formulas with one stored correction character per
// event up to 1960, and the full Sun and Moon series (with delta-T) from 1960
// on and before the tables begin. Pure double arithmetic: the day boundaries
// depend on floor(x + 0.5) evaluated exactly (never build with -ffast-math).

#include <string>
#include <string_view>

namespace ovantu::calendar {

// The day finders the lunar-year table uses.
double newMoonDay(double dayNumber);
double solarTermDay(double dayNumber);
// UTC+8 moment (day number with fraction) at which the apparent solar
// longitude reaches the unwrapped longitude W (radians; W = k * pi / 12 with
// k = 0 the March equinox of 1999).
double termTimeExact(double longitude);

// delta-T in seconds of a decimal year; in days of a day number.
double deltaT(double year);
double deltaTDays(double dayNumber);

// Series (radians; t in Julian centuries of TT from J2000; a term count below
// 0 means all terms).
double earthLongitudeSeries(int terms, double t);
double moonLongitudeSeries(int terms, double t);
double nutationInLongitude(double t);
double sunApparentLongitude(int terms, double t);
double moonSunElongation(int moonTerms, int sunTerms, double t);
double earthSpeed(double t);
double moonSpeed(double t);

// Solvers: centuries, then UTC+8 day numbers with fraction.
double sunLongitudeCenturies(double longitude);
double termCenturiesEstimate(double longitude);
double elongationCenturies(double elongation);
double newMoonCenturiesEstimate(double elongation);
double solarTermTimePrecise(double longitude);
double newMoonTimePrecise(double elongation);
double solarTermTimeLow(double longitude);
double newMoonTimeLow(double elongation);

// Expands a packed correction text ("J" -> "00", ..., "A" -> 60 zeros, ...).
std::string unpackCorrectionString(std::string_view packed);

// The expanded correction texts (one '0', '1' or '2' per event), expanded once.
const std::string& newMoonCorrections();
const std::string& solarTermCorrections();

} // namespace ovantu::calendar

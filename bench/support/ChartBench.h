#pragma once

// Moments for the chart benchmarks: a chart cast at a random moment of 1900 to
// 2099 is measured against the random-date solar -> lunar conversion of the
// same run (ChartBenchMain.cpp prints the ratio; the ratio, not the time,
// holds on a loaded machine).

#include "calendar/DateTime.h"

#include <cstdint>
#include <vector>

namespace ovantu::bench {

// 4096 moments of random years 1900 to 2099, any month, day 1 to 28 and any
// second, the same ones every run.
const std::vector<calendar::DateTime>& randomMoments();
// The same moments as epoch milliseconds.
const std::vector<std::int64_t>& randomMomentMillis();

// A figure is within its bound when it is at most this many random-date
// conversions.
inline constexpr double ratioBound = 90;

} // namespace ovantu::bench

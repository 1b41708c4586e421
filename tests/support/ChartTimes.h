#pragma once

// The `time` values every chart record's reader is checked with: the ends of
// the 64-bit range and the first moments outside 1900-01-01 … 2099-12-31 of
// China Standard Time are refused, the first and last moments inside are kept.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace chart_times {

inline constexpr std::int64_t refused[] = {
    std::numeric_limits<std::int64_t>::min(),
    std::numeric_limits<std::int64_t>::max(),
    -2209017601000, // 1899-12-31 23:59:59
    4102416000000,  // 2100-01-01 00:00:00
};
// Moments no calendar can place, for the engines' own checks.
inline constexpr std::int64_t farMoments[] = {std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max()};
inline constexpr std::int64_t firstKept = -2209017600000; // 1900-01-01 00:00:00
inline constexpr std::int64_t lastKept = 4102415999999;   // 2099-12-31 23:59:59.999

// `timeRead(time)` reads a record holding `time` and gives back its time:
// it must throw `Error` for every refused time and keep both ends.
template <typename Error, typename TimeRead>
void expectChartYearsOnly(TimeRead timeRead)
{
    for (const std::int64_t time : refused)
        EXPECT_THROW(timeRead(time), Error) << time;
    EXPECT_EQ(timeRead(firstKept), firstKept);
    EXPECT_EQ(timeRead(lastKept), lastKept);
}

} // namespace chart_times

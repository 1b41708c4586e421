/*
 * Draws one shared list of random moments on first use, derives the millisecond list from it in
 * the same order, and times the solar to lunar conversion by which the other figures are divided.
 */
#include "ChartBench.h"

#include "calendar/LunarDate.h"
#include "calendar/SolarDate.h"

#include <benchmark/benchmark.h>

#include <random>

namespace ovantu::bench {

const std::vector<calendar::DateTime>& randomMoments()
{
    static const std::vector<calendar::DateTime> moments = [] {
        std::mt19937 random(11);
        // Stopping at day 28 keeps every drawn date real, February included.
        std::uniform_int_distribution<int> year(1900, 2099), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
        std::vector<calendar::DateTime> list;
        // Braced initialisers are evaluated left to right, so the order of the draws is fixed. The
        // minute range of 0 to 59 serves for the seconds too.
        for (int i = 0; i < 4096; ++i)
            list.push_back({year(random), month(random), day(random), hour(random), minute(random), minute(random), 0});
        return list;
    }();
    return moments;
}

const std::vector<std::int64_t>& randomMomentMillis()
{
    static const std::vector<std::int64_t> millis = [] {
        std::vector<std::int64_t> list;
        for (const auto& m : randomMoments())
            list.push_back(calendar::epochMillisecondsOfChinaDateTime(m));
        return list;
    }();
    return millis;
}

namespace {

// The yardstick: the solar -> lunar conversion at random noon dates with
// every year's table built, as bench/calendar/lunar_bench.cpp measures it.
void RandomDateSolarToLunar(benchmark::State& state)
{
    std::vector<calendar::SolarDate> days;
    for (const auto& m : randomMoments())
        days.push_back(calendar::SolarDate::fromYmdHms(m.year, m.month, m.day, 12, 0, 0));
    for (const auto& d : days)
        benchmark::DoNotOptimize(calendar::LunarDate::fromSolar(d));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar::LunarDate::fromSolar(days[i]));
        i = (i + 1) % days.size();
    }
}
// ChartBenchMain.cpp finds its divisor by this exact name; if the function is renamed or filtered
// out, the reference stays 0 and no ratios are printed.
BENCHMARK(RandomDateSolarToLunar);

} // namespace

} // namespace ovantu::bench

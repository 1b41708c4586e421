// Solar -> lunar conversion with the year's table cached, across random years,
// and the build of one lunar-year table.

#include "calendar/LunarDate.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace ovantu::calendar;

namespace {

std::vector<SolarDate> daysOfYear(int year) {
    std::vector<SolarDate> days;
    for (SolarDate d = SolarDate::fromYmdHms(year, 1, 1, 9, 30, 0); d.year() == year; d = d.nextDay(1)) {
        days.push_back(d);
    }
    return days;
}

void SolarToLunarOneYear(benchmark::State& state) {
    const auto days = daysOfYear(2024);
    LunarYearTable::of(2024);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LunarDate::fromSolar(days[i]));
        i = (i + 1) % days.size();
    }
}
BENCHMARK(SolarToLunarOneYear);

void SolarToLunarRandomYears(benchmark::State& state) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> year(1900, 2099), month(1, 12), day(1, 28);
    std::vector<SolarDate> days;
    for (int i = 0; i < 4096; ++i) {
        days.push_back(SolarDate::fromYmdHms(year(random), month(random), day(random), 12, 0, 0));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LunarDate::fromSolar(days[i]));
        i = (i + 1) % days.size();
    }
}
BENCHMARK(SolarToLunarRandomYears);

void LunarYearTableBuild(benchmark::State& state) {
    int year = 1900;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LunarYearTable::compute(year));
        year = year == 2099 ? 1900 : year + 1;
    }
}
BENCHMARK(LunarYearTableBuild);

} // namespace

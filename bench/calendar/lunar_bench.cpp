// Solar -> lunar conversion with the year's table cached, across random years
// (before and after every year's table exists), and the build of one table.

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

// 4096 noon dates of random years 1900 to 2099, the same ones every run.
std::vector<SolarDate> randomDays() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> year(1900, 2099), month(1, 12), day(1, 28);
    std::vector<SolarDate> days;
    for (int i = 0; i < 4096; ++i) {
        days.push_back(SolarDate::fromYmdHms(year(random), month(random), day(random), 12, 0, 0));
    }
    return days;
}

void convertInTurn(benchmark::State& state, const std::vector<SolarDate>& days) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LunarDate::fromSolar(days[i]));
        i = (i + 1) % days.size();
    }
}

void SolarToLunarOneYear(benchmark::State& state) {
    LunarYearTable::of(2024);
    convertInTurn(state, daysOfYear(2024));
}
BENCHMARK(SolarToLunarOneYear);

void SolarToLunarRandomYears(benchmark::State& state) {
    convertInTurn(state, randomDays());
}
BENCHMARK(SolarToLunarRandomYears);

// The same random dates after every year of 1900 to 2099 has been converted
// once: with every table kept, this stays within a few times the cached-year
// figure of SolarToLunarOneYear.
void SolarToLunarRandomYearsAfterEveryYear(benchmark::State& state) {
    for (int y = 1899; y <= 2100; ++y) {
        LunarYearTable::of(y);
    }
    convertInTurn(state, randomDays());
}
BENCHMARK(SolarToLunarRandomYearsAfterEveryYear);

void LunarYearTableBuild(benchmark::State& state) {
    int year = 1900;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LunarYearTable::compute(year));
        year = year == 2099 ? 1900 : year + 1;
    }
}
BENCHMARK(LunarYearTableBuild);

} // namespace

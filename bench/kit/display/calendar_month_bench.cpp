// Building a month of the calendar page: 42 cells with their lunar days, solar
// terms and holiday marks, and the card of one day.
#include "ChartBench.h"
#include "kit/display/models/CalendarMonth.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildCalendarMonth(benchmark::State& state)
{
    int month = 0;
    for (auto _ : state) {
        // Walk the months of 2020-2024 so the lunar-year tables of those years are in use.
        const int m = month++ % 60;
        benchmark::DoNotOptimize(ovantu::kitdisplay::buildCalendarMonth(2020 + m / 12, m % 12 + 1));
    }
}
BENCHMARK(BM_BuildCalendarMonth)->Unit(benchmark::kMicrosecond);

// Months of random years 1900 to 2099, after one round over all of them.
void BM_BuildCalendarMonthRandomMonth(benchmark::State& state)
{
    const auto& moments = ovantu::bench::randomMoments();
    for (const auto& m : moments)
        benchmark::DoNotOptimize(ovantu::kitdisplay::buildCalendarMonth(m.year, m.month));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ovantu::kitdisplay::buildCalendarMonth(moments[i].year, moments[i].month));
        i = (i + 1) % moments.size();
    }
}
BENCHMARK(BM_BuildCalendarMonthRandomMonth)->Unit(benchmark::kMicrosecond);

void BM_LoadCalendarDay(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ovantu::kitdisplay::loadCalendarDay(2024, 2, 24, 0, 30, 0, false));
}
BENCHMARK(BM_LoadCalendarDay)->Unit(benchmark::kMicrosecond);

} // namespace

#include "ChartBench.h"
#include "calendar/FourPillars.h"
#include "calendar/PillarInfo.h"

#include <benchmark/benchmark.h>

using namespace ovantu::calendar;

namespace {

// Moments spread over one year, as a chart page casting for days of the same
// year sees them (the lunar-year table is shared through its cache).
SolarDate momentOf(int i) {
    return SolarDate::fromYmdHms(2024, 1 + i % 12, 1 + (i * 7) % 28, (i * 5) % 24, (i * 13) % 60, (i * 17) % 60);
}

} // namespace

static void BM_FourPillarsOfAMoment(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const FourPillars p(LunarDate::fromSolar(momentOf(i++)), ZiHourMode::NextDayAt23);
        benchmark::DoNotOptimize(p.yearGanZhi());
        benchmark::DoNotOptimize(p.monthGanZhi());
        benchmark::DoNotOptimize(p.dayGanZhi());
        benchmark::DoNotOptimize(p.hourGanZhi());
    }
}
BENCHMARK(BM_FourPillarsOfAMoment);

static void BM_BuildPillarInfoList(benchmark::State& state) {
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildPillarInfoList(momentOf(i++), ZiHourMode::CalendarDate));
}
BENCHMARK(BM_BuildPillarInfoList);

// At random moments of 1900 to 2099, after one round over all of them.
static void BM_BuildPillarInfoListRandomMoment(benchmark::State& state) {
    std::vector<SolarDate> moments;
    for (const auto& m : ovantu::bench::randomMoments())
        moments.push_back(SolarDate::fromDateTime(m));
    for (const auto& m : moments)
        benchmark::DoNotOptimize(buildPillarInfoList(m, ZiHourMode::CalendarDate));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildPillarInfoList(moments[i], ZiHourMode::CalendarDate));
        i = (i + 1) % moments.size();
    }
}
BENCHMARK(BM_BuildPillarInfoListRandomMoment);

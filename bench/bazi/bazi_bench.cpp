// The BaZi engine: a whole chart (all 18 result fields) and the natal pillars
// with their hidden stems and ten gods. The lunar-year tables of the birth year
// and of the current year are in the calendar's cache after the first round.

#include "ChartBench.h"
#include "base/DebugLog.h"
#include "bazi/BaZiChart.h"
#include "bazi/BaZiShenSha.h"
#include "bazi/FlowLists.h"
#include "bazi/TenGods.h"
#include "calendar/FourPillars.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ovantu::bazi;
namespace cal = ovantu::calendar;

const cal::DateTime birth{1984, 2, 4, 23, 30, 0, 0};

void BM_ComputeBaZiChart(benchmark::State& state) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    for (auto _ : state) {
        auto chart = computeBaZiChart(birth, 1, cal::ZiHourMode::CalendarDate, 2024);
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_ComputeBaZiChart)->Unit(benchmark::kMicrosecond);

// A whole chart at a random birth moment of 1900 to 2099, after one round over
// all of them (the year tables and what the engine keeps are then built).
void BM_ComputeBaZiChartRandomMoment(benchmark::State& state) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const auto& moments = ovantu::bench::randomMoments();
    for (std::size_t i = 0; i < moments.size(); ++i)
        benchmark::DoNotOptimize(computeBaZiChart(moments[i], 1 + int(i % 2), cal::ZiHourMode::CalendarDate, 2024));
    std::size_t i = 0;
    for (auto _ : state) {
        auto chart = computeBaZiChart(moments[i], 1 + int(i % 2), cal::ZiHourMode::CalendarDate, 2024);
        benchmark::DoNotOptimize(chart);
        i = (i + 1) % moments.size();
    }
}
BENCHMARK(BM_ComputeBaZiChartRandomMoment)->Unit(benchmark::kMicrosecond);

void BM_NatalPillarsWithHiddenStemsAndTenGods(benchmark::State& state) {
    const auto solar = cal::SolarDate::fromDateTime(birth);
    for (auto _ : state) {
        const auto lunar = cal::LunarDate::fromSolar(solar);
        const cal::FourPillars pillars(lunar, cal::ZiHourMode::CalendarDate);
        const std::string day = pillars.dayStem();
        const std::string natal[4] = {pillars.yearGanZhi(), pillars.monthGanZhi(), pillars.dayGanZhi(),
                                      pillars.hourGanZhi()};
        const std::string branches[4] = {pillars.yearBranch(), pillars.monthBranch(), pillars.dayBranch(),
                                         pillars.hourBranch()};
        for (int c = 0; c < 4; ++c) {
            auto cells = buildCangGanCells(day, branches[c]);
            auto god = cal::tenGodOf(day, natal[c].substr(0, 3));
            benchmark::DoNotOptimize(cells);
            benchmark::DoNotOptimize(god);
        }
    }
}
BENCHMARK(BM_NatalPillarsWithHiddenStemsAndTenGods)->Unit(benchmark::kMicrosecond);

void BM_FlowLists(benchmark::State& state) {
    for (auto _ : state) {
        auto months = buildLiuYueList(2024, "戊");
        auto days = buildLiuRiList(months[0].y, months[0].m, months[0].d, "戊");
        auto hours = buildLiuShiList(days[0].y, days[0].m, days[0].d, "戊");
        benchmark::DoNotOptimize(hours);
    }
}
BENCHMARK(BM_FlowLists)->Unit(benchmark::kMicrosecond);

void BM_PillarShenSha(benchmark::State& state) {
    const std::vector<std::string> pillars{"甲子", "丙寅", "甲午", "庚午", "乙丑", "甲辰", "　　", "　　", "　　"};
    const std::vector<std::string> voids{"戌亥", "戌亥", "辰巳", "戌亥", "戌亥", "寅卯", "　　", "　　", "　　"};
    const std::vector<std::string> naYins{"海中金", "炉中火", "沙中金", "路旁土", "海中金", "覆灯火", "　　", "　　", "　　"};
    for (auto _ : state) {
        auto cells = buildPillarShenSha(2, pillars, voids, naYins);
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_PillarShenSha)->Unit(benchmark::kMicrosecond);

} // namespace

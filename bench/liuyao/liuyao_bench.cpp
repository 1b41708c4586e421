#include "ChartBench.h"
#include "liuyao/ChartAssembly.h"

#include <benchmark/benchmark.h>

#include <vector>

// A whole chart: main and changed hexagram with every column (天风姤 with two
// moving lines, so both lookups and the changed relatives are worked).
static void BM_AssembleLiuYaoChart(benchmark::State& state)
{
    const std::vector<int> lines{1, 1, 1, 1, 1, 0};
    const std::vector<int> moving{0, 1, 0, 0, 1, 0};
    for (auto _ : state) {
        auto chart = ovantu::liuyao::assembleLiuYaoChart(lines, moving, "甲");
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_AssembleLiuYaoChart);

// The same chart from a cast moment, the day stem worked out by the calendar.
static void BM_AssembleLiuYaoChartFromMoment(benchmark::State& state)
{
    const std::vector<int> lines{1, 1, 1, 1, 1, 0};
    const std::vector<int> moving{0, 1, 0, 0, 1, 0};
    const ovantu::calendar::DateTime moment{2024, 6, 1, 9, 30, 0, 0};
    for (auto _ : state) {
        auto chart = ovantu::liuyao::assembleLiuYaoChart(moment, lines, moving, false);
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_AssembleLiuYaoChartFromMoment);

// From random moments of 1900 to 2099, after one round over all of them.
static void BM_AssembleLiuYaoChartRandomMoment(benchmark::State& state)
{
    const std::vector<int> lines{1, 1, 1, 1, 1, 0};
    const std::vector<int> moving{0, 1, 0, 0, 1, 0};
    const auto& moments = ovantu::bench::randomMoments();
    for (const auto& moment : moments)
        benchmark::DoNotOptimize(ovantu::liuyao::assembleLiuYaoChart(moment, lines, moving, false));
    std::size_t i = 0;
    for (auto _ : state) {
        auto chart = ovantu::liuyao::assembleLiuYaoChart(moments[i], lines, moving, false);
        benchmark::DoNotOptimize(chart);
        i = (i + 1) % moments.size();
    }
}
BENCHMARK(BM_AssembleLiuYaoChartRandomMoment);

static void BM_NajiaEntry(benchmark::State& state)
{
    const std::vector<int> lines{0, 1, 0, 0, 0, 1};
    for (auto _ : state) {
        auto entry = ovantu::liuyao::najiaEntry(lines);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_NajiaEntry);

#include "kit/models/PickerModels.h"
#include "kit/models/RegionPicker.h"

#include <benchmark/benchmark.h>

using namespace ovantu::kit;

namespace {

const PickerDateRange kRange = pickerDateRange(SolarDate::fromYmdHms(2024, 5, 1, 9, 30, 0));

// Opening the sheet in 农历: three lunar dates and the month list.
void BM_OpenLunarPicker(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DateTimePickerState(kRange, 1));
}
BENCHMARK(BM_OpenLunarPicker);

// A year wheel swept across the whole range, as a fast flick does.
void BM_SweepLunarYearWheel(benchmark::State& state)
{
    DateTimePickerState s(kRange, 1);
    int i = 0;
    for (auto _ : state) {
        s.selectYear(i);
        i = (i + 1) % 201;
        benchmark::DoNotOptimize(s.columns().monthTexts.data());
    }
}
BENCHMARK(BM_SweepLunarYearWheel);

void BM_RegionProvinceTurn(benchmark::State& state)
{
    RegionPickerState s;
    s.initState(defaultRegionSelection());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.onProvinceChanged(i));
        i = (i + 1) % 34;
    }
}
BENCHMARK(BM_RegionProvinceTurn);

} // namespace

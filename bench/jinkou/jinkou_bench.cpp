#include "jinkou/JinKouCasting.h"

#include "ChartBench.h"
#include "base/DebugLog.h"
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"

#include <benchmark/benchmark.h>

using namespace ovantu::jinkou;

namespace {

// Pillar info lists of moments a few days and hours apart, built once.
std::vector<std::vector<std::string>> momentLists()
{
    std::vector<std::vector<std::string>> lists;
    const std::int64_t start = ovantu::calendar::epochMillisecondsOfChinaDateTime({2024, 1, 1, 0, 30, 0, 0});
    for (int i = 0; i < 64; ++i) {
        const std::int64_t ms = start + static_cast<std::int64_t>(i) * (5LL * 86400 + 7 * 3600) * 1000;
        lists.push_back(ovantu::calendar::buildPillarInfoList(
            ovantu::calendar::SolarDate::fromDateTime(ovantu::calendar::chinaDateTimeFromEpochMilliseconds(ms)),
            ovantu::calendar::ZiHourMode::CalendarDate));
    }
    return lists;
}

// A whole chart from a moment's pillar list: plate, twelve positions, the stars
// and moving lines of the position shown.
void BM_CastJinKouChart(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const auto lists = momentLists();
    JinKouCastInput input;
    input.type = kCastAtMoment;
    input.flag = 0;
    input.canShu.guazhu1 = {1, 6, 6};
    std::size_t i = 0;
    for (auto _ : state) {
        input.momentPillars = lists[i % lists.size()];
        input.canShu.monthWillIdx = static_cast<int>(i % 12);
        input.dfIndex = static_cast<int>(i % 12);
        const JinKouChart chart = castJinKou(input);
        benchmark::DoNotOptimize(chart);
        ++i;
    }
}
BENCHMARK(BM_CastJinKouChart);

// A chart at a moment, the calendar's pillar info list included.
void BM_CastJinKouChartAtMoment(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const std::int64_t start = ovantu::calendar::epochMillisecondsOfChinaDateTime({2024, 1, 1, 0, 30, 0, 0});
    JinKouCastInput input;
    input.type = kCastAtMoment;
    std::int64_t i = 0;
    for (auto _ : state) {
        const JinKouChart chart =
            castJinKouAt(start + i * 3'700'000, ovantu::calendar::ZiHourMode::CalendarDate, input);
        benchmark::DoNotOptimize(chart);
        ++i;
    }
}
BENCHMARK(BM_CastJinKouChartAtMoment);

// The same at random moments of 1900 to 2099, after one round over all of them.
void BM_CastJinKouChartRandomMoment(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const auto& millis = ovantu::bench::randomMomentMillis();
    JinKouCastInput input;
    input.type = kCastAtMoment;
    for (const std::int64_t ms : millis)
        benchmark::DoNotOptimize(castJinKouAt(ms, ovantu::calendar::ZiHourMode::CalendarDate, input));
    std::size_t i = 0;
    for (auto _ : state) {
        const JinKouChart chart = castJinKouAt(millis[i], ovantu::calendar::ZiHourMode::CalendarDate, input);
        benchmark::DoNotOptimize(chart);
        i = (i + 1) % millis.size();
    }
}
BENCHMARK(BM_CastJinKouChartRandomMoment);

// The spirit stars and moving lines of one position (a palace tap).
void BM_ComputeShenSha(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const auto lists = momentLists();
    JinKouCastInput input;
    input.momentPillars = lists[0];
    const JinKouChart chart = castJinKou(input);
    std::size_t i = 0;
    for (auto _ : state) {
        const JinKouShenSha stars = computeShenSha(chart.baziList, 1, chart.defaultJkjList[i % 12]);
        benchmark::DoNotOptimize(stars);
        ++i;
    }
}
BENCHMARK(BM_ComputeShenSha);

} // namespace

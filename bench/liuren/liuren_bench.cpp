/*
 * Times the Liu Ren code at several depths: table lookups, one plate, a plate with its lesson
 * type, and whole casts. The plate benchmarks and the pillar-list cast take their pillars from
 * pillarsOf, while the moment casts leave them to the calendar. Results go to DoNotOptimize so
 * that the compiler cannot drop the work.
 */
#include "liuren/LessonTypes.h"
#include "liuren/LiuRenCasting.h"
#include "liuren/LiuRenPlate.h"
#include "liuren/LiuRenTexts.h"
#include "liuren/SanChuanTable.h"
#include "calendar/ShenShaTables.h"

#include "ChartBench.h"
#include "base/DebugLog.h"

#include <benchmark/benchmark.h>

using namespace ovantu::liuren;

namespace {

// Both arguments wrap, so any non-negative count will do: pillarsOf(13, 91) takes stem 3, branch 1
// and hour branch 7. The other 31 entries stay empty strings. A negative argument would index
// before the tables.
std::vector<std::string> pillarsOf(int cycle, int hour)
{
    std::vector<std::string> list(34);
    list[4] = stems[cycle % 10];
    list[5] = branches[cycle % 12];
    list[7] = branches[hour % 12];
    return list;
}

// One plate per call, walking through the sixty days, twelve hours and generals.
void BM_ComputeLiuRenPlate(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    std::vector<std::vector<std::string>> lists;
    // 7 shares no factor with 12, so twelve days in a row meet all twelve hours; day 5 gets 35 %
    // 12 = 11.
    for (int i = 0; i < 60; ++i)
        lists.push_back(pillarsOf(i, i * 7));
    int i = 0;
    for (auto _ : state) {
        // 60 is a multiple of 12 and of 2, so every field repeats in step with the list: i = 13
        // and i = 73 give the same input. The loop covers 60 inputs, not every combination.
        const LiuRenPlate plate = computeLiuRenPlate({i % 12, 3, 1, 1 + i % 2}, lists[i % 60]);
        benchmark::DoNotOptimize(plate);
        ++i;
    }
}
BENCHMARK(BM_ComputeLiuRenPlate);

// A plate with its lesson-type lookup, as one cast does it.
void BM_PlateWithLessonType(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const auto list = pillarsOf(0, 2);
    for (auto _ : state) {
        const LiuRenPlate plate = computeLiuRenPlate({11, 3, 1, 1}, list);
        benchmark::DoNotOptimize(lessonTypeOf(lessonKey(plate)));
    }
}
BENCHMARK(BM_PlateWithLessonType);

void BM_LookupSanChuan(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        // Stem and branch advance together, which yields just the sixty pairs of the cycle; i = 13
        // joins stem 3 to branch 1. Building the string is part of the measured time.
        const std::string pillar = std::string(stems[i % 10]) + std::string(branches[i % 12]);
        benchmark::DoNotOptimize(lookupSanChuan(pillar, i % 12, 1));
        ++i;
    }
}
BENCHMARK(BM_LookupSanChuan);

void BM_LessonTypeOf(benchmark::State& state)
{
    const auto entries = lessonTypeEntries();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lessonTypeOf(entries[i % entries.size()].key));
        ++i;
    }
}
BENCHMARK(BM_LessonTypeOf);

// The 24 named stars of the spirit-star panel.
void BM_NamedSpiritStars(benchmark::State& state)
{
    using T = ovantu::calendar::LiuRenShenShaTables;
    // One iteration makes 24 lookups, 23 by name and one by pillar, so the figure is for the whole
    // panel.
    for (auto _ : state) {
        for (const char* name : {"驿马", "桃花", "破碎"})
            benchmark::DoNotOptimize(T::byDayBranch().target(name, 3));
        for (const char* name : {"日禄", "日德", "文昌", "游都", "贵人"})
            benchmark::DoNotOptimize(T::byDayStem().target(name, 4));
        for (const char* name : {"天马", "生气", "死气", "死神", "血支", "医星"})
            benchmark::DoNotOptimize(T::byMonthBranch().target(name, 5));
        for (const char* name : {"天喜", "孤辰", "寡宿", "火鬼", "丧车", "哭神"})
            benchmark::DoNotOptimize(T::byMonthBranchExtra().target(name, 5));
        for (const char* name : {"丧门", "吊客", "病符"})
            benchmark::DoNotOptimize(T::byYearBranch().target(name, 6));
        benchmark::DoNotOptimize(T::xunDingOf("甲寅"));
    }
}
BENCHMARK(BM_NamedSpiritStars);

} // namespace

namespace {

// A whole cast from a ready pillar list (type 1), with its chart fields.
void BM_CastFromPillarList(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    LiuRenCastInput input;
    input.momentPillars = pillarsOf(0, 2);
    input.monthWillIdx = 11;
    input.querent1 = {1, 1};
    for (auto _ : state) {
        const LiuRenCast cast = castLiuRenChart(input);
        benchmark::DoNotOptimize(chartFieldsOf(cast.plate, true));
    }
}
BENCHMARK(BM_CastFromPillarList);

// A cast of a moment, the calendar's pillar info list included.
void BM_CastAtMoment(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    std::int64_t ms = 1720615980000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(castLiuRenChartAt(ms, ovantu::calendar::ZiHourMode::NextDayAt23, {}));
        // The moment only moves forward within a call, and twelve iterations cover a day.
        ms += 7200000; // two hours on
    }
}
BENCHMARK(BM_CastAtMoment);

} // namespace

namespace {

// A cast at random moments of 1900 to 2099, after one round over all of them.
void BM_CastAtRandomMoment(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const auto& millis = ovantu::bench::randomMomentMillis();
    // This round is outside the timed loop, so any table built on the first use of a year stays
    // out of the figure. It runs again whenever the library calls the function anew to settle the
    // iteration count.
    for (const std::int64_t ms : millis)
        benchmark::DoNotOptimize(castLiuRenChartAt(ms, ovantu::calendar::ZiHourMode::NextDayAt23, {}));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(castLiuRenChartAt(millis[i], ovantu::calendar::ZiHourMode::NextDayAt23, {}));
        i = (i + 1) % millis.size();
    }
}
BENCHMARK(BM_CastAtRandomMoment);

} // namespace

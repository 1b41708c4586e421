// A whole chart of each plate through the casting entry: ju, palaces,
// annotations, strike marks and the record. The pillar list is fixed, so the
// figures are the engine's own cost.

#include <benchmark/benchmark.h>

#include "ChartBench.h"
#include "base/DebugLog.h"
#include "qimen/QiMenCalendar.h"
#include "qimen/QiMenCast.h"

namespace {

using namespace ovantu::qimen;

// Answers with constants whatever moment it is asked about, so no calendar work enters the figure.
// It suits the single moment of castLoop: a walk over other dates would still get these same
// pillars.
class FixedCalendar : public QiMenCalendarSource {
public:
    PillarList pillarInfoList(const CivilDateTime&) const override {
        // Entries 0 to 7 are four stem and branch pairs, and p[19] repeats the first pair joined,
        // so those are changed together. Entries not set below stay empty strings, yet the list
        // keeps its 34 places.
        PillarList p(34, "");
        const char* fixed[] = {"甲", "辰", "丙", "寅", "戊", "子", "壬", "子"};
        for (int i = 0; i < 8; ++i)
            p[static_cast<std::size_t>(i)] = fixed[i];
        p[19] = "甲辰";
        p[20] = "立春";
        p[21] = "2024-02-04 16:26:53";
        p[22] = "雨水";
        p[24] = "1";
        p[25] = "1";
        return p;
    }
    // Only the date follows the year; the day pillar stays the same for every year. Kind 23 gives
    // the December moment and any other kind the June one: year 2023 with kind 23 yields 甲寅 at
    // 2023-12-22 11:27:09. The result is never empty.
    std::optional<SolsticeMoment> solsticeDayPillar(int year, int kind) const override {
        if (kind == 23)
            return SolsticeMoment{"甲寅", CivilDateTime{year, 12, 22, 11, 27, 9, 0}};
        return SolsticeMoment{"庚戌", CivilDateTime{year, 6, 21, 22, 57, 37, 0}};
    }
};

// The calendar passed in decides whether calendar work is part of the figure. The moment and page
// are shared by all iterations, while the options are rebuilt inside the timed loop, so each cast
// starts from the defaults plus the date and juType.
void castLoop(benchmark::State& state, const QiMenCalendarSource& calendar, int dingJu, bool isFp, int juType) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);  // as the application runs
    const CivilDateTime moment{2024, 2, 10, 23, 30, 0, 0};
    QiMenPageChoice page;
    page.dingJu = dingJu;
    page.isFp = isFp;
    page.guazhu1 = {1, 1, 1};
    for (auto _ : state) {
        QiMenOptions options;
        options.dateStr = moment;
        options.juType = juType;
        auto result = castQiMenChart(moment, options, page, calendar);
        benchmark::DoNotOptimize(result);
    }
}

void castOnce(benchmark::State& state, int dingJu, bool isFp, int juType) {
    // The temporary calendar lives until castLoop returns, so the reference stays valid for the
    // whole run.
    castLoop(state, FixedCalendar(), dingJu, isFp, juType);
}

void BM_RotatingChart(benchmark::State& state) { castOnce(state, 2, false, 2); }
void BM_RotatingChartZhiRun(benchmark::State& state) { castOnce(state, 1, false, 1); }
// Differs from BM_RotatingChart in isFp alone, so the two figures side by side show what that flag
// costs.
void BM_FlyingChart(benchmark::State& state) { castOnce(state, 2, true, 2); }
void BM_JianZongChart(benchmark::State& state) { castOnce(state, 4, false, 4); }

} // namespace

BENCHMARK(BM_RotatingChart);
BENCHMARK(BM_RotatingChartZhiRun);
BENCHMARK(BM_FlyingChart);
BENCHMARK(BM_JianZongChart);

namespace {

// The same through the calendar core: the pillar info list and, for 置闰, the
// solstices are computed for every cast.
void castWithCalendar(benchmark::State& state, int dingJu, bool isFp, int juType) {
    castLoop(state, ovantu::qimen::CoreCalendarSource(false), dingJu, isFp, juType);
}

// These four repeat the arguments of the fixed-calendar set, so each pair of figures differs only
// in the calendar source; change both sets together to keep them comparable.
void BM_CalendarRotatingChart(benchmark::State& state) { castWithCalendar(state, 2, false, 2); }
void BM_CalendarRotatingChartZhiRun(benchmark::State& state) { castWithCalendar(state, 1, false, 1); }
void BM_CalendarFlyingChart(benchmark::State& state) { castWithCalendar(state, 2, true, 2); }
void BM_CalendarJianZongChart(benchmark::State& state) { castWithCalendar(state, 4, false, 4); }

} // namespace

BENCHMARK(BM_CalendarRotatingChart);
BENCHMARK(BM_CalendarRotatingChartZhiRun);
BENCHMARK(BM_CalendarFlyingChart);
BENCHMARK(BM_CalendarJianZongChart);

namespace {

// Every method through the calendar core at random moments of 1900 to 2099,
// after one round over all of them.
void castAtRandomMoments(benchmark::State& state, int dingJu, bool isFp, int juType, int selectJu = 0) {
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    const ovantu::qimen::CoreCalendarSource calendar(false);
    std::vector<CivilDateTime> moments;
    // The moments are converted to the engine's own type ahead of the loop, so this copying is not
    // timed.
    for (const auto& m : ovantu::bench::randomMoments())
        moments.push_back(CivilDateTime{m.year, m.month, m.day, m.hour, m.minute, m.second, 0});
    QiMenPageChoice page;
    page.dingJu = dingJu;
    page.isFp = isFp;
    page.guazhu1 = {1, 1, 1};
    // Serves both the untimed round and the timed loop, so the two run with the same settings. It
    // holds page and calendar by reference, and both outlive it.
    const auto cast = [&](const CivilDateTime& moment) {
        QiMenOptions options;
        options.dateStr = moment;
        options.juType = juType;
        options.selectJu = selectJu;
        return castQiMenChart(moment, options, page, calendar);
    };
    for (const auto& moment : moments)
        benchmark::DoNotOptimize(cast(moment));
    std::size_t i = 0;
    for (auto _ : state) {
        auto result = cast(moments[i]);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % moments.size();
    }
}

void BM_RandomMomentMaoShan(benchmark::State& state) { castAtRandomMoments(state, 2, false, 0); }
void BM_RandomMomentZhiRun(benchmark::State& state) { castAtRandomMoments(state, 1, false, 1); }
void BM_RandomMomentChaiBu(benchmark::State& state) { castAtRandomMoments(state, 2, false, 2); }
// The one caller that passes selectJu: juType 3 goes with -4 here, while the other five leave it
// at 0.
void BM_RandomMomentChosenJu(benchmark::State& state) { castAtRandomMoments(state, 2, false, 3, -4); }
void BM_RandomMomentFlying(benchmark::State& state) { castAtRandomMoments(state, 2, true, 2); }
void BM_RandomMomentJianZong(benchmark::State& state) { castAtRandomMoments(state, 4, false, 4); }

} // namespace

BENCHMARK(BM_RandomMomentMaoShan);
BENCHMARK(BM_RandomMomentZhiRun);
BENCHMARK(BM_RandomMomentChaiBu);
BENCHMARK(BM_RandomMomentChosenJu);
BENCHMARK(BM_RandomMomentFlying);
BENCHMARK(BM_RandomMomentJianZong);

#include "ChartBench.h"
#include "base/DebugLog.h"
#include "meihua/Casting.h"
#include "meihua/ChartRecord.h"

#include <benchmark/benchmark.h>

using namespace ovantu::meihua;

namespace {

// The log is silenced as start-up silences it, so the figures are the cast's own.
struct SilentLog {
    SilentLog() { ovantu::setDebugLog(ovantu::silentDebugPrint); }
} silentLog;

CastArguments arguments(int type)
{
    CastArguments a;
    a.type = type;
    a.moment = {2024, 6, 1, 9, 30, 0, 0};
    a.sg = 6;
    a.xg = 4;
    a.b = 1;
    a.n1 = 6;
    a.n2 = 4;
    a.sc = 5;
    return a;
}

} // namespace

// A whole cast from given numbers: seven hexagrams, ce/gui, record, casting
// text and the Liu Yao chart of the main hexagram.
static void BM_CastMeihuaNumbers(benchmark::State& state)
{
    const auto args = arguments(5);
    MeihuaChart chart;
    for (auto _ : state) {
        castMeihua(chart, args, {true, false});
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_CastMeihuaNumbers);

// The same by time: the numbers come from the calendar first.
static void BM_CastMeihuaTime(benchmark::State& state)
{
    const auto args = arguments(1);
    MeihuaChart chart;
    for (auto _ : state) {
        castMeihua(chart, args, {false, false});
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_CastMeihuaTime);

// By time at random moments of 1900 to 2099, after one round over all of them.
static void BM_CastMeihuaTimeRandomMoment(benchmark::State& state)
{
    auto args = arguments(1);
    MeihuaChart chart;
    const auto& moments = ovantu::bench::randomMoments();
    for (const auto& moment : moments) {
        args.moment = moment;
        castMeihua(chart, args, {false, false});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        args.moment = moments[i];
        castMeihua(chart, args, {false, false});
        benchmark::DoNotOptimize(chart);
        i = (i + 1) % moments.size();
    }
}
BENCHMARK(BM_CastMeihuaTimeRandomMoment);

static void BM_CaseTitle(benchmark::State& state)
{
    MeihuaChartInput r;
    r.type = 3;
    r.sg = "1";
    r.xg = "8";
    r.dy = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(r.caseTitle());
}
BENCHMARK(BM_CaseTitle);

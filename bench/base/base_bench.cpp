#include "base/DebugLog.h"

#include <benchmark/benchmark.h>

// Cost of a log line once start-up has silenced the log: every engine logs
// its intermediate lists, so this must stay negligible.
static void BM_SilencedDebugLog(benchmark::State& state)
{
    ovantu::setDebugLog(ovantu::silentDebugPrint);
    for (auto _ : state)
        ovantu::debugLog("=====");
}
BENCHMARK(BM_SilencedDebugLog);

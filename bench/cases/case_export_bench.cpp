// The text of a Qi Men case export: 10,000 stored cases of mixed methods
// (茅山, 置闰, 拆补, chosen ju, 建宗; rotating and flying plates; with and
// without 年命) over several years, each recast through the calendar core and
// the ju fixing as the export does. The aim is under a second.

#include <benchmark/benchmark.h>

#include "base/DebugLog.h"
#include "calendar/DateTime.h"
#include "cases/CaseTexts.h"
#include "qimen/QiMenChartInput.h"

#include <vector>

namespace {

using namespace ovantu;

std::vector<CaseRecord> mixedQiMenCases(int count)
{
    std::vector<CaseRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    const std::int64_t start = calendar::epochMillisecondsOfChinaDateTime({2015, 1, 1, 0, 0, 0, 0});
    const int juTypes[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < count; ++i) {
        qimen::QiMenChartInput chart;
        chart.juType = juTypes[i % 5];
        chart.selectJu = chart.juType == 2 || chart.juType == 3 ? (i % 2 ? 1 : -1) * (1 + i % 9) : 0;
        chart.panType = 1 + (i / 5) % 2;
        chart.attachType = (i / 10) % 2;
        // Cases spread over ten years, about every nine hours.
        chart.time = start + static_cast<std::int64_t>(i) * 9 * 3600 * 1000 + (i % 60) * 60 * 1000;
        chart.dateStr = calendar::formatDateTime(calendar::chinaDateTimeFromEpochMilliseconds(chart.time),
                                                 "yyyy-MM-dd HH:mm");
        if (i % 3 == 0)
            chart.guazhu1 = {1 + i % 2, 1 + i % 10, 1 + i % 12};
        CaseRecord record = CaseRecord::blank(i + 1);
        record.dataType = 4;
        record.wenShi = "问事" + std::to_string(i);
        record.duanYu = "断语";
        record.caseInfo = chart.toJson();
        records.push_back(std::move(record));
    }
    return records;
}

void BM_QiMenExportText(benchmark::State& state)
{
    setDebugLog(silentDebugPrint); // as the application runs
    const std::vector<CaseRecord> records = mixedQiMenCases(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    int skipped = 0;
    for (auto _ : state) {
        cases::CaseExportBuilder builder(*cases::exportKindOf(4), "用户", false);
        for (const CaseRecord& record : records)
            builder.append(record);
        bytes = builder.text().size();
        skipped = builder.skipped();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["skipped"] = skipped; // every case is readable: 0
}
BENCHMARK(BM_QiMenExportText)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

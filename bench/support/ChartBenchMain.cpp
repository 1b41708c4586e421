// Runs the benchmarks as benchmark_main does, then prints every figure beside
// the random-date conversion (RandomDateSolarToLunar) of the same run, with
// the ratio and whether it is within ovantu::bench::ratioBound.

#include "ChartBench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // Processor time per iteration in nanoseconds.
            const double ns = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            figures.emplace_back(run.benchmark_name(), ns);
        }
    }

    std::vector<std::pair<std::string, double>> figures;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double reference = 0;
    for (const auto& [name, ns] : reporter.figures) {
        if (name == "RandomDateSolarToLunar")
            reference = ns;
    }
    if (reference <= 0)
        return 0;
    std::printf("\nAgainst the random-date solar -> lunar conversion of this run (%.0f ns), bound %.0fx:\n",
                reference, ovantu::bench::ratioBound);
    for (const auto& [name, ns] : reporter.figures) {
        if (name == "RandomDateSolarToLunar")
            continue;
        const double ratio = ns / reference;
        std::printf("  %-48s %10.2f us %8.1fx  %s\n", name.c_str(), ns / 1000, ratio,
                    ratio <= ovantu::bench::ratioBound ? "ok" : "OVER");
    }
    return 0;
}

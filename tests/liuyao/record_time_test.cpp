/*
 * Guards the two places where a moment enters a Liu Yao chart. Reading a record must refuse a time
 * outside the chart years with LiuYaoError, while assembling a chart directly from a date must
 * throw the calendar's own error. The lines and flags are valid in both tests, so the moment is
 * the one cause of a refusal.
 */
#include "calendar/CalendarError.h"
#include "liuyao/ChartAssembly.h"
#include "liuyao/ChartRecord.h"

#include "ChartTimes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

using namespace ovantu::liuyao;
using Json = nlohmann::ordered_json;

namespace {

// The time is put in after parsing, so the rest of the record stays the same valid text for
// whichever moment is tried.
Json recordAt(std::int64_t time)
{
    Json record = Json::parse(R"({"id":0,"dry":[4,6,0,0,0],"shi":"","time":0,"type":1,"timet":2,)"
                              R"("yaoarr":[1,0,1,1,0,0],"dyaoarr":[0,1,0,0,0,0],"guazhu1":[1,5],"guazhu2":[]})");
    record["time"] = time;
    return record;
}

} // namespace

TEST(LiuYaoChartInput, TimeOutsideTheChartYearsIsRefused)
{
    chart_times::expectChartYearsOnly<LiuYaoError>(
        [](std::int64_t time) { return LiuYaoChartInput::fromJson(recordAt(time)).time; });
}

// No chart is assembled from a moment the calendar cannot place (it used to
// come back built from NaN).
TEST(LiuYaoAssembly, FarOrImpossibleMomentsThrowTheCalendarError)
{
    const std::array<int, 6> lines{1, 0, 1, 1, 0, 0};
    const std::array<int, 6> moving{0, 1, 0, 0, 0, 0};
    // Two years far out of reach, then month 0 and hour 24, which are impossible in a year that is
    // itself fine.
    const ovantu::calendar::DateTime moments[] = {{500000, 1, 1}, {-100000, 6, 1}, {2024, 0, 1}, {2024, 1, 1, 24}};
    for (const auto& moment : moments)
        EXPECT_THROW(assembleLiuYaoChart(moment, lines, moving, false), ovantu::calendar::CalendarError);
}

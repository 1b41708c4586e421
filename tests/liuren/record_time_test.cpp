#include "calendar/CalendarError.h"
#include "liuren/LiuRenCasting.h"
#include "liuren/LiuRenChartInput.h"

#include "ChartTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace ovantu::liuren;
using Json = nlohmann::ordered_json;

namespace {

Json recordAt(std::int64_t time)
{
    Json record = Json::parse(R"({"id":0,"sc":4,"yj":11,"dry":[1,2,0,0,6],"shi":"","time":0,"type":3,
        "guiren":1,"paiban":1,"shehai":2,"guazhu1":[1,1],"guazhu2":[],"guirenfun":3})");
    record["time"] = time;
    return record;
}

} // namespace

// A stored time outside 1900-01-01 … 2099-12-31 (China Standard Time) is refused
// by the reader, so no page ever casts it; both ends are kept.
TEST(LiuRenChartInput, TimeOutsideTheChartYearsIsRefused)
{
    chart_times::expectChartYearsOnly<LiuRenRecordError>(
        [](std::int64_t time) { return LiuRenChartInput::fromJson(recordAt(time)).time; });
}

// A far moment reaches the engine only as its documented calendar error.
TEST(LiuRenCasting, FarMomentsThrowTheCalendarError)
{
    for (const std::int64_t time : chart_times::farMoments)
        EXPECT_THROW(castLiuRenChartAt(time, ovantu::calendar::ZiHourMode::CalendarDate, {}),
                     ovantu::calendar::CalendarError);
}

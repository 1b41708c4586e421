/*
 * Checks how moments outside the supported years are refused at two entrances: reading a record
 * reports a record error, while casting directly reports a calendar error.
 */
#include "calendar/CalendarError.h"
#include "jinkou/JinKouCasting.h"
#include "jinkou/JinKouChartInput.h"

#include "ChartTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace ovantu::jinkou;
using Json = nlohmann::ordered_json;

namespace {

// Only the time varies; the other fields stay valid, so a refusal is due to the time.
Json recordAt(std::int64_t time)
{
    Json record = Json::parse(R"({"id":0,"df":7,"gr":1,"th":2,"sc":0,"yj":10,"dry":[0,0,2,2,4,4,6,6],"shi":"",)"
                              R"("time":0,"type":2,"guiren":1,"paiban":1,"shehai":1,"guazhu1":[1,6,6],)"
                              R"("guazhu2":[2,5],"guirenfun":1})");
    record["time"] = time;
    return record;
}

} // namespace

TEST(JinKouChartInput, TimeOutsideTheChartYearsIsRefused)
{
    chart_times::expectChartYearsOnly<JinKouRecordError>(
        [](std::int64_t time) { return JinKouChartInput::fromJson(recordAt(time)).time; });
}

// Casting here skips fromJson, so its range check cannot step in first.
TEST(JinKouCasting, FarMomentsThrowTheCalendarError)
{
    for (const std::int64_t time : chart_times::farMoments)
        EXPECT_THROW(castJinKouAt(time, ovantu::calendar::ZiHourMode::CalendarDate, {}),
                     ovantu::calendar::CalendarError);
}

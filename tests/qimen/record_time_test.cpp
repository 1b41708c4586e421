/*
 * Checks the limits on the two time fields of a stored record and on the moment given to a cast. A
 * record outside the limits is refused with QiMenRecordError, while a cast reports the problem in
 * its result and leaves the chart empty.
 */
#include "qimen/QiMenCalendar.h"
#include "qimen/QiMenCast.h"
#include "qimen/QiMenChartInput.h"

#include "ChartTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace ovantu::qimen;
using nlohmann::ordered_json;

namespace {

// Fills the two fields under test into an otherwise valid record. They are set separately and need
// not name the same moment: below, a dateStr of 1900 is accepted beside a time in 2024.
ordered_json record(std::int64_t time, const std::string& dateStr = "2024-01-01 00:00")
{
    ordered_json r = ordered_json::parse(R"({"id":0,"ext":{"emptyType":0,"attachType":0},"shi":"","time":0,
        "juType":1,"dateStr":"","guazhu1":[1,1,1],"guazhu2":[],"panType":2,"selectJu":-3,
        "horseType":0,"attachType":1})");
    r["time"] = time;
    r["dateStr"] = dateStr;
    return r;
}

} // namespace

TEST(QiMenChartInput, TimeOutsideTheChartYearsIsRefused)
{
    chart_times::expectChartYearsOnly<QiMenRecordError>(
        [](std::int64_t time) { return QiMenChartInput::fromJson(record(time)).time; });
}

TEST(QiMenChartInput, DateStrThatDoesNotParseIsRefused)
{
    // The first and last accepted minutes are 1900-01-01 00:00 and 2099-12-31 23:59, and the list
    // holds the minute on either side of them. "+024-01-01 00:00" has the right length, so only a
    // check for digits refuses it.
    const char* refused[] = {"", "2024-01-01", "2024-01-01 00:00:00", "2024-13-01 00:00", "2023-02-29 12:00",
                             "2024-01-01 24:00", "1899-12-31 23:59", "2100-01-01 00:00", "abcd-ef-gh ij:kl",
                             "+024-01-01 00:00"};
    for (const char* text : refused)
        EXPECT_THROW(QiMenChartInput::fromJson(record(1704038400000, text)), QiMenRecordError) << text;
    EXPECT_EQ(QiMenChartInput::fromJson(record(1704038400000, "1900-01-01 00:00")).dateStr, "1900-01-01 00:00");
    EXPECT_EQ(QiMenChartInput::fromJson(record(1704038400000, "2099-12-31 23:59")).dateStr, "2099-12-31 23:59");
}

// A far moment gives the empty chart with the out-of-range message, never an
// exception or a chart computed from it.
TEST(QiMenCast, FarMomentsGiveTheOutOfRangeMessage)
{
    const CoreCalendarSource calendar(false);
    const CivilDateTime moments[] = {{500000, 1, 1}, {-100000, 1, 1}};
    for (const auto& moment : moments) {
        QiMenOptions options;
        options.dateStr = moment;
        options.juType = 1;
        const QiMenCastResult r = castQiMenChart(moment, options, {}, calendar);
        EXPECT_EQ(r.message, kMessageOutOfRange) << moment.year;
        EXPECT_TRUE(r.chart.empty());
    }
}

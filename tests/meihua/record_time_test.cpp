/*
 * Checks that the record reader and the cast agree on what they accept. Records built by recordAt
 * go through fromJson, and one accepted record is carried on through castArgumentsOf into
 * castMeihua, while the last test calls the cast directly with bad moments. Both sides must fail
 * with MeihuaError, so an exception of another type fails a test too.
 */
#include "meihua/Casting.h"
#include "meihua/ChartRecord.h"
#include "meihua/MeihuaError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace ovantu::meihua;
using json = nlohmann::json;

namespace {

json recordAt(const std::string& time)
{
    json record = json::parse(
        R"({"dy":3,"id":0,"n1":0,"n2":0,"n3":0,"sc":0,"sg":"1","xg":"8","dyl":[0,0,0,1,0,0],"shi":"","time":"0","type":5})");
    record["time"] = time;
    return record;
}

} // namespace

TEST(MeihuaChartInput, TimeOutsideTheChartYearsIsRefused)
{
    // The accepted years are 1900 to 2099 in China time (UTC+8). 1900-01-01 00:00 there is
    // -2209017600000 ms, and 4102415999999 is the last millisecond of 2099. The two 64-bit
    // extremes parse as integers, so only the range check can refuse them.
    const std::string refused[] = {std::to_string(std::numeric_limits<std::int64_t>::min()),
                                   std::to_string(std::numeric_limits<std::int64_t>::max()),
                                   "-2209017601000" /* 1899-12-31 23:59:59 */, "4102416000000" /* 2100-01-01 */,
                                   "-62135625600000" /* 0001-01-01, once accepted */};
    for (const std::string& time : refused)
        EXPECT_THROW(MeihuaChartInput::fromJson(recordAt(time)), MeihuaError) << time;
    EXPECT_EQ(MeihuaChartInput::fromJson(recordAt("-2209017600000")).time, "-2209017600000");
    EXPECT_EQ(MeihuaChartInput::fromJson(recordAt("4102415999999")).time, "4102415999999");
}

// What the reader accepts can be cast: a chosen-lines record (mode 4) must
// carry its six flags whatever its moving line says.
TEST(MeihuaChartInput, ReaderAndCastAgreeOnChosenLines)
{
    json record = recordAt("1717205400000");
    record["type"] = 4;
    // A valid moving line is given on purpose: it must not make up for absent or short flags.
    record["dy"] = 5;
    record.erase("dyl");
    EXPECT_THROW(MeihuaChartInput::fromJson(record), MeihuaError);
    record["dyl"] = json::array({0, 1, 0});
    EXPECT_THROW(MeihuaChartInput::fromJson(record), MeihuaError);
    record["dyl"] = json::array({0, 1, 0, 0, 0, 0});
    const MeihuaChartInput accepted = MeihuaChartInput::fromJson(record);
    MeihuaChart chart;
    EXPECT_NO_THROW(castMeihua(chart, castArgumentsOf(accepted), {}));
}

// Far or impossible moments give the cast's own error in every mode, never the
// calendar's or the hexagram tables'.
TEST(MeihuaCasting, FarMomentsThrowItsOwnError)
{
    // The list holds the last second before the range, the first moment after it, a month 0 and a
    // 29 February in a common year. Modes that take their trigrams from the arguments must refuse
    // these as well.
    const ovantu::calendar::DateTime moments[] = {
        {500000, 1, 1}, {-100000, 1, 1}, {1899, 12, 31, 23, 59, 59}, {2100, 1, 1}, {2024, 0, 1}, {2023, 2, 29}};
    for (const auto& moment : moments) {
        for (const int type : {1, 2, 3, 4}) {
            CastArguments args;
            args.type = type;
            args.moment = moment;
            args.sg = 1;
            args.xg = 8;
            args.b = 2;
            args.dlVal = {0, 0, 0, 0, 1, 0};
            MeihuaChart chart;
            EXPECT_THROW(castMeihua(chart, args, {}), MeihuaError) << moment.year << " type " << type;
        }
    }
}

// The BaZi chart record.

#include "bazi/BaZiChartInput.h"
#include "bazi/BaZiError.h"

#include <gtest/gtest.h>

using namespace ovantu::bazi;
using Json = nlohmann::ordered_json;

TEST(BaZiChartInput, ReadsTheStoredExample) {
    // The time is in milliseconds since the Unix epoch, and the gender is stored as a text but
    // read as a number.
    const auto record = BaZiChartInput::fromJson(
        Json::parse(R"({"id":0,"xb":"1","shi":"","name":"","time":1720615980000})"));
    EXPECT_EQ(record.gender(), 1);
    // 2024-07-10 12:53:00 UTC is 20:53 in China Standard Time.
    EXPECT_EQ(record.moment(), (ovantu::calendar::DateTime{2024, 7, 10, 20, 53, 0, 0}));
}

TEST(BaZiChartInput, WriteAndReadBack) {
    const auto record = BaZiChartInput::forCast({1990, 5, 17, 8, 30, 15, 999}, 2);
    // 642904215999 is 00:30:15.999 UTC, eight hours before the given 08:30:15.999. The offset is a
    // fixed UTC+8: the summer time China kept in May 1990 is not applied.
    EXPECT_EQ(record.toJson().dump(), R"({"id":0,"xb":"2","shi":"","name":"","time":642904215999})");
    EXPECT_EQ(BaZiChartInput::fromJson(record.toJson()), record);
    // Plain nlohmann::json sorts its keys, unlike ordered_json, so this also shows that reading
    // does not depend on key order.
    EXPECT_EQ(BaZiChartInput::fromJson(nlohmann::json::parse(record.toJson().dump())), record);
}

TEST(BaZiChartInput, RejectsWhatCannotBeCast) {
    // Types are strict: id and time are whole numbers, the other three are texts.
    // 18446744073709551615 is the largest unsigned 64-bit value; taken as signed it would become
    // -1, a moment inside the range, so it has to be refused before such a conversion.
    const char* bad[] = {
        R"({"id":0,"xb":"1","shi":"","name":"","time":"1720615980000"})", // time as a text
        R"({"id":0,"xb":"1","shi":"","name":""})",                        // a key missing
        R"({"id":"0","xb":"1","shi":"","name":"","time":1720615980000})",
        R"({"id":0,"xb":1,"shi":"","name":"","time":1720615980000})",
        R"({"id":0,"xb":"1","shi":null,"name":"","time":1720615980000})",
        R"({"id":0,"xb":"1","shi":"","name":"","time":1720615980000.5})",
        R"({"id":0,"xb":"男","shi":"","name":"","time":1720615980000})",
        R"({"id":0,"xb":"","shi":"","name":"","time":1720615980000})",
        R"({"id":0,"xb":"1","shi":"","name":"","time":8640000000000001})",   // beyond ±8.64e15
        R"({"id":0,"xb":"1","shi":"","name":"","time":-8640000000000001})",
        R"({"id":0,"xb":"1","shi":"","name":"","time":18446744073709551615})",
        R"({"id":0,"xb":"1","shi":"","name":"","time":4102416000000})",      // 2100-01-01 UTC+8
        R"({"id":0,"xb":"1","shi":"","name":"","time":-2209017600001})",     // 1899-12-31 23:59 UTC+8
        R"([0,"1","","",1720615980000])",
    };
    for (const char* text : bad)
        EXPECT_THROW(BaZiChartInput::fromJson(Json::parse(text)), BaZiError) << text;
    // The first and last moments of the range are read.
    EXPECT_NO_THROW(BaZiChartInput::fromJson(Json::parse(R"({"id":0,"xb":"2","shi":"","name":"","time":-2209017600000})")));
    // One millisecond below the 2100 value refused above.
    EXPECT_NO_THROW(BaZiChartInput::fromJson(Json::parse(R"({"id":0,"xb":"2","shi":"","name":"","time":4102415999999})")));
}

/*
 * Holds LiuRenChartInput to its stored JSON form. Writing must give thirteen keys in a fixed
 * order; reading must bring the same record back, or throw LiuRenRecordError for a missing key or
 * a value of the wrong type, length or range. The table of bad values changes one key at a time in
 * a copy of storedRecord(), which is itself accepted, so a refusal comes from that key.
 */
#include "liuren/LiuRenChartInput.h"

#include <gtest/gtest.h>

using namespace ovantu::liuren;
using Json = nlohmann::ordered_json;

namespace {

Json storedRecord()
{
    // The line break in the raw string is plain JSON whitespace and is gone after parsing.
    // ordered_json keeps the keys as written, so RoundTrip can compare dumps and test the order
    // too.
    return Json::parse(R"({"id":0,"sc":4,"yj":11,"dry":[1,2,0,0,6],"shi":"","time":1720615980000,"type":3,
        "guiren":1,"paiban":1,"shehai":2,"guazhu1":[1,1],"guazhu2":[],"guirenfun":3})");
}

} // namespace

TEST(LiuRenChartInput, WritesThirteenKeysInOrder)
{
    // Fields left unset below show the struct's own defaults in the dump, such as guiren 1 and
    // guirenfun 3.
    LiuRenChartInput record;
    record.sc = 4;
    record.yj = 11;
    record.dry = {1, 2, 0, 0, 6};
    record.type = 3;
    record.paiban = 1;
    record.shehai = 1;
    record.guazhu1 = {1, 1};
    EXPECT_EQ(record.toJson().dump(),
              R"({"id":0,"sc":4,"yj":11,"dry":[1,2,0,0,6],"shi":"","time":1720615980000,"type":3,)"
              R"("guiren":1,"paiban":1,"shehai":1,"guazhu1":[1,1],"guazhu2":[],"guirenfun":3})");
}

TEST(LiuRenChartInput, PageDefault)
{
    EXPECT_EQ(LiuRenChartInput::pageDefault().toJson().dump(),
              R"({"id":0,"sc":0,"yj":0,"dry":[],"shi":"","time":1720615980000,"type":1,)"
              R"("guiren":1,"paiban":3,"shehai":2,"guazhu1":[],"guazhu2":[],"guirenfun":3})");
}

TEST(LiuRenChartInput, RoundTrip)
{
    const LiuRenChartInput record = LiuRenChartInput::fromJson(storedRecord());
    EXPECT_EQ(record.sc, 4);
    EXPECT_EQ(record.dry, (std::vector<std::int64_t>{1, 2, 0, 0, 6}));
    EXPECT_EQ(record.time, 1720615980000);
    EXPECT_EQ(LiuRenChartInput::fromJson(record.toJson()), record);
    EXPECT_EQ(record.toJson().dump(), storedRecord().dump());
}

TEST(LiuRenChartInput, OptionalNobleKeysReadAsZero)
{
    Json json = storedRecord();
    json.erase("guiren");
    json["guirenfun"] = nullptr;
    const LiuRenChartInput record = LiuRenChartInput::fromJson(json);
    // Absent and null both read as 0, not as the struct's defaults of 1 and 3.
    EXPECT_EQ(record.guiren, 0);
    EXPECT_EQ(record.guirenfun, 0);
}

TEST(LiuRenChartInput, ShehaiReadsFromItsTextForm)
{
    // Text may carry outer spaces or a plus sign. The range check follows the parsing, which is
    // why "3" is refused further down.
    for (const auto& [value, expected] : std::vector<std::pair<Json, int>>{{"1", 1}, {2, 2}, {" 2 ", 2}, {"+1", 1}}) {
        Json json = storedRecord();
        json["shehai"] = value;
        EXPECT_EQ(LiuRenChartInput::fromJson(json).shehai, expected) << value.dump();
    }
}

TEST(LiuRenChartInput, RejectsWrongTypesAndIndicesOutOfRange)
{
    struct Case { const char* key; Json value; };
    // A braced list of numbers becomes a JSON array. In dry the third and fourth values are the
    // day's stem and branch: the stem stops at 9, and both must be odd or both even.
    const std::vector<Case> bad{
        {"id", "0"}, {"sc", 1.5}, {"yj", true}, {"time", nullptr}, {"type", "3"}, {"paiban", Json::array()},
        {"shi", 0}, {"dry", 5}, {"dry", Json::array({1, "2"})}, {"guazhu1", nullptr}, {"guazhu2", {1.0, 1}},
        {"guiren", "1"}, {"guirenfun", 3.0},
        {"shehai", "x"}, {"shehai", 2.0}, {"shehai", nullptr}, {"shehai", "0x1"}, {"shehai", ""},
        // Indices outside their ranges.
        {"sc", 12}, {"sc", -1}, {"yj", 12}, {"shehai", 0}, {"shehai", 3}, {"shehai", "3"},
        {"dry", {1, 2, 10, 0, 6}}, {"dry", {12, 2, 0, 0, 6}}, {"dry", {1, 2, 0, 0, -1}},
        {"guazhu1", {3, 1}}, {"guazhu1", {1, 13}}, {"guazhu2", {-1, 0}},
        // A type no casting has, noble values no page casts.
        {"type", 0}, {"type", 5}, {"guiren", 3}, {"guiren", -1}, {"guirenfun", 4},
        // A dry of the wrong length, a day pillar of unequal parity.
        {"dry", {1, 2, 0, 0}}, {"dry", {1, 2, 0, 0, 6, 1}}, {"dry", {1, 2, 0, 1, 6}}, {"dry", {1, 2, 3, 0, 6}},
    };
    for (const Case& c : bad) {
        Json json = storedRecord();
        json[c.key] = c.value;
        EXPECT_THROW(LiuRenChartInput::fromJson(json), LiuRenRecordError) << c.key << " = " << c.value.dump();
    }
    // guiren and guirenfun are not in this list because a record may lack them.
    for (const char* key : {"id", "sc", "yj", "dry", "shi", "time", "type", "paiban", "shehai", "guazhu1", "guazhu2"}) {
        Json json = storedRecord();
        json.erase(key);
        EXPECT_THROW(LiuRenChartInput::fromJson(json), LiuRenRecordError) << key;
    }
    EXPECT_THROW(LiuRenChartInput::fromJson(Json::array()), LiuRenRecordError);
    try {
        Json json = storedRecord();
        json["yj"] = 12;
        LiuRenChartInput::fromJson(json);
    } catch (const LiuRenRecordError& e) {
        // The message gives the key, the value found and the allowed range, and is compared word
        // for word.
        EXPECT_STREQ(e.what(), "Liu Ren record: \"yj\" holds 12, outside 0..11");
    }
}

TEST(LiuRenChartInput, DryLengthFollowsTheType)
{
    for (int type : {1, 2, 3, 4}) {
        Json json = storedRecord();
        json["type"] = type;
        json["dry"] = Json::array();
        // Only type 2 needs dry filled; the other types take either no values or exactly five.
        if (type == 2)
            EXPECT_THROW(LiuRenChartInput::fromJson(json), LiuRenRecordError) << type;
        else
            EXPECT_NO_THROW(LiuRenChartInput::fromJson(json)) << type;
        // Stem 9 and branch 11 are both odd, so this day pillar passes for each type.
        json["dry"] = {11, 2, 9, 11, 0};
        EXPECT_NO_THROW(LiuRenChartInput::fromJson(json)) << type;
    }
}

TEST(LiuRenChartInput, AcceptsEveryIndexInRange)
{
    Json json = storedRecord();
    json["sc"] = 11;
    json["yj"] = 0;
    // The highest value of each slot: 9 for the day stem, 11 for the rest.
    json["dry"] = {11, 11, 9, 11, 11};
    // The first number of a pair runs from 0 to 2 and the second from 0 to 12; the two lists take
    // the two ends.
    json["guazhu1"] = {2, 12};
    json["guazhu2"] = {0, 0};
    json["guiren"] = 2;
    json["guirenfun"] = 2;
    EXPECT_NO_THROW(LiuRenChartInput::fromJson(json));
}

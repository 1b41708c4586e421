/*
 * Checks that a chart record survives the way to JSON and back, and that a map which is not a
 * valid record is refused. The tests start from one valid sample: they write it out, read it back,
 * push single keys to their limits or break one key at a time. Expected texts are compared byte
 * for byte, so key order, default values and the error wording are all part of what is fixed here.
 */
#include "jinkou/JinKouChartInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ovantu::jinkou::JinKouChartInput;
using ovantu::jinkou::JinKouRecordError;
using Json = nlohmann::ordered_json;

namespace {

// Leaves id, gr, th, shi and guiren at their defaults. Apart from sc, each field set here differs
// from its default, so a reader that dropped one would fail the round trip.
JinKouChartInput sampleRecord()
{
    JinKouChartInput r;
    r.df = 7;
    r.sc = 0;
    r.yj = 10;
    // The eight-index form alternates stem and branch: even positions stay below 10, odd ones
    // below 12.
    r.dry = {0, 0, 2, 2, 4, 4, 6, 6};
    r.time = 1577836800000;
    r.type = 2;
    r.paiban = 1;
    r.shehai = 1;
    // Three entries end in a stem and a branch, two entries, as in guazhu2, in a branch alone.
    r.guazhu1 = {1, 6, 6};
    r.guazhu2 = {2, 5};
    r.guirenfun = 1;
    return r;
}

TEST(JinKouChartInput, WritesTheSixteenKeysInOrder)
{
    const Json json = sampleRecord().toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // The order can be checked because ordered_json keeps insertion order, where the plain json
    // type would sort the keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "df", "gr", "th", "sc", "yj", "dry", "shi", "time", "type",
                                              "guiren", "paiban", "shehai", "guazhu1", "guazhu2", "guirenfun"}));
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(JinKouChartInput::keys), std::end(JinKouChartInput::keys)));
    EXPECT_EQ(json.dump(), R"({"id":0,"df":7,"gr":1,"th":2,"sc":0,"yj":10,"dry":[0,0,2,2,4,4,6,6],"shi":"",)"
                           R"("time":1577836800000,"type":2,"guiren":1,"paiban":1,"shehai":1,"guazhu1":[1,6,6],)"
                           R"("guazhu2":[2,5],"guirenfun":1})");
}

TEST(JinKouChartInput, RoundTripsEveryField)
{
    const JinKouChartInput record = sampleRecord();
    EXPECT_EQ(JinKouChartInput::fromJson(record.toJson()), record);
    // Through text, as a stored case carries it.
    EXPECT_EQ(JinKouChartInput::fromJson(Json::parse(record.toJson().dump())), record);
}

TEST(JinKouChartInput, DefaultIsThePageRecordBeforeTheFirstCast)
{
    // The default time is a fixed number and not the current clock, which keeps this text stable.
    EXPECT_EQ(JinKouChartInput{}.toJson().dump(),
              R"({"id":0,"df":0,"gr":1,"th":2,"sc":0,"yj":0,"dry":[],"shi":"","time":1720615980000,"type":1,)"
              R"("guiren":1,"paiban":3,"shehai":2,"guazhu1":[],"guazhu2":[],"guirenfun":3})");
}

TEST(JinKouChartInput, AcceptsTheLimitsOfEveryRange)
{
    Json json = sampleRecord().toJson();
    json["df"] = 11;
    json["yj"] = 0;
    json["sc"] = 11;
    // In the five-index form only the third entry is a stem, so it stops at 9 while the others may
    // reach 11.
    json["dry"] = {11, 0, 9, 11, 0};
    json["guazhu1"] = {7, 9, 11};
    // An empty list is valid. It is spelled out because assigning {} would store null, which is a
    // different case.
    json["guazhu2"] = Json::array();
    json["time"] = -2'209'017'600'000; // 1900-01-01 00:00 China Standard Time
    EXPECT_NO_THROW(JinKouChartInput::fromJson(json));
    json["time"] = 4'102'415'999'999; // 2099-12-31 23:59:59.999
    EXPECT_NO_THROW(JinKouChartInput::fromJson(json));
}

// One change to the valid sample. With `remove` unset, a null value is stored as JSON null, so a
// missing key and a null key are separate cases.
struct Rejected {
    const char* what;
    const char* key;
    Json value; // null with `remove` set: the key is taken out
    bool remove = false;
};

class JinKouChartInputRejects : public ::testing::TestWithParam<Rejected> {};

// Everything but c.key stays valid, so the error can only come from that key.
TEST_P(JinKouChartInputRejects, AMapThatIsNoRecord)
{
    const Rejected& c = GetParam();
    Json json = sampleRecord().toJson();
    if (c.remove)
        json.erase(c.key);
    else
        json[c.key] = c.value;
    EXPECT_THROW(JinKouChartInput::fromJson(json), JinKouRecordError) << c.what;
}

// Several values would pass if they were merely converted: 2.5 would become 2, true would become
// 1, and 2.0 is whole yet still a fraction type. The largest unsigned value would wrap to -1 as an
// int64, a moment inside the accepted years, so it has to be refused before conversion.
INSTANTIATE_TEST_SUITE_P(
    Strict, JinKouChartInputRejects,
    ::testing::Values(Rejected{"no guirenfun", "guirenfun", nullptr, true},
                      Rejected{"no id", "id", nullptr, true},
                      Rejected{"null dry", "dry", nullptr},
                      Rejected{"null type", "type", nullptr},
                      Rejected{"text for an integer", "df", "3"},
                      Rejected{"fraction for an integer", "yj", 2.5},
                      Rejected{"boolean for an integer", "paiban", true},
                      Rejected{"number for shi", "shi", 0},
                      Rejected{"text for a list", "guazhu1", "[1,2]"},
                      Rejected{"list with a text", "dry", Json::array({0, "1", 2, 3, 4})},
                      Rejected{"list with a fraction", "guazhu2", Json::array({1, 2.0})},
                      Rejected{"time beyond a date-time", "time", 8'640'000'000'000'001},
                      Rejected{"time before a date-time", "time", -8'640'000'000'000'001},
                      Rejected{"unsigned beyond int64", "time", Json(18'446'744'073'709'551'615ULL)},
                      Rejected{"df 12", "df", 12},
                      Rejected{"df -1", "df", -1},
                      Rejected{"yj 12", "yj", 12},
                      Rejected{"sc 12", "sc", 12},
                      Rejected{"five-index dry, day stem 10", "dry", Json::array({0, 0, 10, 0, 0})},
                      Rejected{"five-index dry, branch 12", "dry", Json::array({12, 0, 0, 0, 0})},
                      Rejected{"eight-index dry, stem 10", "dry", Json::array({10, 0, 2, 2, 4, 4, 6, 6})},
                      Rejected{"eight-index dry, branch 12", "dry", Json::array({0, 0, 2, 2, 4, 4, 6, 12})},
                      Rejected{"negative dry", "dry", Json::array({0, -1, 2, 2, 4, 4, 6, 6})},
                      Rejected{"person branch 12", "guazhu1", Json::array({1, 12})},
                      Rejected{"person stem 10", "guazhu2", Json::array({2, 10, 0})},
                      Rejected{"person branch -1", "guazhu2", Json::array({2, 0, -1})}));

TEST(JinKouChartInput, RejectsAMapThatIsNoObject)
{
    EXPECT_THROW(JinKouChartInput::fromJson(Json::array()), JinKouRecordError);
    EXPECT_THROW(JinKouChartInput::fromJson(Json(nullptr)), JinKouRecordError);
}

TEST(JinKouChartInput, NamesTheKeyInItsError)
{
    Json json = sampleRecord().toJson();
    json.erase("guirenfun");
    try {
        JinKouChartInput::fromJson(json);
        // Without this the test would pass silently when nothing is thrown.
        FAIL() << "no error";
    } catch (const JinKouRecordError& e) {
        EXPECT_STREQ(e.what(), "Jin Kou record: \"guirenfun\" is missing");
    }
}

} // namespace

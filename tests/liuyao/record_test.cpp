/*
 * Pins the stored form of a Liu Yao cast: its JSON text, the title derived from it and what the
 * reader refuses. The refusal tests start from the valid record of sample() and change one key at
 * a time, so a throw can be put down to that key. Reading back is checked from the ordered JSON
 * and from parsed text, since both must give an equal record.
 */
#include "liuyao/ChartRecord.h"
#include "liuyao/Najia.h"

#include <gtest/gtest.h>

using namespace ovantu::liuyao;
using Json = nlohmann::ordered_json;

namespace {

// The base record has to pass every check of fromJson, or the refusal tests would succeed for the
// wrong reason. The pillars in dry are filled because timet 2 requires them; shi, id and guazhu2
// keep their defaults.
LiuYaoChartInput sample()
{
    LiuYaoChartInput r;
    r.dry = {4, 6, 0, 0, 0};
    r.time = 1718990400123;
    r.type = 1;
    r.timet = 2;
    r.yaoarr = {1, 0, 1, 1, 0, 0};
    r.dyaoarr = {0, 1, 0, 0, 0, 0};
    r.guazhu1 = {1, 5};
    return r;
}

} // namespace

TEST(ChartRecord, RoundTripWithKeyOrder)
{
    const auto r = sample();
    const Json json = r.toJson();
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    // ordered_json keeps insertion order, so this pins the order in which toJson writes its keys,
    // and the dump below pins the exact text.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "dry", "shi", "time", "type", "timet", "yaoarr", "dyaoarr",
                                              "guazhu1", "guazhu2"}));
    EXPECT_EQ(json.dump(), R"({"id":0,"dry":[4,6,0,0,0],"shi":"","time":1718990400123,"type":1,"timet":2,)"
                           R"("yaoarr":[1,0,1,1,0,0],"dyaoarr":[0,1,0,0,0,0],"guazhu1":[1,5],"guazhu2":[]})");
    EXPECT_EQ(LiuYaoChartInput::fromJson(json), r);
    // A record read back from its text (plain json, as the service returns it).
    EXPECT_EQ(LiuYaoChartInput::fromJson(nlohmann::json::parse(json.dump())), r);
}

TEST(ChartRecord, CaseTitles)
{
    // Lines run from the top down. A title is the main hexagram, 之, then the hexagram with the
    // marked lines flipped, so without a marked line the same name comes twice. In the last case
    // 1,0,1 over 1,0,0 is 火山旅; flipping index 1 makes the upper half 1,1,1, which gives 天山遁.
    struct Case { std::vector<int> lines, moving; const char* title; };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}, "乾为天之天风姤"},
        {{1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, "乾为天之乾为天"},
        {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, "坤为地之乾为天"},
        {{0, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, "水雷屯之水雷屯"},
        {{1, 0, 1, 1, 0, 0}, {0, 1, 0, 0, 0, 0}, "火山旅之天山遁"},
    };
    for (const auto& c : cases) {
        LiuYaoChartInput r;
        r.yaoarr = c.lines;
        r.dyaoarr = c.moving;
        EXPECT_EQ(r.caseTitle(), c.title);
    }
    LiuYaoChartInput bad;
    // First a line value that is neither 0 nor 1 beside valid flags, then valid lines beside a
    // list of three flags: either list alone must be enough to throw.
    bad.yaoarr = {1, 1, 2, 1, 1, 1};
    bad.dyaoarr = {0, 0, 0, 0, 0, 0};
    EXPECT_THROW(bad.caseTitle(), LiuYaoError);
    bad.yaoarr = {1, 1, 1, 1, 1, 1};
    bad.dyaoarr = {0, 0, 0};
    EXPECT_THROW(bad.caseTitle(), LiuYaoError);
}

TEST(ChartRecord, MissingNullOrMistypedKeysAreRejected)
{
    Json base = sample().toJson();
    for (const char* key : {"id", "dry", "shi", "time", "type", "timet", "yaoarr", "dyaoarr", "guazhu1", "guazhu2"}) {
        Json without = base;
        without.erase(key);
        EXPECT_THROW(LiuYaoChartInput::fromJson(without), LiuYaoError) << key;
        Json null = base;
        null[key] = nullptr;
        EXPECT_THROW(LiuYaoChartInput::fromJson(null), LiuYaoError) << key;
    }
    // No value is converted to fit: 1.0 is refused although it is whole, and true does not pass
    // for 1. The two large numbers overflow their fields: 18446744073709551615 is above the signed
    // 64-bit maximum, and 4294967296 is 2^32, which would wrap to 0 in 32 bits.
    const std::pair<const char*, Json> mistyped[] = {
        {"id", "0"}, {"time", 1.5}, {"shi", 0}, {"type", true}, {"dry", "4,6"},
        {"yaoarr", Json::array({1, 0, 1, 1, 0, "0"})}, {"guazhu1", Json::array({1.0, 5})},
        {"time", Json(18446744073709551615ull)}, {"id", Json(4294967296ll)},
    };
    for (const auto& [key, value] : mistyped) {
        Json bad = base;
        bad[key] = value;
        EXPECT_THROW(LiuYaoChartInput::fromJson(bad), LiuYaoError) << key << " " << value.dump();
    }
    EXPECT_THROW(LiuYaoChartInput::fromJson(Json::array()), LiuYaoError);
}

TEST(ChartRecord, EmptyQuerentListReadsAsEmpty)
{
    Json json = sample().toJson();
    json["guazhu2"] = Json::array();
    EXPECT_TRUE(LiuYaoChartInput::fromJson(json).guazhu2.empty());
}

TEST(ChartRecord, OutOfRangeValuesAreRejected)
{
    const Json base = sample().toJson();
    // A pillar pairs a stem from 0 to 9 with a branch from 0 to 11 of the same parity, so stem 0
    // with branch 1 is refused. Of the codes tried in this file, type accepts 1 and 2, and so does
    // timet.
    const std::pair<const char*, Json> cases[] = {
        {"yaoarr", Json::array({1, 0, 1, 1, 0, 2})}, {"yaoarr", Json::array({1, 0, 1, 1, 0})},
        {"dyaoarr", Json::array({0, 0, 0, 0, 0, -1})}, {"dyaoarr", Json::array({0, 0, 0, 0, 0, 0, 0})},
        {"dry", Json::array({12, 6, 0, 0, 0})}, {"dry", Json::array({4, 6, 10, 0, 0})},
        {"dry", Json::array({4, 6, 0, 1, 0})}, // 甲丑 is no pillar of the sixty
        {"dry", Json::array({4, 6, 0, 0})}, {"guazhu1", Json::array({3, 5})},
        {"guazhu1", Json::array({1, 13})}, {"guazhu2", Json::array({1, -1})},
        {"guazhu2", Json::array({1, 1, 1, 1})},
        {"type", 0}, {"type", 3}, {"type", 4}, {"timet", 0}, {"timet", 3},
        {"dry", Json::array()}, // timet 2 without its pillars
    };
    for (const auto& [key, value] : cases) {
        Json bad = base;
        bad[key] = value;
        EXPECT_THROW(LiuYaoChartInput::fromJson(bad), LiuYaoError) << key << " " << value.dump();
    }
    // The constructed "none" forms stay readable.
    Json ok = base;
    // Zeros stand for no entry in guazhu1. The empty dry passes because timet becomes 1 in the
    // same record; with timet 2 it is refused above.
    ok["guazhu1"] = Json::array({0, 0, 0});
    ok["dry"] = Json::array();
    ok["timet"] = 1;
    ok["type"] = 2;
    EXPECT_NO_THROW(LiuYaoChartInput::fromJson(ok));
}

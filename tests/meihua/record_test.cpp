/*
 * Checks how MeihuaChartInput passes between JSON and its fields, and what caseTitle() and
 * moment() make of those fields. Records usually enter as JSON literals through fromJson, which
 * gives absent keys their defaults and throws MeihuaError for a record it refuses; the dumped text
 * or the title is then compared. Tests that need a state the reader would refuse set the public
 * fields directly. No test leaves state behind for another.
 */
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"
#include "hexagram/TimeNumbers.h"
#include "meihua/ChartRecord.h"
#include "meihua/MeihuaError.h"

#include <gtest/gtest.h>

using namespace ovantu::meihua;
using nlohmann::json;

namespace {
// Compared as dumped text, so key order and the quotes around sg, xg and time are checked along
// with the values.
constexpr const char* defaultText =
    R"({"dy":0,"id":0,"n1":0,"n2":0,"n3":0,"sc":0,"sg":"0","xg":"0","dyl":[],"shi":"","time":"0","type":0})";
}

TEST(MeihuaChartInput, DefaultRecordAndEmptyMap)
{
    EXPECT_EQ(MeihuaChartInput{}.toJson().dump(), defaultText);
    const auto read = MeihuaChartInput::fromJson(json::object());
    EXPECT_EQ(read, MeihuaChartInput{});
    EXPECT_EQ(read.toJson().dump(), defaultText);
    // Null reads as absent.
    EXPECT_EQ(MeihuaChartInput::fromJson(json::parse(R"({"dy":null,"sg":null,"dyl":null,"shi":null})")),
              MeihuaChartInput{});
}

TEST(MeihuaChartInput, ReadsAndWritesEveryField)
{
    const char* text =
        R"({"dy":3,"id":42,"n1":9999999999,"n2":7,"n3":0,"sc":12,"sg":"1","xg":"8","dyl":[0,0,0,1,0,0],"shi":"","time":"1717205400000","type":5})";
    const auto r = MeihuaChartInput::fromJson(json::parse(text));
    // 9999999999 does not fit in 32 bits, so a narrowed field or read fails here.
    EXPECT_EQ(r.n1, 9999999999);
    EXPECT_EQ(r.toJson().dump(), text);
    EXPECT_EQ(MeihuaChartInput::fromJson(nlohmann::ordered_json::parse(text)), r);
}

TEST(MeihuaChartInput, NumbersInTextKeysReadAsTheirText)
{
    const auto r = MeihuaChartInput::fromJson(json::parse(R"({"type":3,"sg":2,"xg":"5","dy":4,"time":1717205400000})"));
    EXPECT_EQ(r.sg, "2");
    EXPECT_EQ(r.time, "1717205400000");
    EXPECT_EQ(r.caseTitle(), "报数排盘 泽风大过之水风井") << "sg 2 read as trigram 2";
}

TEST(MeihuaChartInput, CaseTitles)
{
    struct Case {
        const char* record;
        const char* title;
    };
    // Modes 3, 5, 7 and 9 share one label. Modes 0, 6 and 10 have an empty label, hence the
    // leading blank, and a fixed pair of hexagrams, even where the record stores other trigrams as
    // the type 6 row does. Mode 4 takes its changes from dyl, so with no flag set both names are
    // the same.
    const Case cases[] = {
        {R"({"type":3,"sg":"1","xg":"8","dy":3})", "报数排盘 天地否之天山遁"},
        {R"({"type":8,"sg":"2","xg":"5","dy":4})", "时分排盘 泽风大过之水风井"},
        {R"({"type":4,"sg":"1","xg":"1","dy":0,"dyl":[1,0,0,0,0,1]})", "自选排盘 乾为天之泽风大过"},
        {R"({"type":4,"sg":"3","xg":"4","dy":0,"dyl":[0,0,0,0,0,0]})", "自选排盘 火雷噬嗑之火雷噬嗑"},
        {R"({"type":2,"sg":"6","xg":"4","dy":1})", "随机排盘 水雷屯之水地比"},
        {R"({"type":5,"sg":"1","xg":"8","dy":3,"n1":9,"n2":16,"sc":3})", "报数排盘 天地否之天山遁"},
        {R"({"type":7,"sg":"1","xg":"8","dy":3})", "报数排盘 天地否之天山遁"},
        {R"({"type":9,"sg":"2","xg":"5","dy":4})", "报数排盘 泽风大过之水风井"},
        {R"({"type":0})", " 乾为天之天风姤"},
        {R"({"type":6,"sg":"3","xg":"3","dy":2})", " 乾为天之天风姤"},
        {R"({"type":10})", " 乾为天之天风姤"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeihuaChartInput::fromJson(json::parse(c.record)).caseTitle(), c.title) << c.record;
}

TEST(MeihuaChartInput, TimeModeTitlesTheHexagramOfItsTime)
{
    const ovantu::calendar::DateTime moment{2024, 6, 1, 9, 30, 0, 0};
    const auto n = ovantu::hexagram::meiHuaTimeNumbers(moment);
    const std::array<int, 6> none{};
    // Built from the same hexagram functions, so this pins the path from time to title, not the
    // numbers themselves.
    const std::string expected =
        "时间排盘 " + std::string(ovantu::hexagram::hexagramName(ovantu::hexagram::hexagramKey(n.sg, n.xg))) + "之" +
        std::string(ovantu::hexagram::hexagramName(ovantu::hexagram::changedHexagramKey(n.sg, n.xg, n.dy, none)));
    MeihuaChartInput r;
    r.type = 1;
    r.time = std::to_string(ovantu::calendar::epochMillisecondsOfChinaDateTime(moment));
    r.sg = "0"; // stored numbers play no part
    r.xg = "junk";
    r.dy = 0;
    EXPECT_EQ(r.caseTitle(), expected);
}

// Values no cast writes are refused as a wrong type is.
TEST(MeihuaChartInput, RefusesWhatNoCastWrites)
{
    // 4294967296 is 2^32 and would turn into mode 0 if cut to 32 bits. A sg of "0" passes as the
    // default in mode 0 but not in mode 3, and the mode 8 row fails because its absent dy reads as
    // 0.
    const char* records[] = {
        R"([])",
        R"({"dy":"1"})",
        R"({"dy":1.5})",
        R"({"type":4294967296})",
        R"({"shi":3})",
        R"({"dyl":3})",
        R"({"dyl":[1,"a"]})",
        R"({"dyl":[1,0.5]})",
        R"({"sg":true})",
        R"({"time":[1]})",
        R"({"time":"abc"})",
        R"({"time":"1e5"})",
        R"({"time":"+5"})",
        R"({"time":"99999999999999999999"})",
        R"({"time":"300000000000000"})", // after the year 9999
        R"({"type":1,"time":"-"})",
        R"({"type":3,"sg":"0","xg":"1","dy":1})",
        R"({"type":3,"sg":"9","xg":"1","dy":1})",
        R"({"type":3,"sg":"1","xg":"x","dy":1})",
        R"({"type":3,"sg":"01","xg":"1","dy":1})",
        R"({"type":3,"sg":"1","xg":"1","dy":7})",
        R"({"type":3,"sg":"1","xg":"1","dy":-1})",
        R"({"type":3,"sg":"1","xg":"1","dy":0})",
        R"({"type":8,"sg":"1","xg":"1"})",
        R"({"type":4,"sg":"1","xg":"1","dy":0,"dyl":[1,0]})",
        R"({"type":4,"sg":"1","xg":"1","dy":0,"dyl":[1,0,0,0,0,2]})",
    };
    for (const char* text : records)
        EXPECT_THROW(MeihuaChartInput::fromJson(json::parse(text)), MeihuaError) << text;
}

TEST(MeihuaChartInput, TitleOfARecordOutsideTheInvariantsIsEmpty)
{
    MeihuaChartInput r;
    r.type = 4;
    r.sg = "1";
    r.xg = "1";
    r.dy = 0;
    r.dyl = {1, 0, 0};
    EXPECT_EQ(r.caseTitle(), "");
    // Only the last flag is set and the bottom line changes (天 over 天 becomes 天 over 风), so dyl
    // runs from the top line down.
    r.dyl = {0, 0, 0, 0, 0, 1};
    EXPECT_EQ(r.caseTitle(), "自选排盘 乾为天之天风姤");
    r.type = 3;
    EXPECT_EQ(r.caseTitle(), "") << "dy 0 outside mode 4";
    r.type = 0;
    r.time = "x";
    EXPECT_EQ(r.caseTitle(), "");
}

TEST(MeihuaChartInput, MomentOfItsTime)
{
    MeihuaChartInput r;
    r.time = "-86400000";
    // One day before the epoch is 1969-12-31 00:00 UTC, which is 08:00 in China. Unlike
    // caseTitle(), moment() throws on unreadable time text.
    EXPECT_EQ(r.moment(), (ovantu::calendar::DateTime{1969, 12, 31, 8, 0, 0, 0}));
    r.time = "";
    EXPECT_THROW(r.moment(), MeihuaError);
}

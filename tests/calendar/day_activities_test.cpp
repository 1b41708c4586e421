/*
 * Checks the lookup of a day's suitable and unsuitable activities, from the two-digit hex codes
 * and the word list up to the lists returned for a month and day pillar.
 */
#include "calendar/DayActivities.h"

#include <gtest/gtest.h>

using namespace ovantu::calendar;

using Words = std::vector<std::string>;

TEST(DayActivities, HexPairs) {
    EXPECT_EQ(hexPairOf(10), "0A");
    EXPECT_EQ(hexPairOf(59), "3B");
    EXPECT_EQ(hexPairOf(0), "00");
    // Only the low byte shows, so -1 prints as 255, FF.
    EXPECT_EQ(hexPairOf(-1), "FF");
    EXPECT_EQ(hexPairOf(141), "8D");
}

TEST(DayActivities, WordsInCodeOrder) {
    const auto words = dayActivityWords();
    EXPECT_EQ(words[0], "祭祀");
    EXPECT_EQ(words[15], "嫁娶");
    EXPECT_EQ(words[49], "开井开池");
    EXPECT_EQ(words[130], "立券交易");
    EXPECT_EQ(words[141], "无");
}

TEST(DayActivities, MatchInALaterEntryOfTheDayCode) {
    // Day 甲子 (00) heads several entries; month 丙寅 (02) is listed in the
    // second one.
    const auto codes = dayActivityCodes();
    // Skip the three characters of "00="; the months up to the colon are read two digits at a
    // time.
    const auto first = codes.find("00=");
    ASSERT_NE(first, std::string_view::npos);
    const auto colon = codes.find(':', first);
    const auto months = codes.substr(first + 3, colon - first - 3);
    bool inFirst = false;
    for (std::size_t i = 0; i + 2 <= months.size(); i += 2)
        inFirst = inFirst || months.substr(i, 2) == "02";
    // Without this, a search that stops at the first entry could also pass.
    ASSERT_FALSE(inFirst);

    EXPECT_EQ(lookupDayYi("丙寅", "甲子"), (Words{"嫁娶", "祭祀", "开光", "祈福", "求嗣", "出行", "开市", "交易",
                                               "立券", "动土", "纳财", "掘井", "会亲友"}));
    EXPECT_EQ(lookupDayJi("丙寅", "甲子"), (Words{"入宅", "安葬", "伐木", "作梁", "纳畜", "造畜稠", "作灶"}));
}

TEST(DayActivities, PillarsOutsideTheCycleGiveNone) {
    // 甲 pairs only with branches of even index, so 甲丑 is not among the sixty.
    EXPECT_EQ(lookupDayYi("丙寅", "甲丑"), Words{"无"});
    EXPECT_EQ(lookupDayJi("", "甲子"), Words{"无"});
    EXPECT_EQ(lookupDayYi("", ""), Words{"无"});
}

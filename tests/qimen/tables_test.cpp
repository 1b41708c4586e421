/*
 * Checks the lookup tables and small rules that the plates are built from: ju digits, branches,
 * xun heads, horse branches, attach palaces and the stem ring. Expected values are written out
 * here rather than computed with the code under test. Much of the checking concerns arguments
 * outside a table, which give a neutral value such as 0, -1, empty text or no value.
 */
#include <gtest/gtest.h>

#include "qimen/JuFixing.h"
#include "qimen/QiMenPlates.h"
#include "qimen/QiMenTables.h"

using namespace ovantu::qimen;

TEST(QiMenTables, JuDigitsFollowTheYinYangDunVerse) {
    // 冬至惊蛰一七四，小寒二八五，大寒春分三九六，立春八五二，雨水九六三，清明立夏四一七，
    // 谷雨小满五二八，芒种六三九；夏至白露九三六，小暑八二五，大暑秋分七一四，立秋二五八，
    // 处暑一四七，霜降小雪五八二，寒露立冬六九三，大雪四七一。
    const struct { const char* term; int upper, middle, lower; } verse[] = {
        {"冬至", 1, 7, 4}, {"小寒", 2, 8, 5}, {"大寒", 3, 9, 6}, {"立春", 8, 5, 2}, {"雨水", 9, 6, 3},
        {"惊蛰", 1, 7, 4}, {"春分", 3, 9, 6}, {"清明", 4, 1, 7}, {"谷雨", 5, 2, 8}, {"立夏", 4, 1, 7},
        {"小满", 5, 2, 8}, {"芒种", 6, 3, 9}, {"夏至", 9, 3, 6}, {"小暑", 8, 2, 5}, {"大暑", 7, 1, 4},
        {"立秋", 2, 5, 8}, {"处暑", 1, 4, 7}, {"白露", 9, 3, 6}, {"秋分", 7, 1, 4}, {"寒露", 6, 9, 3},
        {"霜降", 5, 8, 2}, {"立冬", 6, 9, 3}, {"小雪", 5, 8, 2}, {"大雪", 4, 7, 1}};
    for (const auto& row : verse) {
        const int t = termIndexOf(row.term);
        ASSERT_GE(t, 0) << row.term;
        // Term indexes 0 to 11 are the yang half and 12 to 23 the yin half, whose ju numbers are
        // negative. For 大雪 the upper digit 4 becomes -4.
        const int sign = t < 12 ? 1 : -1;
        EXPECT_EQ(juDigit(0, t), sign * row.upper) << row.term;
        EXPECT_EQ(juDigit(1, t), sign * row.middle) << row.term;
        EXPECT_EQ(juDigit(2, t), sign * row.lower) << row.term;
    }
    // 0 is not a ju number, so it can stand for a yuan or term outside the table.
    EXPECT_EQ(juDigit(3, 0), 0);
    EXPECT_EQ(juDigit(0, 24), 0);
    EXPECT_EQ(juDigit(0, -1), 0);
}

TEST(QiMenTables, BranchLiesInItsRingIndex) {
    // The ring runs through palaces 1, 8, 3, 4, 9, 2, 7, 6. Corner palaces hold two branches, so
    // branches 1 and 2 both give ring index 1, which is palace 8.
    const int expected[12] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7};
    const int palaces[12] = {1, 8, 8, 3, 4, 4, 9, 2, 2, 7, 6, 6};
    for (int b = 0; b < 12; ++b) {
        EXPECT_EQ(ringIndexOfBranch(b), expected[b]) << b;
        EXPECT_EQ(palaceOfBranch(b), palaces[b]) << b;
    }
    // The failure values differ because 0 is a real ring index but not a real palace.
    EXPECT_EQ(ringIndexOfBranch(12), -1);
    EXPECT_EQ(palaceOfBranch(-1), 0);
}

TEST(QiMenTables, SixYiOfXunHead) {
    const struct { const char* head; const char* yi; } rows[] = {
        {"甲子", "戊"}, {"甲寅", "癸"}, {"甲辰", "壬"}, {"甲午", "辛"}, {"甲申", "庚"}, {"甲戌", "己"}};
    for (const auto& r : rows)
        EXPECT_EQ(sixYiOfXunHead(r.head).value_or(""), r.yi) << r.head;
    // 乙丑 is a real pillar but heads no xun, so it is refused just like the impossible 甲丑.
    EXPECT_FALSE(sixYiOfXunHead("乙丑").has_value());
    EXPECT_FALSE(sixYiOfXunHead("甲丑").has_value());
    EXPECT_FALSE(sixYiOfXunHead("").has_value());
}

TEST(QiMenTables, XunIndexHiddenJiaAndVoidBranches) {
    EXPECT_EQ(xunIndexOf("丙寅"), 0);
    EXPECT_EQ(xunIndexOf("丙子"), 1);
    EXPECT_EQ(xunIndexOf("癸亥"), 5);
    EXPECT_EQ(xunIndexOf("甲丑"), -1);  // no such pillar
    EXPECT_EQ(xunIndexOf("x"), -1);
    EXPECT_EQ(hiddenJiaStem("甲午"), "辛");
    EXPECT_EQ(hiddenJiaStem("bad"), "");
    // A xun has ten pillars and so leaves two of the twelve branches out: from 甲子 it uses 0 to 9
    // and leaves 10 and 11. 丙子 is in the xun of 甲戌, which leaves 8 and 9.
    EXPECT_EQ(*xunEmptyBranches("甲子"), (std::array<int, 2>{10, 11}));
    EXPECT_EQ(*xunEmptyBranches("丙子"), (std::array<int, 2>{8, 9}));
    EXPECT_FALSE(xunEmptyBranches("").has_value());
}

TEST(QiMenTables, HorseBranches) {
    // 申子辰 -> 寅, 寅午戌 -> 申, 巳酉丑 -> 亥, 亥卯未 -> 巳
    const int horse[12] = {2, 11, 8, 5, 2, 11, 8, 5, 2, 11, 8, 5};
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(horseBranch(b), horse[b]) << b;
    EXPECT_EQ(horseBranch(12), -1);
}

TEST(QiMenTables, JuTextOf) {
    EXPECT_EQ(juTextOf(3), "阳遁三局");
    EXPECT_EQ(juTextOf(-9), "阴遁九局");
    // Zero is still named and falls on the yin side, because only positive numbers read as yang.
    EXPECT_EQ(juTextOf(0), "阴遁零局");
    EXPECT_EQ(juTextOf(10), "");
    EXPECT_EQ(juTextOf(-12), "");
}

TEST(QiMenTables, PalaceInfoCentreHasNoDoor) {
    const auto centre = palaceInfo(5);
    ASSERT_TRUE(centre);
    // The centre is not on the ring, hence -1. Palace 6 closes the ring at index 7.
    EXPECT_EQ(centre->index, -1);
    EXPECT_EQ(centre->star, "天禽");
    EXPECT_TRUE(centre->door.empty());
    EXPECT_EQ(palaceInfo(8)->door, "生门");
    EXPECT_EQ(palaceInfo(6)->index, 7);
    EXPECT_FALSE(palaceInfo(0));
    EXPECT_FALSE(palaceInfo(10));
}

TEST(QiMenTables, AttachPalaceRules) {
    for (int t = 0; t < 24; ++t) {
        EXPECT_EQ(attachPalace(0, t), 2);
        EXPECT_EQ(attachPalace(1, t), t < 12 ? 8 : 2) << t;
    }
    // Rule 2 changes palace just after a solstice or equinox, so the rows come in pairs around
    // each step: 0 and 1, 6 and 7, 12 and 13, 18 and 19.
    const struct { int t, four, eight; } rows[] = {{0, 6, 1},  {1, 8, 1},  {6, 8, 3},  {7, 4, 3},
                                                   {12, 4, 9}, {13, 2, 9}, {18, 2, 7}, {19, 6, 7},
                                                   {21, 6, 6}, {23, 6, 6}};
    for (const auto& r : rows) {
        EXPECT_EQ(attachPalace(2, r.t), r.four) << r.t;
        EXPECT_EQ(attachPalace(3, r.t), r.eight) << r.t;
        EXPECT_EQ(attachPalace(7, r.t), r.eight) << r.t;  // any value above 3 takes 寄八节法
        EXPECT_EQ(attachPalace(-1, r.t), r.eight) << r.t;
    }
    EXPECT_EQ(attachPalace(2, -1), 2);  // no key lists it
}

TEST(QiMenTables, ValueForListedKey) {
    // A key lists whole numbers separated by commas. 0 is a digit of "10" but is not listed, so it
    // gets the default 2.
    const ListedKeyMap map{{"1,11", 5}, {"10", 6}};
    EXPECT_EQ(valueForListedKey(map, 1), 5);
    EXPECT_EQ(valueForListedKey(map, 11), 5);
    EXPECT_EQ(valueForListedKey(map, 10), 6);
    EXPECT_EQ(valueForListedKey(map, 0), 2);
}

TEST(QiMenTables, PlaceStemRing) {
    // The stems run 戊己庚辛壬癸丁丙乙 and the array is indexed by palace number. Starting at 5 and going
    // forward, 9 is followed by 1, which leaves 乙 for palace 4. Backward from 丁 in 2, the step
    // after palace 1 is 9.
    const auto ring = placeStemRing(5, "戊", true);
    EXPECT_EQ(ring[5], "戊");
    EXPECT_EQ(ring[6], "己");
    EXPECT_EQ(ring[4], "乙");
    const auto back = placeStemRing(2, "丁", false);
    EXPECT_EQ(back[2], "丁");
    EXPECT_EQ(back[1], "丙");
    EXPECT_EQ(back[9], "乙");
    EXPECT_EQ(back[8], "戊");
    // A start palace outside 1 to 9, or 甲, which is not in the sequence, leaves the slots empty.
    EXPECT_EQ(placeStemRing(0, "戊", true)[1], "");
    EXPECT_EQ(placeStemRing(3, "甲", true)[3], "");
}

/*
 * Checks how trigram numbers, line values and moving lines become the six-character keys under
 * which hexagrams are named. A key holds the upper trigram's three lines, then the lower's, each
 * from the top line down, with 1 for a solid and 0 for a broken line.
 */
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ovantu::hexagram;

TEST(HexagramKeys, TrigramNumbersRunQianDuiLiZhenXunKanGenKun)
{
    const char* names[] = {"乾", "兑", "离", "震", "巽", "坎", "艮", "坤"};
    for (int n = 1; n <= 8; ++n) {
        // A Chinese character takes three bytes in UTF-8, hence substr(0, 3).
        EXPECT_EQ(trigramNames[n - 1], names[n - 1]);
        // The doubled trigram's name opens with the trigram itself.
        EXPECT_EQ(std::string(hexagramName(hexagramKey(n, n))).substr(0, 3), names[n - 1]) << n;
        EXPECT_EQ(trigramNumber(trigramLines[n - 1]), n);
    }
    // A value other than 0 or 1, or a wrong length, gives 0, which is no trigram's number.
    EXPECT_EQ(trigramNumber(std::vector<int>{1, 2, 1}), 0);
    EXPECT_EQ(trigramNumber(std::vector<int>{1, 1}), 0);
}

TEST(HexagramKeys, UpperTrigramGivesTheFirstThreeCharacters)
{
    struct Case { int upper, lower; const char* key; const char* name; };
    const Case cases[] = {
        {1, 1, "111111", "乾为天"}, {8, 8, "000000", "坤为地"}, {6, 4, "010001", "水雷屯"},
        {7, 6, "100010", "山水蒙"}, {4, 6, "001010", "雷水解"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexagramKey(c.upper, c.lower), c.key);
        EXPECT_EQ(hexagramName(c.key), c.name);
    }
}

TEST(HexagramKeys, ChangedKeys)
{
    const std::vector<int> none(6, 0), all(6, 1);
    struct Case { int upper, lower, moving; std::vector<int> marks; const char* key; const char* name; };
    // A moving number counts from the bottom, so n flips the character at index 6 - n: 1 turns
    // 111111 into 111110, and 2 turns 010001 into 010011. Marks run in key order, from the top:
    // {1, 0, 0, 0, 0, 1} flips the first and last characters of 111000 and gives 011001. The
    // number wins when it is 1 to 6.
    const Case cases[] = {
        {1, 1, 1, all, "111110", "天风姤"},
        {1, 1, 1, none, "111110", "天风姤"},
        {1, 1, 6, none, "011111", "泽天夬"},
        {8, 8, 3, all, "000100", "地山谦"}, // the number replaces the marks
        {6, 4, 2, none, "010011", "水泽节"},
        {1, 1, 0, all, "000000", "坤为地"},
        {1, 8, 0, {1, 0, 0, 0, 0, 1}, "011001", "泽雷随"},
        {1, 1, 0, {2, 0, 0, 0, 0, 0}, "111111", "乾为天"}, // only a 1 moves
        {1, 1, -1, {0, 0, 0, 0, 0, 1}, "111110", "天风姤"}, // below 0 uses the marks
    };
    for (const auto& c : cases) {
        const auto marksBefore = c.marks;
        EXPECT_EQ(changedHexagramKey(c.upper, c.lower, c.moving, c.marks), c.key) << c.name;
        EXPECT_EQ(hexagramName(c.key), c.name);
        EXPECT_EQ(c.marks, marksBefore);
    }
}

TEST(HexagramKeys, NoMarksGiveTheMainKeyForEveryPair)
{
    const std::vector<int> none(6, 0);
    for (int u = 1; u <= 8; ++u)
        for (int l = 1; l <= 8; ++l)
            EXPECT_EQ(changedHexagramKey(u, l, 0, none), hexagramKey(u, l));
}

TEST(HexagramKeys, OutOfRangeArgumentsRaise)
{
    const std::vector<int> none(6, 0), five(5, 0);
    EXPECT_THROW(hexagramKey(0, 1), OutOfRange);
    EXPECT_THROW(hexagramKey(9, 1), OutOfRange);
    EXPECT_THROW(hexagramKey(1, 9), OutOfRange);
    EXPECT_THROW(changedHexagramKey(1, 1, 7, none), OutOfRange);
    // With the number 0 the marks are read, so there must be six of them.
    EXPECT_THROW(changedHexagramKey(1, 1, 0, five), OutOfRange);
    EXPECT_THROW(changedHexagramKey(0, 1, 1, none), OutOfRange);
    EXPECT_EQ(changedHexagramKey(1, 1, 2, five), "111101"); // marks unused with a number
}

TEST(HexagramKeys, KeyOfLines)
{
    // Lines keep their order in the key. Bad input gives an empty key here, where hexagramKey
    // throws.
    EXPECT_EQ(keyOfLines(std::vector<int>{0, 1, 0, 0, 0, 1}), "010001");
    EXPECT_EQ(keyOfLines(std::vector<int>{0, 1, 0, 0, 0, 2}), "");
    EXPECT_EQ(keyOfLines(std::vector<int>{1, 1, 1, 1, 1}), "");
}

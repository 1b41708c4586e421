/*
 * Checks the mapping from hexagram names to palaces in three ways: single lookups, a tally over
 * the whole map, and a rebuild of its row order. The rebuild goes from a trigram number through a
 * flipped six-digit key to the name expected in that row.
 */
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"
#include "hexagram/PalaceMap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ovantu::hexagram;

TEST(PalaceMap, NamedCases)
{
    const char* cases[][2] = {
        {"乾为天", "乾"}, {"火天大有", "乾"}, {"天水讼", "离"}, {"地水师", "坎"}, {"水地比", "坤"},
        {"山风蛊", "巽"}, {"雷泽归妹", "兑"}, {"风山渐", "艮"}, {"泽雷随", "震"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexagramPalace(c[0]), c[1]) << c[0];
    // A lone trigram name or a key is not a hexagram name, so neither finds a palace.
    EXPECT_EQ(hexagramPalace("乾"), std::nullopt);
    EXPECT_EQ(hexagramPalace("111111"), std::nullopt);
}

TEST(PalaceMap, KeysAreExactlyTheTextNamesAndEachPalaceHoldsEight)
{
    std::set<std::string_view> textNames, mapNames;
    for (const auto& e : hexagramTexts())
        textNames.insert(e.m);
    std::map<std::string_view, int> count;
    for (const auto& p : hexagramPalaceMap()) {
        mapNames.insert(p.name);
        ++count[p.palace];
    }
    // Equal sets alone would hide a repeated row; eight palaces of eight also fix the total at 64.
    EXPECT_EQ(textNames, mapNames);
    EXPECT_EQ(count.size(), 8u);
    for (const auto& [palace, n] : count)
        EXPECT_EQ(n, 8) << palace;
}

// Replays the eight-palace rule (lines counted from the bottom) and checks the
// map's order: palaces by trigram number, generations 本宫 … 归魂.
TEST(PalaceMap, FollowsTheEightPalaceRule)
{
    const auto map = hexagramPalaceMap();
    for (int p = 1; p <= 8; ++p) {
        std::string key = hexagramKey(p, p);
        auto flipFromBottom = [&key](int line) { // line 1..6
            char& c = key[static_cast<std::size_t>(6 - line)];
            c = c == '1' ? '0' : '1';
        };
        std::vector<std::string> keys{key};
        for (int line = 1; line <= 5; ++line) {
            flipFromBottom(line);
            keys.push_back(key);
        }
        flipFromBottom(4); // 游魂
        keys.push_back(key);
        key = key.substr(0, 3) + hexagramKey(p, p).substr(3); // 归魂
        keys.push_back(key);
        for (std::size_t g = 0; g < 8; ++g) {
            const auto& row = map[static_cast<std::size_t>(p - 1) * 8 + g];
            EXPECT_EQ(row.name, hexagramName(keys[g])) << p << " " << g;
            EXPECT_EQ(row.palace, trigramNames[static_cast<std::size_t>(p - 1)]);
        }
    }
}

#include "hexagram/HexagramTexts.h"
#include "hexagram/PalaceMap.h"
#include "liuyao/Najia.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

using namespace ovantu::liuyao;

namespace {

// "壬 壬 壬 甲 甲 甲" → six texts.
SixTexts six(const std::string& spaced)
{
    SixTexts out;
    std::istringstream in(spaced);
    for (auto& t : out)
        in >> t;
    return out;
}

// U+3000 fills the empty cells of the table; an empty string or an ASCII space would not compare
// equal to it.
const std::string B = "　";

// pos counts from the top and must be below 6, as the array access is unchecked; 4 is the second
// line from the bottom.
SixTexts blanksExcept(std::size_t pos, const std::string& text)
{
    SixTexts out;
    out.fill(B);
    out[pos] = text;
    return out;
}

} // namespace

TEST(NajiaTable, QianWeiTian)
{
    const auto e = najiaEntry(std::vector<int>{1, 1, 1, 1, 1, 1});
    EXPECT_EQ(e.guaMing, "乾为天");
    EXPECT_EQ(e.gongWei, "乾");
    EXPECT_EQ(e.jieShiGua, "本宫");
    EXPECT_EQ(e.leiShu, "六冲");
    EXPECT_EQ(e.shiYingYao, (SixTexts{"世", B, B, "应", B, B}));
    EXPECT_EQ(e.guaTianGan, six("壬 壬 壬 甲 甲 甲"));
    EXPECT_EQ(e.guaDiZhi, six("戌 申 午 辰 寅 子"));
    // The palace is metal: earth 戌 and 辰 give 父, metal 申 兄, fire 午 官, wood 寅 财 and water 子 孙.
    EXPECT_EQ(e.guaLiuQin, six("父 兄 官 父 财 孙"));
    EXPECT_EQ(e.fuColors, (SixInts{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(e.shiYouFuShen);
    // Hidden lines are filled even where nothing is marked, so fuColors, not a non-empty text,
    // tells whether a hidden spirit applies.
    EXPECT_EQ(e.fuTianGan, six("癸 癸 癸 乙 乙 乙"));
    EXPECT_EQ(e.fuDiZhi, six("酉 亥 丑 卯 巳 未"));
    EXPECT_EQ(e.fuLiuQin, six("兄 孙 父 财 官 父"));
    EXPECT_EQ(e.fuQianGan, SixTexts({B, B, B, B, B, B}));
    // In this column 壬 and 甲 change places: the upper half's 壬 reads 甲 and the lower half's 甲
    // reads 壬.
    EXPECT_EQ(e.shiQianGan, six("甲 甲 甲 壬 壬 壬"));
}

TEST(NajiaTable, TianFengGou)
{
    const auto e = najiaEntry(std::vector<int>{1, 1, 1, 1, 1, 0});
    EXPECT_EQ(e.guaMing, "天风姤");
    EXPECT_EQ(e.jieShiGua, "一世");
    EXPECT_EQ(e.shiYingYao, (SixTexts{B, B, "应", B, B, "世"}));
    // 财 is the one relative missing from these six, and the marked line below supplies it as 甲寅财.
    EXPECT_EQ(e.guaLiuQin, six("父 兄 官 兄 孙 父"));
    EXPECT_EQ(e.fuColors, (SixInts{0, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(e.shiYouFuShen);
    EXPECT_EQ(e.fuTianGan[4] + e.fuDiZhi[4] + e.fuLiuQin[4], "甲寅财");
    EXPECT_EQ(e.fuTianGan, six("癸 癸 癸 甲 甲 甲"));
    EXPECT_EQ(e.fuDiZhi, six("酉 亥 丑 辰 寅 子"));
    EXPECT_EQ(e.fuLiuQin, six("兄 孙 父 父 财 孙"));
    // Only the marked line has a text here: its hidden stem 甲 appears exchanged as 壬.
    EXPECT_EQ(e.fuQianGan, blanksExcept(4, "壬"));
    EXPECT_EQ(e.shiQianGan, six("甲 甲 甲 辛 辛 辛")); // yin half: 壬 and 甲 exchanged
}

// The worked entries: name, palace, generation, 世 line, 应 line (from the
// bottom) and the marked lines with their hidden spirit.
TEST(NajiaTable, WorkedEntries)
{
    struct Case {
        std::vector<int> lines;
        const char *name, *palace, *generation;
        int shi, ying;
        std::map<int, std::string> hidden; // line from the bottom → stem branch relative
    };
    const Case cases[] = {
        {{0, 1, 0, 0, 0, 1}, "水雷屯", "坎", "二世", 2, 5, {{3, "戊午财"}}},
        {{0, 0, 0, 1, 1, 1}, "地天泰", "坤", "三世", 3, 6, {{2, "乙巳父"}}},
        {{1, 0, 0, 1, 1, 0}, "山风蛊", "巽", "归魂", 3, 6, {{5, "辛巳孙"}}},
        {{1, 1, 0, 1, 0, 0}, "风山渐", "艮", "归魂", 3, 6, {{5, "丙子财"}}},
        {{1, 0, 1, 0, 0, 0}, "火地晋", "乾", "游魂", 4, 1, {{1, "甲子孙"}}},
    };
    for (const auto& c : cases) {
        const auto e = najiaEntry(c.lines);
        EXPECT_EQ(e.guaMing, c.name);
        EXPECT_EQ(e.gongWei, c.palace) << c.name;
        EXPECT_EQ(e.jieShiGua, c.generation) << c.name;
        EXPECT_EQ(e.shiYingYao[static_cast<std::size_t>(6 - c.shi)], "世") << c.name;
        EXPECT_EQ(e.shiYingYao[static_cast<std::size_t>(6 - c.ying)], "应") << c.name;
        // Collecting all marked lines and comparing whole maps makes an extra mark fail as well as
        // a missing or wrong one.
        std::map<int, std::string> hidden;
        for (int line = 1; line <= 6; ++line) {
            const auto p = static_cast<std::size_t>(6 - line);
            if (e.fuColors[p])
                hidden[line] = e.fuTianGan[p] + e.fuDiZhi[p] + e.fuLiuQin[p];
        }
        EXPECT_EQ(hidden, c.hidden) << c.name;
    }
    const auto zhun = najiaEntry(std::vector<int>{0, 1, 0, 0, 0, 1});
    EXPECT_EQ(zhun.guaTianGan, six("戊 戊 戊 庚 庚 庚"));
    EXPECT_EQ(zhun.guaDiZhi, six("子 戌 申 辰 寅 子"));
    EXPECT_EQ(zhun.guaLiuQin, six("兄 官 父 官 孙 兄"));
    const auto tai = najiaEntry(std::vector<int>{0, 0, 0, 1, 1, 1});
    EXPECT_EQ(tai.leiShu, "六合");
    EXPECT_EQ(tai.guaTianGan, six("癸 癸 癸 甲 甲 甲"));
    EXPECT_EQ(tai.shiQianGan, six("乙 乙 乙 壬 壬 壬"));
    EXPECT_EQ(tai.fuQianGan, blanksExcept(4, "癸"));
    const auto gu = najiaEntry(std::vector<int>{1, 0, 0, 1, 1, 0});
    EXPECT_EQ(gu.fuTianGan, six("辛 辛 辛 庚 庚 庚"));
    EXPECT_EQ(gu.fuDiZhi, six("卯 巳 未 辰 寅 子"));
    EXPECT_EQ(gu.fuLiuQin, six("兄 孙 财 财 兄 父"));
    const auto jian = najiaEntry(std::vector<int>{1, 1, 0, 1, 0, 0});
    EXPECT_EQ(jian.fuTianGan, six("丙 丙 丙 丁 丁 丁"));
    EXPECT_EQ(jian.fuDiZhi, six("寅 子 戌 丑 卯 巳"));
    EXPECT_EQ(jian.fuLiuQin, six("官 财 兄 兄 官 父"));
    // 火地晋 belongs to the 乾 palace, and its hidden lines are the complete lines of 乾为天, not just
    // the marked one.
    const auto jin = najiaEntry(std::vector<int>{1, 0, 1, 0, 0, 0});
    const auto qian = najiaEntry(std::vector<int>{1, 1, 1, 1, 1, 1});
    EXPECT_EQ(jin.fuTianGan, qian.guaTianGan);
    EXPECT_EQ(jin.fuDiZhi, qian.guaDiZhi);
    EXPECT_EQ(jin.fuLiuQin, qian.guaLiuQin);
}

TEST(NajiaTable, OrderClassesAndMarkCounts)
{
    // Each group of eight is one palace, beginning with the hexagram that is its own palace's
    // first, so i % 8 gives the generation: 火地晋 at index 6 is 游魂.
    const char* order[64] = {
        "乾为天", "天风姤", "天山遁", "天地否", "风地观", "山地剥", "火地晋", "火天大有",
        "震为雷", "雷地豫", "雷水解", "雷风恒", "地风升", "水风井", "泽风大过", "泽雷随",
        "坎为水", "水泽节", "水雷屯", "水火既济", "泽火革", "雷火丰", "地火明夷", "地水师",
        "艮为山", "山火贲", "山天大畜", "山泽损", "火泽睽", "天泽履", "风泽中孚", "风山渐",
        "坤为地", "地雷复", "地泽临", "地天泰", "雷天大壮", "泽天夬", "水天需", "水地比",
        "巽为风", "风天小畜", "风火家人", "风雷益", "天雷无妄", "火雷噬嗑", "山雷颐", "山风蛊",
        "离为火", "火山旅", "火风鼎", "火水未济", "山水蒙", "风水涣", "天水讼", "天火同人",
        "兑为泽", "泽水困", "泽地萃", "泽山咸", "水山蹇", "地山谦", "雷山小过", "雷泽归妹",
    };
    const char* generations[8] = {"本宫", "一世", "二世", "三世", "四世", "五世", "游魂", "归魂"};
    // These ten and the eight below do not overlap; the other 46 hexagrams must have an empty
    // leiShu.
    const std::set<std::string> chong{"乾为天", "震为雷", "坎为水", "艮为山", "坤为地", "巽为风", "离为火",
                                      "兑为泽", "天雷无妄", "雷天大壮"};
    const std::set<std::string> he{"天地否", "雷地豫", "水泽节", "山火贲", "地雷复", "地天泰", "火山旅", "泽水困"};
    const std::set<std::string> unmarked{"乾为天", "震为雷", "坎为水", "艮为山", "坤为地", "巽为风", "离为火",
                                         "兑为泽", "火天大有", "水泽节", "雷火丰", "地水师", "地泽临", "雷天大壮",
                                         "水地比", "天雷无妄", "火雷噬嗑", "天火同人", "泽水困", "泽地萃"};
    std::map<int, int> markCount;
    std::set<std::string> keys;
    const auto table = najiaTable();
    for (std::size_t i = 0; i < 64; ++i) {
        const auto& row = table[i];
        EXPECT_EQ(row.guaMing, order[i]);
        EXPECT_EQ(row.jieShiGua, generations[i % 8]);
        // Same names and palaces as the text map and the palace map.
        std::string key;
        // Builds the text key of the other maps from the top line down, so 天风姤 becomes "111110".
        for (int v : row.guaXinXi)
            key += static_cast<char>('0' + v);
        keys.insert(key);
        EXPECT_EQ(ovantu::hexagram::hexagramName(key), row.guaMing);
        EXPECT_EQ(ovantu::hexagram::hexagramPalace(row.guaMing), row.gongWei);
        const std::string name(row.guaMing);
        EXPECT_EQ(row.leiShu, chong.count(name) ? "六冲" : he.count(name) ? "六合" : "") << name;
        int marks = 0;
        for (std::size_t p = 0; p < 6; ++p)
            marks += row.fuColors[p];
        ++markCount[marks];
        // Checked in both directions: a listed hexagram must have no mark, and an unlisted one
        // must have at least one.
        EXPECT_EQ(marks == 0, unmarked.count(name) == 1) << name;
        EXPECT_EQ(row.shiYouFuShen, marks > 0) << name;
        for (std::size_t p = 0; p < 6; ++p) {
            const bool marked = row.fuColors[p] == 1;
            // The exchanged hidden stem is blank exactly where the line is unmarked, so the two
            // columns cannot drift apart.
            EXPECT_EQ(row.fuQianGan[p] == B, !marked) << name << p;
        }
    }
    // Six binary lines allow 64 patterns, so 64 different keys mean that each pattern occurs once.
    EXPECT_EQ(keys.size(), 64u);
    // 20 + 32 + 12 covers all 64 entries, and no hexagram has more than two marked lines.
    EXPECT_EQ(markCount, (std::map<int, int>{{0, 20}, {1, 32}, {2, 12}}));
}

TEST(NajiaTable, EveryCallGivesItsOwnCopy)
{
    auto first = najiaEntry(std::vector<int>{1, 1, 1, 1, 1, 0});
    // Changes a text, an array element and a mark, so a result sharing any of them with the table
    // would spoil the second lookup.
    first.guaMing = "changed";
    first.guaLiuQin[0] = "x";
    first.fuColors[4] = 0;
    const auto second = najiaEntry(std::vector<int>{1, 1, 1, 1, 1, 0});
    EXPECT_EQ(second.guaMing, "天风姤");
    EXPECT_EQ(second.guaLiuQin[0], "父");
    EXPECT_EQ(second.fuColors[4], 1);
}

TEST(NajiaTable, InvalidLinesRaise)
{
    // Covers a value above 1, five lines, seven lines, none at all and a negative value; each must
    // throw, not pick some entry.
    for (const auto& lines : std::vector<std::vector<int>>{
             {1, 1, 1, 1, 1, 2}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {}, {-1, 0, 0, 0, 0, 0}})
        EXPECT_THROW(najiaEntry(lines), LiuYaoError);
}

TEST(NajiaTable, MapFormKeepsTheKeyOrder)
{
    const auto json = toJson(najiaEntry(std::vector<int>{1, 1, 1, 1, 1, 1}));
    // Comparing vectors makes the position of each key count, so a moved, added or dropped key
    // fails.
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"guaMing", "guaXinXi", "gongWei", "leiShu", "jieShiGua",
                                              "shiYouFuShen", "fuColors", "fuLiuQin", "fuTianGan", "fuQianGan",
                                              "fuDiZhi", "guaLiuQin", "guaTianGan", "shiQianGan", "guaDiZhi",
                                              "shiYingYao"}));
}

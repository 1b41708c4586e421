/*
 * Pins the table of hexagram texts: its order, its keys, the labels that open each text, some
 * entries word for word, and the JSON form. Entries are reached either by walking hexagramTexts()
 * or by key through hexagramText(), and both ways must arrive at the same objects. The general
 * checks derive the expected name and line labels from the key's digits, so a text filed under the
 * wrong key shows up even where it is not quoted here.
 */
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ovantu::hexagram;

namespace {

// substr cuts its count to the text's length, so a text shorter than the prefix compares unequal
// and does not throw.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Builds the label of a line counted from 0 at the bottom. The outer lines put the place first,
// the inner ones the number: index 0 yang gives 初九, index 1 yin gives 六二. The index must be 0 to
// 5, the size of the place table.
std::string lineName(int index, bool yang)
{
    const char* word = yang ? "九" : "六";
    const char* place[] = {"初", "二", "三", "四", "五", "上"};
    if (index == 0 || index == 5)
        return std::string(place[index]) + word;
    return std::string(word) + place[index];
}

} // namespace

TEST(HexagramTexts, TheSixtyFourNamesAndKeysInBookOrder)
{
    // Keys are written from the top line down, so the upper trigram comes first: 水雷屯 is 010 for 水,
    // then 001 for 雷.
    const char* expected[64][2] = {
        {"乾为天", "111111"}, {"坤为地", "000000"}, {"水雷屯", "010001"}, {"山水蒙", "100010"},
        {"水天需", "010111"}, {"天水讼", "111010"}, {"地水师", "000010"}, {"水地比", "010000"},
        {"风天小畜", "110111"}, {"天泽履", "111011"}, {"地天泰", "000111"}, {"天地否", "111000"},
        {"天火同人", "111101"}, {"火天大有", "101111"}, {"地山谦", "000100"}, {"雷地豫", "001000"},
        {"泽雷随", "011001"}, {"山风蛊", "100110"}, {"地泽临", "000011"}, {"风地观", "110000"},
        {"火雷噬嗑", "101001"}, {"山火贲", "100101"}, {"山地剥", "100000"}, {"地雷复", "000001"},
        {"天雷无妄", "111001"}, {"山天大畜", "100111"}, {"山雷颐", "100001"}, {"泽风大过", "011110"},
        {"坎为水", "010010"}, {"离为火", "101101"}, {"泽山咸", "011100"}, {"雷风恒", "001110"},
        {"天山遁", "111100"}, {"雷天大壮", "001111"}, {"火地晋", "101000"}, {"地火明夷", "000101"},
        {"风火家人", "110101"}, {"火泽睽", "101011"}, {"水山蹇", "010100"}, {"雷水解", "001010"},
        {"山泽损", "100011"}, {"风雷益", "110001"}, {"泽天夬", "011111"}, {"天风姤", "111110"},
        {"泽地萃", "011000"}, {"地风升", "000110"}, {"泽水困", "011010"}, {"水风井", "010110"},
        {"泽火革", "011101"}, {"火风鼎", "101110"}, {"震为雷", "001001"}, {"艮为山", "100100"},
        {"风山渐", "110100"}, {"雷泽归妹", "001011"}, {"雷火丰", "001101"}, {"火山旅", "101100"},
        {"巽为风", "110110"}, {"兑为泽", "011011"}, {"风水涣", "110010"}, {"水泽节", "010011"},
        {"风泽中孚", "110011"}, {"雷山小过", "001100"}, {"水火既济", "010101"}, {"火水未济", "101010"},
    };
    // The address check below needs this to be a view of the table; a container copied into `all`
    // would have addresses of its own.
    const auto all = hexagramTexts();
    std::set<std::string_view> keys;
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(all[i].m, expected[i][0]) << i;
        EXPECT_EQ(all[i].key, expected[i][1]) << i;
        const auto* byKey = hexagramText(expected[i][1]);
        ASSERT_NE(byKey, nullptr);
        EXPECT_EQ(byKey, &all[i]); // the shared entry, not a copy
        keys.insert(all[i].key);
    }
    EXPECT_EQ(keys.size(), 64u);
}

TEST(HexagramTexts, NamesAgreeWithTheirKeys)
{
    for (const auto& e : hexagramTexts()) {
        const int upper = trigramNumber(std::vector<int>{e.key[0] - '0', e.key[1] - '0', e.key[2] - '0'});
        const int lower = trigramNumber(std::vector<int>{e.key[3] - '0', e.key[4] - '0', e.key[5] - '0'});
        // Trigram numbers start at 1, hence the index minus one. A doubled trigram is named by
        // name, 为 and image, as 乾为天; the others open with the upper and lower images, as 水雷 in
        // 水雷屯. Only the prefix is compared, since the rest is the hexagram's own name.
        std::string prefix = upper == lower
            ? std::string(trigramNames[upper - 1]) + "为" + std::string(trigramImages[upper - 1])
            : std::string(trigramImages[upper - 1]) + std::string(trigramImages[lower - 1]);
        EXPECT_TRUE(startsWith(e.m, prefix)) << e.m;
    }
}

TEST(HexagramTexts, LabelsAndLineNames)
{
    for (const auto& e : hexagramTexts()) {
        EXPECT_TRUE(startsWith(e.t, "《彖》曰：")) << e.m;
        EXPECT_TRUE(startsWith(e.x, "《象》曰：")) << e.m;
        EXPECT_FALSE(e.m.empty() || e.y.empty());
        EXPECT_EQ(e.hasYong(), e.key == "111111" || e.key == "000000") << e.m;
        for (int i = 0; i < 6; ++i) {
            const auto& line = e.yao[static_cast<std::size_t>(i)];
            EXPECT_EQ(line.index, i);
            EXPECT_TRUE(startsWith(line.y, lineName(i, e.key[static_cast<std::size_t>(5 - i)] == '1') + "："))
                << e.m << " " << i;
            EXPECT_TRUE(startsWith(line.x, "《象》曰：")) << e.m << " " << i;
        }
    }
}

TEST(HexagramTexts, TheWholeZhunEntry)
{
    const auto* e = hexagramText("010001");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m, "水雷屯");
    EXPECT_EQ(e->y, "屯：元，亨，利，贞，勿用，有攸往，利建侯。");
    EXPECT_EQ(e->t, "《彖》曰：屯，刚柔始交而难生，动乎险中，大亨贞。雷雨之动满盈，天造草昧，宜建侯而不宁。");
    EXPECT_EQ(e->x, "《象》曰：云雷，屯；君子以经纶。");
    const char* lines[6][2] = {
        {"初九：磐桓，利居贞。利建侯。", "《象》曰：虽磐桓，志行正也。以贵下贱，大得民也。"},
        {"六二：屯如邅如，乘马班如。匪寇，婚媾。女子贞不字，十年乃字。", "《象》曰：六二之难，乘刚也。十年乃字，反常也。"},
        {"六三：即鹿无虞，惟入于林中，君子几不如舍，往吝。", "《象》曰：即鹿无虞，以从禽也。君子舍之，往吝穷也。"},
        {"六四：乘马班如，求婚媾。往吉，无不利。", "《象》曰：求而往，明也。"},
        {"九五：屯其膏，小贞吉，大贞凶。", "《象》曰：屯其膏，施未光也。"},
        {"上六：乘马班如，泣血涟如。", "《象》曰：泣血涟如，何可长也。"},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(e->yao[i].y, lines[i][0]) << i;
        EXPECT_EQ(e->yao[i].x, lines[i][1]) << i;
    }
    EXPECT_FALSE(e->hasYong());
}

TEST(HexagramTexts, QuotedParticulars)
{
    EXPECT_EQ(hexagramText("111111")->x,
              "《象》曰：天行健，君子以自强不息。潜龙勿用，阳在下也。见龙在田，德施普也。终日乾乾，反复道也。"
              "或跃在渊，进无咎也。飞龙在天，大人造也。亢龙有悔，盈不可久也。用九，天德不可为首也。");
    EXPECT_EQ(hexagramText("111111")->yao[0].x, "《象》曰：潜龙勿用，阳在下也。");
    EXPECT_EQ(hexagramText("111111")->yong, "用九：见群龙无首，吉。｜《象》曰：用九，天德不可为首也。");
    EXPECT_EQ(hexagramText("000000")->yong, "用六：利永贞。｜《象》曰：用六永贞，以大终也。");
    EXPECT_EQ(hexagramText("010010")->y, "坎：习坎，有孚，维心亨，行有尚。");
    // The name has 遁 while the judgement has 遯; making the two agree would break one of these
    // checks.
    EXPECT_EQ(hexagramText("111100")->m, "天山遁");
    EXPECT_EQ(hexagramText("111100")->y, "遯：亨，小利贞。");
    EXPECT_EQ(hexagramText("100010")->m, "山水蒙");
}

TEST(HexagramTexts, LookupsOutsideTheSixtyFourKeysFindNothing)
{
    // A key is exactly six digits of 0 or 1 without separators. Anything else gives a null pointer
    // from hexagramText, while hexagramName answers with an empty string.
    for (const char* key : {"1,1,1,1,1,1", "11111", "", "1111111", "11111a", "222222"})
        EXPECT_EQ(hexagramText(key), nullptr) << key;
    EXPECT_EQ(hexagramName("11111"), "");
}

TEST(HexagramTexts, MapForm)
{
    const auto zhun = toJson(*hexagramText("010001"));
    // The count is in bytes: 13 before the name, 9 for three UTF-8 characters, and the closing
    // quote.
    EXPECT_EQ(zhun.dump().substr(0, 23), R"({"gua":{"m":"水雷屯")");
    EXPECT_FALSE(zhun["gua"].contains("yong"));
    EXPECT_EQ(zhun["yao"][5]["index"], 5);
    const auto qian = toJson(*hexagramText("111111"));
    std::vector<std::string> keys;
    for (const auto& item : qian["gua"].items())
        keys.push_back(item.key());
    // This is not alphabetical order, so the JSON object has to keep the order of insertion.
    EXPECT_EQ(keys, (std::vector<std::string>{"m", "y", "t", "x", "yong"}));
}

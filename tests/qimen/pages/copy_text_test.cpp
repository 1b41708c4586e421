/*
 * Pins the plain texts built from a Qi Men chart: short labels and dates, the whole text for
 * copying, the view of one palace cell and the entries of a palace sheet. The copy tests share one
 * path: a nine-palace fixture goes into a sample input, a test alters its own copy, and the built
 * text is compared whole or line by line. Cell and sheet tests pass small JSON objects directly,
 * often with keys left out or null, since a chart's centre lacks many values. Line positions are
 * counted from zero, so an added header or star line shifts the expected indexes.
 */
#include "qimen/pages/QiMenPageTexts.h"

#include <gtest/gtest.h>

#include "kit/display/models/ChartComponents.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::pages;
using nlohmann::ordered_json;

namespace {

// The full-width space U+3000, as wide as one Chinese character, so columns can be counted in
// characters.
const std::string S1 = "\u3000";

// Repeats the string n times because the space is not a single char, which rules out the
// std::string fill constructor. Zero or a negative n gives an empty string.
std::string sp(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += S1;
    return s;
}

// Nine palaces in grid order; the centre (index 4) has only its earth stem, as on a rotating plate.
std::vector<ordered_json> rotatingPalaces() {
    // The arrays run in parallel: index i is the same palace in each. Index 4 is blank wherever
    // the loop below skips the centre, which keeps the later entries aligned.
    const char* gans[] = {"乙", "丙", "丁", "戊", "", "庚", "辛", "壬", "癸"};
    const char* earth[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬"};
    const char* stars[] = {"天辅", "天英", "天芮", "天冲", "", "天柱", "天任", "天蓬", "天心"};
    const char* doors[] = {"杜门", "景门", "死门", "伤门", "", "惊门", "生门", "休门", "开门"};
    const char* deities[] = {"值符", "螣蛇", "太阴", "六合", "", "白虎", "玄武", "九地", "九天"};
    // Grid position to palace number, rows 4 9 2, 3 5 7 and 8 1 6. Index 4 is palace 5 and index 7
    // is palace 1.
    const int luoshu[] = {4, 9, 2, 3, 5, 7, 8, 1, 6};
    std::vector<ordered_json> out;
    for (int i = 0; i < 9; ++i) {
        ordered_json p = ordered_json::object();
        p["luoshu"] = luoshu[i];
        p["earthGan"] = earth[i];
        // The centre's keys are absent, not empty, so the code under test has to cope with missing
        // keys as well as blank values.
        if (i != 4) {
            p["roofGan"] = gans[i];
            p["roofStar"] = stars[i];
            p["attachRoofStar"] = "";
            p["roofDoor"] = doors[i];
            p["roofDeity"] = deities[i];
        }
        out.push_back(p);
    }
    // Index 2 is palace 2. A filled attached star shortens both names, which is why the copy text
    // expects 丁芮禽 there and the full 乙天辅 in the first cell.
    out[2]["attachRoofStar"] = "天禽";  // 天芮 carrying 天禽
    return out;
}

// Each call returns a fresh value, so a test can change its input without touching another's. The
// date, pillars and header are fixed texts that are not computed from one another here.
QiMenCopyInput sampleInput() {
    QiMenCopyInput in;
    in.chartDate = CivilDateTime{2024, 7, 9, 15, 8, 0, 0};
    in.juType = 0;
    in.panType = 1;
    in.pillarsText = "甲辰年 辛未月 庚申日 甲申时";
    in.header = {{"juText", "阴遁2局"}, {"xunText", "甲申庚"}, {"zhiFuText", "天芮"}, {"zhiShiText", "死门"}};
    // The first eight slots hold stem and branch of year, month, day and hour in turn, matching
    // pillarsText. Slots 10 and 11 come out as 日空 and 时空 in the copy text; the rest stay blank.
    in.pillarList.assign(34, "");
    const char* first[] = {"甲", "辰", "辛", "未", "庚", "申", "甲", "申"};
    for (int i = 0; i < 8; ++i)
        in.pillarList[i] = first[i];
    in.pillarList[10] = "子丑";
    in.pillarList[11] = "午未";
    in.palaces = rotatingPalaces();
    return in;
}

// Splits at line breaks without keeping them. Text after the last break is not returned but fails
// the check below, so a missing final break can't go unnoticed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns a vector.
    EXPECT_EQ(start, text.size()) << "the text ends with a line break";
    return out;
}

} // namespace

// The leading 天 goes only when an attached star is given, so 天蓬 with a blank second argument keeps
// both characters. A name already down to one character stays as it is.
TEST(QiMenPageTexts, ShortStarName) {
    EXPECT_EQ(shortStarName("天芮", "天禽"), "芮");
    EXPECT_EQ(shortStarName("天禽", "天禽"), "禽");
    EXPECT_EQ(shortStarName("天蓬", ""), "天蓬");
    EXPECT_EQ(shortStarName("", "天禽"), "");
    EXPECT_EQ(shortStarName("禽", "天禽"), "禽");
}

// Picker index and ju key differ. Indexes 1 to 9 are the key itself, 10 to 18 give 9 minus the
// index, so 12 becomes -3, and an index outside the table falls back to 0.
TEST(QiMenPageTexts, JuTable) {
    EXPECT_EQ(juKeyAt(0), 0);
    EXPECT_EQ(juKeyAt(1), 1);
    EXPECT_EQ(juKeyAt(9), 9);
    EXPECT_EQ(juKeyAt(10), -1);
    EXPECT_EQ(juKeyAt(12), -3);
    EXPECT_EQ(juKeyAt(18), -9);
    EXPECT_EQ(juKeyAt(19), 0);
    EXPECT_EQ(juKeyAt(-1), 0);
    EXPECT_EQ(juLabelOf(-3), "阴遁3局");
    EXPECT_EQ(juLabelOf(5), "阳遁5局");
    EXPECT_EQ(juLabelOf(0), "默认");
    // The argument is a key, not an index: 12 lies beyond 9 and reads as the default, while picker
    // row 12 is 阴遁3局.
    EXPECT_EQ(juLabelOf(12), "默认");
    EXPECT_EQ(juPickerLabels().size(), 19u);
    EXPECT_EQ(juPickerLabels()[12], "阴遁3局");
}

TEST(QiMenPageTexts, MethodLabels) {
    struct Case { int ju, pan; const char* text; };
    // The plate type picks 转盘 or 飞盘, except for ju type 4, whose label is the same for both.
    // Unknown ju types give an empty label.
    const Case cases[] = {{0, 1, "茅山转盘"}, {1, 2, "置闰飞盘"}, {2, 1, "拆补转盘"}, {2, 2, "拆补飞盘"},
                          {4, 1, "建宗奇门"}, {4, 2, "建宗奇门"}, {3, 1, "选局转盘"}, {3, 2, "选局飞盘"},
                          {-1, 1, ""}, {7, 2, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(methodLabel(c.ju, c.pan), c.text) << c.ju << " " << c.pan;
}

TEST(QiMenPageTexts, Dates) {
    // Only hour and minute are padded here. The copy text pads month and day too, so the two
    // formats can't share one expectation.
    EXPECT_EQ(formatChartDate(CivilDateTime{2024, 7, 9, 0, 8}), "2024年7月9日 00:08");
    EXPECT_EQ(formatUnpadded(CivilDateTime{2024, 7, 9, 0, 8}), "2024-7-9 0:8");
}

TEST(QiMenCopyText, RotatingChartWithoutNianMingOrQuestion) {
    const QiMenCopyInput in = sampleInput();
    const std::string text = buildQiMenCopyText(in);
    // The star block comes from the library function itself, so this test pins its place in the
    // text and, at the end, its six line breaks, but not its wording.
    const std::string stars = ovantu::kitdisplay::shenShaSummaryText(in.pillarList, 2);
    std::string expected = "Ovantu 奇门排盘\n"
                           "2024年07月09日 15时08分 茅山转盘\n"
                           "甲辰年 辛未月 庚申日 甲申时\n"
                           "旬仪:甲申庚 日空:子丑 时空:午未\n"
                           "阴遁2局 值符:天芮 值使:死门\n"
                           "\n" + stars + "\n";
    // Cells start at columns 0, 5 and 10: three characters and two spaces each. Doors sit one
    // column further in, so two characters and three spaces lead to the next.
    expected += "乙天辅" + sp(2) + "丙天英" + sp(2) + "丁芮禽\n";
    expected += sp(1) + "杜门" + sp(3) + "景门" + sp(3) + "死门\n";
    expected += "甲值符" + sp(2) + "乙螣蛇" + sp(2) + "丙太阴\n\n";
    // The centre has no heaven stem or star, so the gap is 2 + 3 + 2 = 7 spaces. On the third line
    // its single earth stem takes one column and four spaces follow.
    expected += "戊天冲" + sp(7) + "庚天柱\n";
    expected += sp(1) + "伤门" + sp(8) + "惊门\n";
    expected += "丁六合" + sp(2) + "戊" + sp(4) + "己白虎\n\n";
    expected += "辛天任" + sp(2) + "壬天蓬" + sp(2) + "癸天心\n";
    expected += sp(1) + "生门" + sp(3) + "休门" + sp(3) + "开门\n";
    expected += "庚玄武" + sp(2) + "辛九地" + sp(2) + "壬九天\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(std::count(stars.begin(), stars.end(), '\n'), 6);
}

TEST(QiMenCopyText, FullMiddleRowForFlyingAndJianZong) {
    QiMenCopyInput in = sampleInput();
    // The centre gets a stem, star and deity but no door, so the door line below keeps its gap of
    // eight spaces.
    in.palaces[4] = {{"luoshu", 5}, {"roofGan", "己"}, {"roofStar", "天禽"}, {"attachRoofStar", ""},
                     {"earthGan", "戊"}, {"roofDeity", "太常"}};
    // Ju type 4 is paired with plate type 1 on purpose: it fills the centre without the flying
    // plate being chosen.
    for (auto [ju, pan, label] : {std::tuple{0, 2, "茅山飞盘"}, std::tuple{4, 1, "建宗奇门"}}) {
        in.juType = ju;
        in.panType = pan;
        const auto l = lines(buildQiMenCopyText(in));
        EXPECT_EQ(l[1], std::string("2024年07月09日 15时08分 ") + label);
        // Row 1 takes three lines and an empty one, so the middle row starts at index 17.
        const std::size_t row2 = 6 + 6 + 1 + 4;  // header, stars, empty line, row 1
        EXPECT_EQ(l[row2], "戊天冲" + sp(2) + "己天禽" + sp(2) + "庚天柱");
        EXPECT_EQ(l[row2 + 1], sp(1) + "伤门" + sp(8) + "惊门");
        EXPECT_EQ(l[row2 + 2], "丁六合" + sp(2) + "戊太常" + sp(2) + "己白虎");
    }
}

TEST(QiMenCopyText, NianMingLinesAndQuestion) {
    QiMenCopyInput in = sampleInput();
    // Sex, stem and branch, printed as 女 乙丑. The first person is left blank to show that the
    // second stands alone, with no gap for the missing line.
    in.nianMing2 = {"女", "乙", "丑"};
    in.question = "问事业";
    auto l = lines(buildQiMenCopyText(in));
    // 6 header lines with the empty one, 6 star lines, the empty line, then 年命二 and an empty line.
    EXPECT_EQ(l[12], "");
    EXPECT_EQ(l[13], "年命二:女 乙丑");
    EXPECT_EQ(l[14], "");
    EXPECT_EQ(l[15], "乙天辅" + sp(2) + "丙天英" + sp(2) + "丁芮禽");
    // The question closes the text after an empty line; without a question the text ends at the
    // last palace line.
    EXPECT_EQ(l[l.size() - 2], "");
    EXPECT_EQ(l.back(), "占问:问事业");

    in.nianMing1 = {"男", "甲", "子"};
    l = lines(buildQiMenCopyText(in));
    // The first person comes before the second, and the added line moves the empty line from index
    // 14 to 15.
    EXPECT_EQ(l[13], "年命一:男 甲子");
    EXPECT_EQ(l[14], "年命二:女 乙丑");
    EXPECT_EQ(l[15], "");
}

TEST(QiMenCopyText, MidnightAndLateHourAndMissingPalaces) {
    QiMenCopyInput in = sampleInput();
    in.chartDate = CivilDateTime{2024, 7, 9, 0, 8};
    EXPECT_EQ(lines(buildQiMenCopyText(in))[1], "2024年07月09日 00时08分 茅山转盘");
    // 23:30 keeps the civil date of the 9th; the printed day does not roll over with the late
    // hour.
    in.chartDate = CivilDateTime{2024, 7, 9, 23, 30};
    EXPECT_EQ(lines(buildQiMenCopyText(in))[1], "2024年07月09日 23时30分 茅山转盘");
    // An empty chart (a moment the calendar refuses) still gives a text, with empty cells.
    in.palaces.clear();
    // With no pillars, slots 10 and 11 don't exist either, and the header has no keys to read.
    // Only the absence of an exception is checked, not the text.
    in.pillarList.clear();
    in.header = ordered_json::object();
    EXPECT_NO_THROW((void)buildQiMenCopyText(in));
}

TEST(QiMenPalaceCell, CentreOfARotatingChartShowsOnlyItsEarthStem) {
    const ordered_json header = {{"xunText", "甲子戊"}, {"zhiFuText", "天芮"}, {"zhiShiText", "死门"}};
    const PalaceCellView v = palaceCellView(header, {{"luoshu", 5}, {"earthGan", "戊"}});
    EXPECT_EQ(v.heaven, " ");
    EXPECT_EQ(v.earth, "戊");
    // The earth stem is the 戊 that ends xunText, yet it stays uncoloured in the centre. The next
    // test has the same stem in palace 2, where it is red.
    EXPECT_FALSE(v.earthRed);
    EXPECT_EQ(v.marks, "");
    EXPECT_FALSE(v.heavenStrikes);
    // A missing star still yields one part holding a space, so the list is not empty.
    ASSERT_EQ(v.star.size(), 1u);
    EXPECT_EQ(v.star[0].text, " ");
    EXPECT_EQ(v.door, " ");
    EXPECT_EQ(v.deity, " ");
}

TEST(QiMenPalaceCell, MarksAndColours) {
    const ordered_json header = {{"xunText", "甲子戊"}, {"zhiFuText", "天芮"}, {"zhiShiText", "死门"}};
    // Both stems are the 戊 of xunText, and star and door match zhiFuText and zhiShiText, so each
    // can turn red. The jx flag marks the heaven stem as striking and jx2 the earth stem.
    ordered_json p = {{"luoshu", 2}, {"roofGan", "戊"}, {"earthGan", "戊"}, {"roofStar", "天芮"},
                      {"attachRoofStar", "天禽"}, {"roofDoor", "死门"}, {"roofDeity", "九地"}, {"isEmpty", true},
                      {"isDayEmpty", true}, {"jx", true}, {"jx2", false}, {"mp", false}};
    PalaceCellView v = palaceCellView(header, p);
    EXPECT_TRUE(v.heavenRed);
    EXPECT_TRUE(v.earthRed);
    EXPECT_TRUE(v.heavenStrikes);
    EXPECT_FALSE(v.earthStrikes);
    EXPECT_EQ(v.marks, "⊙◎");
    ASSERT_EQ(v.star.size(), 2u);
    EXPECT_EQ(v.star[0].text, "芮");
    // Colour is decided for each star part: 芮 belongs to the 天芮 of the header, the attached 禽 does
    // not.
    EXPECT_TRUE(v.star[0].red);
    EXPECT_EQ(v.star[1].text, "禽");
    EXPECT_FALSE(v.star[1].red);
    EXPECT_TRUE(v.doorRed);

    // Null values count as absent: the deity becomes a space and no mark appears. A blank attached
    // star leaves one part with the full name.
    p = {{"luoshu", 1}, {"roofGan", "乙"}, {"earthGan", "丙"}, {"roofStar", "天蓬"}, {"attachRoofStar", ""},
         {"roofDoor", "休门"}, {"roofDeity", nullptr}, {"isEmpty", nullptr}};
    v = palaceCellView(header, p);
    ASSERT_EQ(v.star.size(), 1u);
    EXPECT_EQ(v.star[0].text, "天蓬");
    EXPECT_FALSE(v.star[0].red);
    EXPECT_FALSE(v.doorRed);
    EXPECT_EQ(v.deity, " ");
    EXPECT_EQ(v.marks, "");
    EXPECT_FALSE(v.heavenRed);
    // Not an object at all: blanks, no crash.
    v = palaceCellView(header, ordered_json::array());
    EXPECT_EQ(v.heaven, " ");
}

TEST(QiMenPalaceSheet, RotatingPalaceOneListsEightEntries) {
    const ordered_json p = {{"luoshu", 1}, {"roofGan", "戊"}, {"earthGan", "丙"}, {"roofDoor", "生门"},
                            {"roofStar", "天任"}, {"roofDeity", "值符"}};
    const PalaceSheetTexts t = palaceSheetTexts(false, p);
    EXPECT_EQ(t.palaceName, "坎一宫");
    std::vector<std::string> names;
    for (const auto& e : t.entries)
        names.push_back(e.name);
    // Entry order is part of the contract, as the checks below go by index. 生加休 sets the door over
    // 休, the native door of palace 1; 生加戊 sets it over the heaven stem, not the earth stem 丙. The
    // star gains 星.
    EXPECT_EQ(names, (std::vector<std::string>{"戊", "丙", "戊加丙", "生加休", "生加戊", "生门", "天任星", "值符"}));
    EXPECT_EQ(t.entries[2].content, "「青龙返首」，大吉大利，墓迫击刑，吉事成凶。");
    EXPECT_EQ(t.entries[3].content, "主阴人处求谋财利，吉。");
    EXPECT_EQ(t.entries[4].content, "嫁娶、求财、谒贵皆吉。");
}

TEST(QiMenPalaceSheet, CentreAndMiddleDoors) {
    // flying chart, palace 5 with the blank door: five entries, no door entry
    ordered_json p = {{"luoshu", 5}, {"roofGan", "戊"}, {"earthGan", "戊"}, {"roofDoor", "\u3000"},
                      {"roofStar", "天禽"}, {"roofDeity", "值符"}};
    PalaceSheetTexts t = palaceSheetTexts(true, p);
    EXPECT_EQ(t.palaceName, "中五宫");
    // The five are both stems, their pair, the star and the deity; the blank door drops its three
    // entries.
    ASSERT_EQ(t.entries.size(), 5u);
    EXPECT_EQ(t.entries[2].name, "戊加戊");
    EXPECT_EQ(t.entries[2].content, "「青龙伏吟」，凡事闭塞，静守为吉，六甲可谋。");
    // palace 5 holding an ordinary door: door-over-stem and door, no door-over-native-door
    p["roofDoor"] = "休门";
    t = palaceSheetTexts(true, p);
    ASSERT_EQ(t.entries.size(), 7u);
    EXPECT_EQ(t.entries[3].name, "休加戊");
    EXPECT_EQ(t.entries[4].name, "休门");
    // a rotating chart's centre: only the title
    t = palaceSheetTexts(false, p);
    // The same filled palace is passed again, so the plate flag alone empties the list.
    EXPECT_EQ(t.palaceName, "中五宫");
    EXPECT_TRUE(t.entries.empty());
    // 中门 on a flying chart: no door entry
    p = {{"luoshu", 1}, {"roofGan", "乙"}, {"earthGan", "丙"}, {"roofDoor", "中门"}, {"roofStar", "天蓬"},
         {"roofDeity", "九地"}};
    EXPECT_EQ(palaceSheetTexts(true, p).entries.size(), 5u);
    // a door in its native palace: 休加休
    p["roofDoor"] = "休门";
    EXPECT_EQ(palaceSheetTexts(false, p).entries[3].name, "休加休");
    // values without texts and a palace number out of range give fewer entries, no crash
    t = palaceSheetTexts(false, {{"luoshu", 42}, {"roofGan", 3}});
    // The stem is a number instead of a string, and 42 is no palace, so the title is empty.
    EXPECT_EQ(t.palaceName, "");
}

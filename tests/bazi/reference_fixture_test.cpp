// Checks the natal pillars, hidden stems, ten gods, na-yin, the luck start and
// the ten decade pillars of 2000 births against a fixture generated once from
// an independent reference (tools/bazi/gen_reference_fixture.js).
//
// Explained differences:
// - The main star of the day column: the reference names the day stem itself
//   日主; the chart shows the ten god of the day stem against itself, 比肩.
//   Every line must differ by exactly that.

#include "base/DebugLog.h"
#include "bazi/BaZiChart.h"
#include "bazi/BaZiTables.h"
#include "calendar/StemBranchTables.h"

#include "ReferenceFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ovantu::bazi;
namespace cal = ovantu::calendar;

namespace {

// Computes the chart of each fixture birth and compares it, piece by piece, with the reference
// values on the same line. A line has twelve fields parted by spaces: three inputs, then expected
// values that are cut further by commas, dots or characters. Mismatches gather in one Diff that is
// judged after the loop, so a single run can report many of them. A wrong number of lines or
// fields ends the test at once, because the indexing that follows relies on it.
std::vector<std::string> fixtureLines(const std::string& name) { return ovantutest::fixtureLines("bazi", name); }

std::vector<std::string> split(const std::string& text, char separator) {
    // Empty pieces between separators are kept, so positions hold: "a,,b" gives three pieces. A
    // trailing separator adds none, and empty text gives an empty list.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string f; std::getline(in, f, separator);)
        out.push_back(f);
    return out;
}

// Reads a fixed-width decimal slice; stoi works in base ten, so "08" is 8.
int number(const std::string& s, std::size_t pos, std::size_t len) { return std::stoi(s.substr(pos, len)); }

// Mismatch lines read "reference X, chart Y".
struct Diff : ovantutest::ReferenceDiff {
    Diff() : ReferenceDiff("chart") {}
};

std::string pillarOf(const std::string& position) { return cal::jiaZiAt(std::stoi(position)); }

} // namespace

TEST(ReferenceFixture, NatalColumnsLuckStartAndDecades) {
    const auto previousLog = ovantu::setDebugLog(ovantu::silentDebugPrint);
    const auto lines = fixtureLines("reference_charts.txt");
    ASSERT_EQ(lines.size(), 2000u);
    Diff diff;
    int dayStemNamed = 0;
    for (const auto& line : lines) {
        const auto f = split(line, ' ');
        ASSERT_EQ(f.size(), 12u) << line;
        const std::string& m = f[0];
        const int gender = std::stoi(f[1]);
        const auto mode = cal::ziHourModeOf(std::stoi(f[2]));
        // Fourteen digits without separators: "20240131233000" becomes 2024, 1, 31, 23, 30, 0.
        const cal::DateTime moment{number(m, 0, 4), number(m, 4, 2), number(m, 6, 2), number(m, 8, 2),
                                   number(m, 10, 2), number(m, 12, 2), 0};
        const auto chart = computeBaZiChart(moment, gender, mode, 2024);
        const std::string where = m + " " + f[1] + " " + f[2];

        const auto pillars = split(f[3], ',');
        const auto hidden = split(f[4], ',');
        // This field has no separators, one character per column, so it is cut by UTF-8 character
        // and not by byte.
        const auto stemGods = cal::utf8Characters(f[5]);
        const auto hiddenGods = split(f[6], ',');
        const auto naYins = split(f[7], ',');
        ASSERT_EQ(pillars.size(), 4u);
        ASSERT_EQ(stemGods.size(), 4u);
        for (std::size_t c = 0; c < 4; ++c) {
            const std::string col = "column " + std::to_string(c);
            diff.check(where, col + " pillar", pillarOf(pillars[c]), chart.baZiInfo[c]);
            std::string stems;
            std::string gods;
            for (const auto& cell : chart.cangGan[c]) {
                // Blank cells only pad the column and have no counterpart in the fixture. Each
                // stem adds its index as one digit, so 己, 癸, 辛 become "597", and order counts.
                if (cell.t == std::string(blankCellText))
                    continue;
                stems += std::to_string(cal::stemIndexOf(cell.t));
                gods += std::string(TenGodTable::shortFormOf(cell.v));
            }
            diff.check(where, col + " hidden stems", hidden[c], stems);
            diff.check(where, col + " hidden-stem ten gods", hiddenGods[c], gods);
            std::string star(TenGodTable::shortFormOf(chart.zhuXing[c]));
            // The swap needs both sides to match the explained difference. If the chart shows
            // another god in the day column, star keeps that short form and the check below
            // reports it.
            if (c == 2 && stemGods[c] == "日" && chart.zhuXing[c] == "比肩") {
                ++dayStemNamed;
                star = "日";
            }
            diff.check(where, col + " main star", std::string(stemGods[c]), star);
            diff.check(where, col + " na-yin", naYins[c], chart.naYin[c]);
        }

        const auto luck = split(f[8], '.');
        ASSERT_EQ(luck.size(), 5u);
        diff.check(where, "luck start",
                   "起运 出生" + luck[0] + "年" + luck[1] + "个月" + luck[2] + "天 时间 " + f[9], chart.qiYunText);
        const auto first = split(f[10], '.');
        // The start is read from row 1, whereas the pillar loop below begins at row 0.
        diff.check(where, "decade 1 start", first[0] + "." + first[1] + "岁",
                   std::to_string(chart.daYunList[1].year) + "." + chart.daYunList[1].age);
        const auto decades = split(f[11], ',');
        ASSERT_EQ(decades.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            std::string expected = decades[i];
            // The asterisk must go before pillarOf, since stoi throws on it. It is put back for
            // the comparison, so "*12" checks the isSlear flag and the pillar together.
            const bool slear = !expected.empty() && expected[0] == '*';
            if (slear)
                expected.erase(0, 1);
            const DecadeRow& row = chart.daYunList[i];
            diff.check(where, "decade " + std::to_string(i), (slear ? "*" : "") + pillarOf(expected),
                       (row.isSlear ? "*" : "") + row.gan + row.zhi);
        }
    }
    ovantu::setDebugLog(previousLog);
    EXPECT_EQ(diff.count(), 0) << diff.text();
    // Needed beside the zero count: a fixture naming the day column 比 would produce no mismatch,
    // yet would leave this number short.
    EXPECT_EQ(dayStemNamed, 2000);
}

// Independent check of 纳甲, 世/应, 六亲 and 伏神 for all 64 hexagrams against
// fixtures/classical_najia.txt, worked by tools/liuyao/classical_najia_fixture.py
// from the classical eight-palace mnemonics of 京房's system as published in
// 《火珠林》, 《卜筮正宗》 (王洪绪, 1709) and 《增删卜易》 (野鹤老人): 寻世诀 for the
// generation and 世 line, 认宫诀 for the palace, 纳甲诀 for stems and branches,
// 六亲 against the palace element, 伏神 from the palace's first hexagram where a
// relative is missing.
//
// School differences: 京房's own 飞伏 (《京氏易传》) pairs every hexagram with a
// neighbouring trigram or hexagram at its 世 line, whether or not a relative is
// missing; the manuals above, and this system, show a hidden spirit only for a
// missing relative, taken from the palace's first hexagram. The table also keeps
// a "hidden line" on every unmarked line (the opposite or palace trigram of each
// half) for the Mei Hua page's panel; no classical manual defines those, so only
// the marked lines are compared here.
#include "liuyao/Najia.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ovantu::liuyao;

namespace {

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) {
        const auto b = part.find_first_not_of(' ');
        const auto e = part.find_last_not_of(' ');
        parts.push_back(b == std::string::npos ? "" : part.substr(b, e - b + 1));
    }
    return parts;
}

// What the table says, in the fixture's own notation.
std::string describe(const NajiaEntry& e)
{
    std::string shi, ying, lines, hidden;
    for (int line = 1; line <= 6; ++line) {
        const auto p = static_cast<std::size_t>(6 - line);
        if (e.shiYingYao[p] == "世")
            shi = std::to_string(line);
        if (e.shiYingYao[p] == "应")
            ying = std::to_string(line);
        lines += (line > 1 ? " " : "") + e.guaTianGan[p] + e.guaDiZhi[p] + e.guaLiuQin[p];
        if (e.fuColors[p])
            hidden += (hidden.empty() ? "" : " ") + std::to_string(line) + ":" + e.fuTianGan[p] + e.fuDiZhi[p] + e.fuLiuQin[p];
    }
    return e.guaMing + " | " + e.gongWei + " | " + e.jieShiGua + " | " + shi + " | " + ying + " | " + lines +
           " | " + (hidden.empty() ? "-" : hidden);
}

} // namespace

TEST(ClassicalCheck, AllSixtyFourAgreeWithTheClassicalRules)
{
    const char* root = std::getenv("OVANTU_TEST_DATA");
    ASSERT_NE(root, nullptr) << "OVANTU_TEST_DATA is not set";
    std::ifstream in(std::string(root) + "/liuyao/fixtures/classical_najia.txt");
    ASSERT_TRUE(in) << "fixture missing";
    std::string row;
    int checked = 0;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#')
            continue;
        const auto cols = split(row, '|');
        ASSERT_EQ(cols.size(), 8u) << row;
        std::vector<int> lines;
        for (char c : cols[0])
            lines.push_back(c - '0');
        const auto expected = cols[1] + " | " + cols[2] + " | " + cols[3] + " | " + cols[4] + " | " + cols[5] +
                              " | " + cols[6] + " | " + cols[7];
        EXPECT_EQ(describe(najiaEntry(lines)), expected) << "hexagram " << cols[0];
        ++checked;
    }
    EXPECT_EQ(checked, 64);
}

/*
 * Checks the table that gives a pair of numbers, c and g, for a line of a hexagram. Sample rows
 * and the extremes pin single values, then the whole table is recomputed from a formula with one
 * known deviation. Lookup goes by full hexagram name and a line index from 0 at the bottom to 5 at
 * the top. A name or index outside the table yields an empty result and no error.
 */
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"
#include "meihua/CeGuiTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace ovantu::meihua;

namespace {

// A missing row is recorded as a failure and replaced by zeros, so the caller's loop carries on
// without following a null pointer.
std::array<CeGui, 6> row(std::string_view name)
{
    const CeGuiRow* r = ceGuiRow(name);
    EXPECT_NE(r, nullptr) << name;
    return r ? r->lines : std::array<CeGui, 6>{};
}

} // namespace

TEST(CeGuiTable, TellingRows)
{
    struct Case {
        const char* name;
        std::array<int, 6> c;
        std::array<int, 6> g;
    };
    const Case cases[] = {
        {"乾为天", {2595, 2812, 3029, 9078, 11239, 13400}, {47629, 48398, 49167, 36112, 43793, 51474}},
        {"坤为地", {11825, 11970, 12115, 7076, 8517, 9958}, {14789, 15462, 16135, 28904, 35625, 42346}},
        // The top line's 轨数 stands off the rule (48591) as received.
        {"山水蒙", {10430, 10599, 10768, 8081, 9762, 11443}, {8458, 9163, 9868, 34509, 41550, 48593}},
    };
    for (const auto& c : cases) {
        const auto lines = row(c.name);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(lines[i].c, c.c[i]) << c.name << " line " << i;
            EXPECT_EQ(lines[i].g, c.g[i]) << c.name << " line " << i;
        }
    }
}

TEST(CeGuiTable, RangesAndWhereTheyLie)
{
    int cMin = INT32_MAX, cMax = 0, gMin = INT32_MAX, gMax = 0;
    for (const auto& r : ceGuiTable()) {
        for (const auto& p : r.lines) {
            cMin = std::min(cMin, p.c);
            cMax = std::max(cMax, p.c);
            gMin = std::min(gMin, p.g);
            gMax = std::max(gMax, p.g);
        }
    }
    EXPECT_EQ(cMin, 2170);
    EXPECT_EQ(cMax, 15132);
    EXPECT_EQ(gMin, 8260);
    EXPECT_EQ(gMax, 70706);
    // The extremes are tied to their lines, so two swapped entries show even though the minimum
    // and maximum stay the same.
    EXPECT_EQ(ceGuiOf("地天泰", 0)->c, 2170);
    EXPECT_EQ(ceGuiOf("天地否", 2)->c, 15132);
    EXPECT_EQ(ceGuiOf("地水师", 0)->g, 8260);
    EXPECT_EQ(ceGuiOf("天火同人", 2)->g, 70706);
}

// Every hexagram the engine can name finds its row, under the trigrams of its key.
TEST(CeGuiTable, EveryHexagramTextNameHasItsRow)
{
    std::set<std::string_view> names;
    for (const auto& entry : ovantu::hexagram::hexagramTexts()) {
        const CeGuiRow* r = ceGuiRow(entry.m);
        ASSERT_NE(r, nullptr) << entry.m;
        EXPECT_EQ(ovantu::hexagram::hexagramKey(r->upper, r->lower), entry.key) << entry.m;
        // Collects the names of the rows found, not of the texts: 64 distinct ones prove that no
        // two texts share a row.
        names.insert(r->name);
    }
    EXPECT_EQ(names.size(), 64u);
}

// The committed table against the rule, so a hand edit of the generated file shows.
TEST(CeGuiTable, FollowsTheRuleWithItsOneException)
{
    // Two numberings of the trigrams, indexed by trigram number less 1: the first feeds c, the
    // second g.
    const int earlier[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int later[8] = {6, 7, 9, 3, 4, 1, 8, 2};
    int offRule = 0;
    for (const auto& r : ceGuiTable()) {
        const auto key = ovantu::hexagram::hexagramKey(r.upper, r.lower);
        const auto yang = static_cast<int>(std::count(key.begin(), key.end(), '1'));
        const int tc = 36 * yang + 24 * (6 - yang);
        const int tg = 128 * yang + 112 * (6 - yang);
        for (int j = 1; j <= 6; ++j) {
            auto value = [&](int t, const int* n) {
                const int nu = n[r.upper - 1], nl = n[r.lower - 1];
                const int a = j <= 3 ? 10 * nl + j + 1 : 10 * j + nu + 1;
                return t * a + nu + nl + j;
            };
            const auto& p = r.lines[static_cast<std::size_t>(j - 1)];
            EXPECT_EQ(p.c, value(tc, earlier)) << r.name << " line " << j;
            if (p.g != value(tg, later)) {
                ++offRule;
                EXPECT_EQ(std::string(r.name), "山水蒙");
                EXPECT_EQ(j, 6);
            }
        }
    }
    EXPECT_EQ(offRule, 1);
}

TEST(CeGuiTable, UnknownNameOrIndexFindsNothing)
{
    // The name has to match in full; the trigram's name alone finds no row.
    EXPECT_EQ(ceGuiRow("乾"), nullptr);
    EXPECT_FALSE(ceGuiOf("乾为天", -1));
    EXPECT_FALSE(ceGuiOf("乾为天", 6));
    EXPECT_FALSE(ceGuiOf("", 0));
    EXPECT_EQ(ceGuiOf("乾为天", 0)->toJson().dump(), R"({"c":2595,"g":47629})");
}

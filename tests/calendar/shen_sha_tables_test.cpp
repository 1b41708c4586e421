/*
 * Pins the fixed Liu Ren shen sha tables by their shape and by spot values. A lookup takes a row
 * name and an index, counted from 甲 or 子 as 0, and gives a target text that may hold several
 * characters. The last test passes the tables' evaluatorRows to the calendar evaluator, so the
 * same data is checked both as direct lookups and as names collected on a character.
 */
#include "calendar/ShenShaTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace ovantu::calendar;
using T = LiuRenShenShaTables;

// Rows are looked up by name, so names must be unique within a table: the set drops repeats, and
// its size equals the row count only when there are none.
TEST(LiuRenShenShaTables, RowCountsAndShapes)
{
    struct Shape { const KeyedShenShaTable& table; std::size_t rows, width; };
    for (const Shape& s : {Shape{T::byYearStem(), 5, 10}, Shape{T::byDayStem(), 14, 10}, Shape{T::byDayBranch(), 10, 12},
                           Shape{T::byMonthBranch(), 57, 12}, Shape{T::byMonthBranchExtra(), 24, 12},
                           Shape{T::byYearBranch(), 15, 12}}) {
        EXPECT_EQ(s.table.rows.size(), s.rows);
        std::set<std::string_view> names;
        for (const KeyedShenShaRow& row : s.table.rows) {
            names.insert(row.name);
            ASSERT_EQ(row.targets().size(), s.width) << row.name;
            for (std::string_view t : row.targets())
                EXPECT_FALSE(t.empty()) << row.name;
        }
        EXPECT_EQ(names.size(), s.rows);
    }
}

TEST(LiuRenShenShaTables, DayStemJia)
{
    const KeyedShenShaTable& t = T::byDayStem();
    EXPECT_EQ(t.target("日禄", 0), "寅");
    EXPECT_EQ(t.target("日德", 0), "寅");
    EXPECT_EQ(t.target("文昌", 0), "巳");
    EXPECT_EQ(t.target("游都", 0), "丑");
    EXPECT_EQ(t.target("贵人", 0), "丑未");
    EXPECT_EQ(t.row("日禄")->reading, "象吉将吉为食禄，象凶将凶为比劫");
    EXPECT_EQ(T::byYearStem().row("岁德")->reading, "阳年即岁干，阴年岁干之合，入占福集殃消。");
    EXPECT_EQ(T::byDayBranch().row("驿马")->reading, "主动。又主速。有岁月日时年命六马，而日马为尤要");
}

TEST(LiuRenShenShaTables, MonthBranchRowsAndSeasons)
{
    const KeyedShenShaTable& m = T::byMonthBranch();
    EXPECT_EQ(m.target("天马", 0), "寅");
    EXPECT_EQ(m.target("生气", 0), "戌");
    EXPECT_EQ(m.target("死气", 0), "辰");
    EXPECT_EQ(m.target("死神", 0), "卯");
    EXPECT_EQ(m.target("血支", 0), "亥");
    EXPECT_EQ(m.target("医星", 0), "寅申");
    EXPECT_NE(m.row("天医"), nullptr);
    EXPECT_NE(m.row("天恩"), nullptr);
    // The closing loop compares each month with the first month of its season, ((month + 1) / 3 *
    // 3 + 11) % 12. Months 2, 3 and 4 give 14 % 12 = 2; months 0 and 1 give 11; month 11 gives 23
    // % 12 = 11, so 亥 joins 子 and 丑.
    const KeyedShenShaTable& s = T::byMonthBranchExtra();
    const std::vector<std::pair<const char*, const char*>> winter{
        {"天喜", "未"}, {"孤辰", "寅"}, {"寡宿", "戌"}, {"火鬼", "卯"}, {"丧车", "午"}, {"哭神", "辰"}};
    for (const auto& [name, target] : winter) {
        EXPECT_EQ(s.target(name, 0), target) << name;
        EXPECT_EQ(s.target(name, 11), target) << name; // 亥 is winter too
        EXPECT_EQ(s.target(name, 1), target) << name;
    }
    EXPECT_EQ(s.target("天喜", 2), "戌"); // 寅: spring
    // Stem and branch name one day pillar here; the evaluator splits the text and lists 天赦 under 甲
    // and under 子.
    EXPECT_EQ(s.target("天赦", 0), "甲子");
    // Every seasonal row has one target per season (亥子丑, 寅卯辰, 巳午未, 申酉戌).
    for (const KeyedShenShaRow& row : s.rows)
        for (int month = 0; month < 12; ++month)
            EXPECT_EQ(row.target(month), row.target(((month + 1) / 3 * 3 + 11) % 12)) << row.name << month;
}

TEST(LiuRenShenShaTables, YearBranchHai)
{
    const KeyedShenShaTable& y = T::byYearBranch();
    EXPECT_EQ(y.target("丧门", 11), "丑");
    EXPECT_EQ(y.target("吊客", 11), "酉");
    EXPECT_EQ(y.target("病符", 11), "子");
    EXPECT_EQ(y.target("病符", 0), "亥");
}

// Empty text can mark absence because the shape test refuses empty targets in these tables. Index
// 10 is one past a stem row and 12 one past a branch row.
TEST(LiuRenShenShaTables, AbsentNamesAndIndices)
{
    EXPECT_EQ(T::byDayStem().row("驿马"), nullptr);
    EXPECT_EQ(T::byDayStem().target("驿马", 0), "");
    EXPECT_EQ(T::byDayStem().target("日禄", 10), "");
    EXPECT_EQ(T::byDayBranch().target("驿马", -1), "");
    EXPECT_EQ(T::byDayBranch().target("驿马", 12), "");
}

// The 丁 day is the fourth of its xun, so its branch is three after the head's: 甲寅 (2) gives 5, 巳,
// and 甲戌 (10) gives 13 - 12 = 1, 丑. A pillar that is not a head, such as 乙丑, gives empty text.
TEST(LiuRenShenShaTables, XunDing)
{
    EXPECT_EQ(T::xunDingOf("甲寅"), "巳");
    EXPECT_EQ(T::xunDingOf("甲戌"), "丑");
    EXPECT_EQ(T::xunDingOf("甲子"), "卯");
    EXPECT_EQ(T::xunDingOf("乙丑"), "");
    EXPECT_EQ(T::xunIndex("甲申")->value, 4);
    EXPECT_FALSE(T::xunIndex("").has_value());
    EXPECT_EQ(T::xunDing().target("旬丁", 5), "丑");
}

TEST(LiuRenShenShaTables, Categories)
{
    ASSERT_EQ(T::categories().size(), 8u);
    EXPECT_EQ(T::categories()[0].name, "综合");
    EXPECT_EQ(T::category("综合").size(), 31u);
    EXPECT_EQ(T::category("婚姻").size(), 5u);
    EXPECT_EQ(T::category("灾狱").back(), "天目");
    EXPECT_TRUE(T::category("其他").empty());
}

TEST(LiuRenShenShaTables, EvaluatedByTheCalendarEvaluator)
{
    using ovantu::calendar::evaluateShenShaTable;
    using ovantu::calendar::ShenShaResult;
    ShenShaResult seasonal;
    evaluateShenShaTable(T::byMonthBranchExtra().evaluatorRows, seasonal, 0);
    const auto hasName = [](const std::vector<std::string>& names, const char* name) {
        return std::count(names.begin(), names.end(), name);
    };
    EXPECT_EQ(hasName(seasonal.namesOf("甲"), "天赦"), 1);
    EXPECT_EQ(hasName(seasonal.namesOf("子"), "天赦"), 1);
    EXPECT_EQ(hasName(seasonal.namesOf("未"), "天喜"), 1);

    // Both tables place 劫煞 on 巳 at index 0. The second call adds to the shared result without
    // merging equal names, hence a count of 2.
    ShenShaResult both;
    evaluateShenShaTable(T::byDayBranch().evaluatorRows, both, 0);
    evaluateShenShaTable(T::byYearBranch().evaluatorRows, both, 0);
    EXPECT_EQ(hasName(both.namesOf("巳"), "劫煞"), 2);

    // Rows keep their order: the names on one branch come out in table order.
    ShenShaResult month;
    evaluateShenShaTable(T::byMonthBranch().evaluatorRows, month, 0);
    const auto& onChen = month.namesOf("辰");
    // Must stop the test on a shorter list, since begin() + 3 below would run past its end.
    ASSERT_GE(onChen.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(onChen.begin(), onChen.begin() + 3),
              (std::vector<std::string>{"死气", "谩语", "官符"}));

    ShenShaResult ding;
    evaluateShenShaTable(T::xunDing().evaluatorRows, ding, *T::xunIndex("甲寅"));
    EXPECT_EQ(hasName(ding.namesOf("巳"), "旬丁"), 1);
}

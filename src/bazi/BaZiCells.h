#pragma once

// The value types of a BaZi chart: text-value cells (hidden stems and spirit
// stars), the pillar cells of the luck and flow rows, and the whole result of
// computeBaZiChart. Each turns into the string-keyed map the pages read with
// toJson(), keys in their fixed order.

#include "base/InlineText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::bazi {

// Per-column lists have nine entries: 0 year, 1 month, 2 day, 3 hour, 4 luck
// (大运 or 小运), 5 flow year, 6 flow month, 7 flow day, 8 flow hour.
inline constexpr int columnCount = 9;
// A blank column text (two U+3000) and a blank cell text (one U+3000).
inline constexpr std::string_view blankColumnText = "\u3000\u3000";
inline constexpr std::string_view blankCellText = "\u3000";

struct TextValueCell {
    std::string t;
    std::string v;
    static TextValueCell blank() { return {std::string(blankCellText), std::string(blankCellText)}; }
    nlohmann::ordered_json toJson() const; // t, v
    friend bool operator==(const TextValueCell&, const TextValueCell&) = default;
};

// The pillar fields every row cell shares: stem and branch, their short ten
// gods against the day stem, and the pillar's void pair.
struct PillarFields {
    PairText gan;
    PairText ganshen;
    PairText zhi;
    PairText zhishen;
    PairText xk;
    friend bool operator==(const PillarFields&, const PillarFields&) = default;
};

// One ten-year luck (daYunList).
struct DecadeRow : PillarFields {
    int year = 0;  // start year
    ShortText age; // start age + "岁"
    bool isSlear = false; // decade 0 shows the first minor luck of decade 1
    bool isSelected = false;
    // year, age, gan, ganshen, zhi, zhishen, xk, isSlear, isSelected
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const DecadeRow&, const DecadeRow&) = default;
};

// One year of a ten-year luck (liuNianList and map), or a blank filler row.
struct YearRow : PillarFields {
    bool blank = false;
    int year = 0;
    ShortText age; // age + "岁"
    PairText xy;   // the minor-luck pillar of the year
    bool isShowXy = false;
    bool isSelected = false;
    static YearRow blankRow();
    // year, age, gan, ganshen, zhi, zhishen, xy, xk, isShowXy, isSelected; a
    // blank row: year, age, gan, zhi, xy (all "　"), isSelected.
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const YearRow&, const YearRow&) = default;
};

// The date fields of a month or day cell: "2.4" and the decimal texts y, m, d.
struct CellDate {
    PairText dt;
    ShortText y;
    PairText m;
    PairText d;
    friend bool operator==(const CellDate&, const CellDate&) = default;
};

struct MonthCell : PillarFields, CellDate {
    PairText jq; // the jie that starts the month
    bool isSelected = false;
    // jq, dt, gan, ganshen, zhi, zhishen, xk, y, m, d, isSelected
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const MonthCell&, const MonthCell&) = default;
};

struct DayCell : PillarFields, CellDate {
    bool isSelected = false;
    // gan, ganshen, zhi, zhishen, xk, dt, y, m, d, isSelected
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const DayCell&, const DayCell&) = default;
};

struct HourCell : PillarFields {
    bool isSelected = false;
    // gan, ganshen, zhi, zhishen, xk, isSelected
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const HourCell&, const HourCell&) = default;
};

using ColumnTexts = std::array<std::string, columnCount>;
using ColumnCells = std::array<std::vector<TextValueCell>, columnCount>;

struct BaZiChartResult {
    std::string qiYunText;
    std::array<std::string, 4> baZiAttachInfo; // 胎元, 胎息, 命宫, 身宫
    ColumnTexts baZiInfo;
    ColumnTexts zhuXing;
    ColumnCells cangGan;
    ColumnCells shenSha;
    ColumnTexts kongWang;
    ColumnTexts xingYun;
    ColumnTexts ziZuo;
    ColumnTexts naYin;
    std::vector<DecadeRow> daYunList;
    std::vector<MonthCell> liuYueList;
    std::vector<DayCell> liuRiList;
    std::vector<HourCell> liuShiList;
    std::string daYunViewText;
    // Start year of each ten-year luck to its ten year rows.
    std::map<int, std::vector<YearRow>> map;
    std::string siMingText;
    // The key of `map` whose rows are the chosen luck's years: liuNianList() is
    // that entry itself, so a mark set through either shows in both.
    int liuNianYear = 0;

    std::vector<YearRow>& liuNianList() { return map[liuNianYear]; }
    const std::vector<YearRow>& liuNianList() const;

    // The 18 keys in order: qiYunText, baZiAttachInfo, baZiInfo, zhuXing, cangGan,
    // shenSha, kongWang, xingYun, ziZuo, naYin, daYunList, liuNianList,
    // liuYueList, liuRiList, liuShiList, daYunViewText, map (keys as decimal
    // texts), siMingText.
    nlohmann::ordered_json toJson() const;
};

} // namespace ovantu::bazi

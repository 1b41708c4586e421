#pragma once

#include "calendar/DateTime.h"
#include "liuyao/Najia.h"

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::liuyao {

// A na-jia entry with the columns the chart adds. In the main hexagram
// guaLiuQin and fuLiuQin hold the full relative names (父母 …) and the
// *Simple lists the table's abbreviations; the changed hexagram has no
// bianGuaArrTag, liuShen, liuShenSimple or fuLiuQinSimple (`isMain` false).
struct LiuYaoEntry : NajiaEntry {
    bool isMain = false;
    SixTexts bianGuaArrTag;   // "○" moving yang, "×" moving yin, " " still
    SixTexts liuShen;         // six spirits, full names
    SixTexts liuShenSimple;   // one character each
    SixTexts guaLiuQinSimple; // relatives, abbreviations
    SixTexts fuLiuQinSimple;
    SixTexts diZhiWuXing;   // element of each line branch
    SixTexts fuDiZhiWuXing; // element of the hidden branch on marked lines, "　" elsewhere

    bool operator==(const LiuYaoEntry&) const = default;
};

struct LiuYaoChart {
    LiuYaoEntry zhuGuaArrText;  // main hexagram
    bool isBianGua = false;     // any flag other than 0 (flags joined differ from "0,0,0,0,0,0")
    LiuYaoEntry bianYaoArrText; // changed hexagram, relatives against the main palace
};

struct ChangedLines {
    std::vector<int> lines;
    std::vector<std::string> marks;
};

// For each line 0/1: a flag of exactly 1 flips it and marks it ○ (yang) or
// × (yin); other lines keep their value and the mark " ". A line value other
// than 0/1 contributes nothing, so both lists come out shorter than six.
ChangedLines changedLinesAndMarks(std::span<const int> lines, std::span<const int> moving);

// Relatives (父 兄 孙 财 官) of six branches against a palace trigram; an
// unknown palace or branch gives "" at its place.
SixTexts relativesToPalace(std::string_view palace, const SixTexts& branches);

// Element (金 木 水 火 土) of each branch; "" for a text that is no branch.
SixTexts branchElements(const SixTexts& branches);

// The element of the hidden branch where the flag is not 0, "　" elsewhere.
SixTexts hiddenBranchElements(const SixInts& flags, const SixTexts& branches);

// Full relative names; "　" stays "　", an unknown abbreviation becomes "".
SixTexts expandRelatives(const SixTexts& abbreviations);

// The chart of six line values and six moving flags (both top line first) on a
// day of the given day stem (甲 … 癸; any other text leaves the spirits empty).
// Throws LiuYaoError when the lines are not six 0/1 values or there are fewer
// than six flags.
LiuYaoChart assembleLiuYaoChart(std::span<const int> lines, std::span<const int> moving,
                                std::string_view dayStem);

// The chart of a cast moment (China Standard Time). The six spirits follow the
// day stem of the moment's day pillar, which moves on at 23:00 unless the
// day-boundary setting "isZiShi" keeps it with the calendar date. Throws
// LiuYaoError as above, and calendar::CalendarError for a moment that is
// impossible or far outside the calendar's years (never a chart of it).
LiuYaoChart assembleLiuYaoChart(const calendar::DateTime& moment, std::span<const int> lines,
                                std::span<const int> moving, bool isZiShi);

// Map forms: the entry's table keys, then the keys the chart adds.
nlohmann::ordered_json toJson(const LiuYaoEntry& entry);
nlohmann::ordered_json toJson(const LiuYaoChart& chart);

} // namespace ovantu::liuyao

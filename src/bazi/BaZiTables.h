#pragma once

// The constant tables of the BaZi chart: the ten gods of the hidden stems of
// every branch, the one-character forms of the ten gods, the growth-stage
// start offsets, the spirit-star tables and the ruling-stem segments of the
// months. The data live in generated/BaZiTables.cpp (tools/bazi/
// gen_bazi_tables.py); every table is built once, at first use.

#include "calendar/ShenSha.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovantu::bazi {

struct TenGodTable {
    // 280 entries: day stem + branch + hidden stem ("甲子癸") to the ten god of
    // that hidden stem seen from the day stem (正印).
    static const std::map<std::string, std::string, std::less<>>& branchTenGods();
    // The ten full names to their one-character forms, in display order
    // (正印 印, 偏印 枭, 比肩 比, ...).
    static const std::vector<std::pair<std::string, std::string>>& shortForms();
    // The short form of a full name, "" for any other text.
    static std::string_view shortFormOf(std::string_view fullName);
};

// Where the count of the twelve growth stages starts, by stem index [0, 9]
// (甲 1, 乙 6, 丙 10, ...): yang stems count forward from it, yin ones back.
const std::array<int, 10>& growthStageStartOffsets();

// A pillar set or a per-month rule of the spirit stars.
using PillarSet = std::vector<std::string>;
using MonthBranchTexts = std::array<std::string, 12>; // by month branch index

struct BaZiShenShaTables {
    // Keyed tables, evaluated in this order.
    static const calendar::ShenShaTable& byYearStem();
    static const calendar::ShenShaTable& byYearBranch();
    static const calendar::ShenShaTable& byMonthBranch();
    static const calendar::ShenShaTable& byDayStem();
    static const calendar::ShenShaTable& byDayBranch();

    static const PillarSet& jinShenPillars();       // 金神
    static const PillarSet& shiEDaBaiPillars();     // 十恶大败
    static const PillarSet& yinChaYangCuoPillars(); // 阴差阳错
    static const PillarSet& guLuanPillars();        // 孤鸾煞
    static const PillarSet& kuiGangPillars();       // 魁罡
    static const PillarSet& shiLingPillars();       // 十灵日
    static const PillarSet& liuXiuPillars();        // 六秀日
    static const PillarSet& baZhuanPillars();       // 八专
    // 天赦: one pillar per month branch; 四废日: two pillars per month branch
    // (concatenated, "丙午丁巳"); 童子煞: the branches per month branch.
    static const MonthBranchTexts& tianSheByMonth();
    static const MonthBranchTexts& siFeiByMonth();
    static const MonthBranchTexts& tongZiByMonth();
    // By na-yin element (金 木 水 火 土): 童子煞 branches, 学堂 pillar.
    static const std::map<std::string, std::string, std::less<>>& tongZiByNaYin();
    static const std::map<std::string, std::string, std::less<>>& xueTangByNaYin();
};

// The ruling stems of one month: the day offsets after the month's jie at which
// the ruler changes (one or two), and the stem of each segment (one more).
struct SiMingSegments {
    std::vector<int> offsets;
    std::vector<std::string> stems;
};
// By month branch index [0, 11].
const std::array<SiMingSegments, 12>& siMingSegmentTable();

} // namespace ovantu::bazi

#pragma once

// The shared stem-branch vocabulary every chart system reads: the ten stems,
// twelve branches, 24 solar terms, the sixty-pair cycle with its xun groups and
// void branches, hidden stems, ten gods, na-yin names, the twelve growth stages
// and the 行年 tables. Texts are UTF-8; a stem or branch is one character
// (three bytes). Lookups never fail: an unknown text or an index out of range
// gives -1, an empty text or an empty list.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::calendar {

inline constexpr std::array<std::string_view, 10> tianGanList{
    "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
inline constexpr std::array<std::string_view, 12> diZhiList{
    "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
// From 立春; even positions are the jie (节), odd ones the zhong-qi (中气).
inline constexpr std::array<std::string_view, 24> jieQiList{
    "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至", "小暑", "大暑",
    "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒"};

// Stem index [0, 9] / branch index [0, 11] of one character, -1 when it is none.
int stemIndexOf(std::string_view character);
int branchIndexOf(std::string_view character);
// The character of an index, "" when out of range.
std::string_view stemAt(int index);
std::string_view branchAt(int index);

// The sixty pairs in cycle order: entry i is stem i mod 10 with branch i mod 12.
const std::array<std::string, 60>& jiaZiList();
// Position [0, 59] of a pillar text in jiaZiList(), -1 when absent.
int jiaZiIndexOf(std::string_view pillar);
// jiaZiList() at an index taken modulo 60 (negative indices wrap too).
const std::string& jiaZiAt(int index);

// Two numberings of the six xun exist and must never be mixed up, so each has
// its own type.
//
// GanZhiXunIndex: the cycle's own order, 0 甲子, 1 甲戌, 2 甲申, 3 甲午, 4 甲辰,
// 5 甲寅 (the xun of a pillar counted by how far its branch runs ahead of its
// stem). xunOf and xunKongOf read it.
struct GanZhiXunIndex {
    int value = 0; // [0, 5]
    friend bool operator==(GanZhiXunIndex, GanZhiXunIndex) = default;
};
// LiuRenXunNumber: the order of the Liu Ren and Jin Kou spirit-star tables
// (旬丁 and the like), 0 甲子, 1 甲寅, 2 甲辰, 3 甲午, 4 甲申, 5 甲戌.
struct LiuRenXunNumber {
    int value = 0; // [0, 5]
    friend bool operator==(LiuRenXunNumber, LiuRenXunNumber) = default;
};

// A stem or branch it does not recognise counts as 0, so the result is always
// in [0, 5] (甲子 -> 0, 甲戌 -> 1, 癸亥 -> 5).
GanZhiXunIndex ganZhiXunIndex(std::string_view pillar);
// The xun head ("甲子" ... "甲寅") and the void pair ("戌亥" ... "子丑").
std::string xunOf(std::string_view pillar);
std::string xunKongOf(std::string_view pillar);
std::string_view xunHeadAt(GanZhiXunIndex index);
std::string_view xunKongAt(GanZhiXunIndex index);

// The Liu Ren number of a xun head ("甲寅" -> 1), nothing for any other text.
std::optional<LiuRenXunNumber> liuRenXunNumberOfHead(std::string_view xunHead);
// The Liu Ren number of the xun a pillar belongs to ("乙丑" -> 0).
LiuRenXunNumber liuRenXunNumberOf(std::string_view pillar);
LiuRenXunNumber toLiuRenXunNumber(GanZhiXunIndex index);
GanZhiXunIndex toGanZhiXunIndex(LiuRenXunNumber number);

// Hidden stems of a branch, main stem first (丑 -> 己 癸 辛); empty for a text
// that is not a branch.
const std::vector<std::string>& cangGanOf(std::string_view branch);
const std::map<std::string, std::vector<std::string>>& cangGanMap();

// Ten god of stem `other` seen from day stem `dayStem` ("甲", "丙" -> 食神);
// "" when either is not a stem.
std::string_view tenGodOf(std::string_view dayStem, std::string_view other);
// 100 entries keyed by the two characters day stem + other stem ("甲丙").
const std::map<std::string, std::string>& tenGodMap();

// Na-yin name of a pillar ("甲子" -> 海中金), "" outside the cycle.
std::string_view naYinOf(std::string_view pillar);
const std::map<std::string, std::string>& naYinMap();

// The twelve growth stages, 长生 ... 养.
inline constexpr std::array<std::string_view, 12> growthStageNames{
    "长生", "沐浴", "冠带", "临官", "帝旺", "衰", "病", "死", "墓", "绝", "胎", "养"};
// Stage of day stem `stemIndex` on branch `branchIndex` (earth grows with fire:
// 长生 of 戊 at 寅, of 己 at 酉); "" when either index is out of range.
std::string_view growthStageOf(int stemIndex, int branchIndex);

// Growth-stage tables of the growth-stage panel: one row per label of
// growthStageRowLabels (甲 ... 癸 木 火 土 金 水), each the branches of 长生 ... 养.
inline constexpr std::array<std::string_view, 15> growthStageRowLabels{
    "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "木", "火", "土", "金", "水"};
using BranchRow = std::array<std::string_view, 12>;
using GrowthStageTable = std::array<BranchRow, 15>;
// 水土同行: earth follows water (戊 and 土 from 申, 己 from 卯).
const GrowthStageTable& growthStageTableWaterEarth();
// 火土同行: earth follows fire (戊 and 土 from 寅, 己 from 酉).
const GrowthStageTable& growthStageTableFireEarth();
// The row of a label, nothing for an unknown label.
const BranchRow* growthStageRow(const GrowthStageTable& table, std::string_view label);

// 行年 tables, one row per birth-year branch (index 0 = 子); entry i of a row is
// read at the branch index of the year looked at.
using XingNianTable = std::array<BranchRow, 12>;
const XingNianTable& xingNianTableMale();
const XingNianTable& xingNianTableFemale();
// Entry of the row of `birthYearBranch` at `yearBranch`, "" out of range.
std::string_view xingNianOf(const XingNianTable& table, int birthYearBranch, int yearBranch);

// Splits a UTF-8 text into its characters (one string per code point).
std::vector<std::string_view> utf8Characters(std::string_view text);
// The byte length of the first character of `text` as utf8Characters splits
// it (by its lead byte, cut at the text's end); 0 for an empty text.
std::size_t utf8CharacterLength(std::string_view text);

} // namespace ovantu::calendar

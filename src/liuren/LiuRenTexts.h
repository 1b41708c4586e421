#pragma once

#include "calendar/StemBranchTables.h"

#include <array>
#include <string_view>

namespace ovantu::liuren {

// The characters every Liu Ren list is written in: the calendar's stems and
// branches. A stem or branch index is the position in these lists, from 0 (甲, 子).
inline constexpr const auto& stems = calendar::tianGanList;
inline constexpr const auto& branches = calendar::diZhiList;
using calendar::branchIndexOf; // one character → [0, 11], -1 for anything else
using calendar::stemIndexOf;   // one character → [0, 9], -1 for anything else
using calendar::branchAt;      // index → character, "" outside 0..11
using calendar::stemAt;        // index → character, "" outside 0..9

// The twelve heavenly generals in their forward sequence, 贵 first.
inline constexpr std::array<std::string_view, 12> generals{
    "贵", "蛇", "雀", "合", "勾", "龙", "空", "虎", "常", "玄", "阴", "后"};

// The six relations seen from the day stem, by the step from the day's element
// to the other one in the producing cycle (0 same … 4 the element producing the day).
inline constexpr std::array<std::string_view, 5> relations{"兄", "孙", "财", "官", "父"};

inline constexpr std::string_view blankCell = "　";   // U+3000
inline constexpr std::string_view voidMark = "◎";     // a void (空亡) branch
inline constexpr std::string_view sitsOnVoidMark = "⊙"; // a transmission over a void earth branch

// Lodging branch (寄宫) of each day stem, 甲 … 癸: 寅辰巳未巳未申戌亥丑.
inline constexpr std::array<int, 10> lodgingBranch{2, 4, 5, 7, 5, 7, 8, 10, 11, 1};

// Position of a day pillar in the sixty-pillar cycle (甲子 0 … 癸亥 59), or -1 when
// either index is out of range or the two differ in parity (no such pillar).
constexpr int pillarIndexOf(int stem, int branch)
{
    if (stem < 0 || stem > 9 || branch < 0 || branch > 11 || (stem - branch) % 2 != 0)
        return -1;
    return ((6 * stem - 5 * branch) % 60 + 60) % 60; // ≡ stem (mod 10), ≡ branch (mod 12)
}

// (a mod 12) in [0, 11] for any int a.
constexpr int mod12(int a)
{
    return ((a % 12) + 12) % 12;
}

} // namespace ovantu::liuren

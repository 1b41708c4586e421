#pragma once

#include <array>
#include <string_view>

namespace ovantu::liuren {

// The characters every Liu Ren list is written in. A stem or branch index is the
// position in these lists, from 0 (甲, 子). Each element is one UTF-8 character.
inline constexpr std::array<std::string_view, 10> stems{
    "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
inline constexpr std::array<std::string_view, 12> branches{
    "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};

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

// Index of a one-character text in `stems` / `branches`; -1 for anything else.
constexpr int stemIndexOf(std::string_view text)
{
    for (int i = 0; i < 10; ++i)
        if (stems[i] == text)
            return i;
    return -1;
}

constexpr int branchIndexOf(std::string_view text)
{
    for (int i = 0; i < 12; ++i)
        if (branches[i] == text)
            return i;
    return -1;
}

// The text of an index, or "" when the index is outside the list.
constexpr std::string_view stemText(int index)
{
    return index >= 0 && index < 10 ? stems[index] : std::string_view{};
}

constexpr std::string_view branchText(int index)
{
    return index >= 0 && index < 12 ? branches[index] : std::string_view{};
}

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

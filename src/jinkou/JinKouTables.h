#pragma once

// The fixed tables the Jin Kou Jue positions rest on: signs and elements of the
// stems and branches, element numbers and polarities, the month-general and
// spirit names, the spirits' home branches, the four great voids and the
// strengths (旺相休囚死). Every lookup takes a text of one character (or a xun
// head) and gives "" / 0 / -1 for a text it does not know.

#include <array>
#include <optional>
#include <string_view>

namespace ovantu::jinkou {

// Element numbers: 水 1, 木 2, 火 3, 土 4, 金 5; 0 is no element.
inline constexpr std::array<std::string_view, 6> elementNames{"", "水", "木", "火", "土", "金"};

struct StemBranchAttribute {
    std::string_view wuXing; // element: 木 火 土 金 水
    std::string_view biaoJi; // sign: "+" yang, "-" yin
};
// The element and sign of a stem or branch; nullptr for any other text.
const StemBranchAttribute* stemBranchAttribute(std::string_view character);

// The same by index (stem 0 甲 … 9, branch 0 子 … 11); nullptr out of range.
const StemBranchAttribute* stemAttributeAt(int stem);
const StemBranchAttribute* branchAttributeAt(int branch);

int elementNumber(std::string_view element);       // 0 for no element
int stemElementNumberAt(int stem);                 // 0 outside 0..9
int branchElementNumberAt(int branch);             // 0 outside 0..11
std::string_view elementName(int number);          // "" outside 1..5
int stemElementNumber(std::string_view stem);      // 甲乙 2 … 壬癸 1; 0 for no stem
int branchElementNumber(std::string_view branch);  // 子亥 1 …; 0 for no branch
int stemPolarity(std::string_view stem);           // 1 yang, 0 yin, -1 no stem
int branchPolarity(std::string_view branch);       // 1 yang, 0 yin, -1 no branch

// The month-general name of a branch (子 神后 … 亥 登明); "" for no branch.
std::string_view monthGeneralName(std::string_view branch);
// The full name of a one-character spirit of the earth plate (贵 贵人 … 后 天后).
std::string_view spiritFullName(std::string_view shortName);
// The home branch of a spirit by its full name. th 2 puts 天后 at 亥 and 玄武 at
// 子; any other th puts 天后 at 子 and 玄武 at 亥.
std::string_view spiritHomeBranch(std::string_view fullName, int th);

// 四大空亡: the void element of a xun by its head: 甲子 / 甲午 "水", 甲申 / 甲寅
// "金", 甲戌 / 甲辰 "无"; "" for a text that is no xun head.
std::string_view fourGreatVoidOf(std::string_view xunHead);

// The ruling element W (旺) of a strength key: four element numbers in ascending
// order ("1155") or three distinct ones in ascending order ("135"); nothing for a
// key outside the fifty of the table.
std::optional<int> wangShuaiRuler(std::string_view key);
// The standing of an element towards the ruling one: 旺 itself, 相 the element the
// ruler generates, 休 the one generating it, 死 the one it overcomes, 囚 the one
// overcoming it; "" when either number is outside 1..5.
std::string_view standingTowards(int element, int ruler);
// The strengths of four parts by their element numbers (人元, 贵神, 将神, 地分):
// with exactly three different numbers the three-digit key, else the four-digit
// one. Four "" when any number is outside 1..5.
std::array<std::string_view, 4> wangShuaiOf(const std::array<int, 4>& elements);

} // namespace ovantu::jinkou

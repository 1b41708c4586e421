#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ovantu::hexagram {

// Raised for a trigram number, moving-line number or mark list outside the
// ranges the key operations accept. Callers pass only values in range; a stored
// record is validated before it reaches these functions.
class OutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Trigram numbers 1..8: 乾 兑 离 震 巽 坎 艮 坤. Row n - 1 holds the lines of
// trigram n, top line first (1 yang, 0 yin).
inline constexpr std::array<std::array<int, 3>, 8> trigramLines{{
    {1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1},
    {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0},
}};

inline constexpr std::array<std::string_view, 8> trigramNames{
    "乾", "兑", "离", "震", "巽", "坎", "艮", "坤"};

// The image of each trigram as it stands in hexagram names (乾 天 … 坤 地).
inline constexpr std::array<std::string_view, 8> trigramImages{
    "天", "泽", "火", "雷", "风", "水", "山", "地"};

// Number 1..8 of three line values (top first); 0 when they are no trigram
// (a value other than 0/1, or not three values).
int trigramNumber(std::span<const int> lines);

// Text-form key: six "1"/"0" characters, upper trigram first, top line first.
// Throws OutOfRange for a trigram number outside 1..8.
std::string hexagramKey(int upper, int lower);

// Key of the hexagram the moving lines turn into. moving is counted from the
// bottom (1..6) and, when above 0, replaces the marks by a single mark at list
// position 6 - moving; with moving <= 0 the six marks (top first) are used and
// only a mark of exactly 1 flips its line. Throws OutOfRange for a trigram number
// outside 1..8, moving above 6, or fewer than six marks when they are used.
std::string changedHexagramKey(int upper, int lower, int moving, std::span<const int> marks);

// Six line values (top first) as a text-form key; "" when a value is not 0/1 or
// there are not six of them.
std::string keyOfLines(std::span<const int> lines);

} // namespace ovantu::hexagram

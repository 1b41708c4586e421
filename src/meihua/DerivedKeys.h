#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ovantu::meihua {

// The three-line codes of the trigrams (top line first) in trigram-number
// order: the position of a code plus 1 is its trigram number.
inline constexpr std::array<std::string_view, 8> trigramCodes{
    "111", "011", "101", "001", "110", "010", "100", "000"};

// Trigram number 1..8 of a three-character code; 0 for any other text.
int trigramOfCode(std::string_view code);

// Keys (six "1"/"0", top line first) derived from the upper and lower trigram
// numbers 1..8. With the upper lines u0 u1 u2 and the lower l0 l1 l2:
//   mutual   (互)  u1 u2 l0 u2 l0 l1
//   opposite (错)  every line of u0 u1 u2 l0 l1 l2 flipped
//   reversed (综)  l2 l1 l0 u2 u1 u0
// Each throws hexagram::OutOfRange for a trigram number outside 1..8.
std::string mutualHexagramCode(int upper, int lower);
std::string oppositeHexagramCode(int upper, int lower);
std::string reversedHexagramCode(int upper, int lower);

} // namespace ovantu::meihua

/*
 * Converts between trigram numbers, line values and six-character keys. Both builders that take
 * trigram numbers expand them through linesOf() and spell the result with writeKey();
 * changedHexagramKey() flips lines between those two steps. Bad numbers throw, whereas the
 * functions that take raw line values answer 0 or an empty string.
 */
#include "hexagram/HexagramKeys.h"

namespace ovantu::hexagram {
namespace {

const std::array<int, 3>& rowOf(int number)
{
    if (number < 1 || number > 8)
        throw OutOfRange("trigram number out of range 1..8: " + std::to_string(number));
    return trigramLines[static_cast<std::size_t>(number - 1)];
}

std::array<int, 6> linesOf(int upper, int lower)
{
    const auto& up = rowOf(upper);
    const auto& low = rowOf(lower);
    return {up[0], up[1], up[2], low[0], low[1], low[2]};
}

std::string writeKey(const std::array<int, 6>& lines)
{
    std::string key(6, '0');
    for (std::size_t i = 0; i < 6; ++i)
        key[i] = lines[i] == 1 ? '1' : '0';
    return key;
}

} // namespace

int trigramNumber(std::span<const int> lines)
{
    if (lines.size() != 3)
        return 0;
    for (std::size_t row = 0; row < trigramLines.size(); ++row) {
        const auto& t = trigramLines[row];
        if (lines[0] == t[0] && lines[1] == t[1] && lines[2] == t[2])
            return static_cast<int>(row) + 1;
    }
    return 0;
}

std::string hexagramKey(int upper, int lower)
{
    return writeKey(linesOf(upper, lower));
}

std::string changedHexagramKey(int upper, int lower, int moving, std::span<const int> marks)
{
    auto lines = linesOf(upper, lower);
    if (moving > 6)
        throw OutOfRange("moving-line number out of range 0..6: " + std::to_string(moving));
    std::array<int, 6> used{};
    if (moving > 0) {
        // Lines are stored from the top but moving counts from the bottom: moving 1 marks index 5,
        // moving 6 marks index 0. With both trigrams 1 and moving 1, "111111" becomes "111110".
        used[static_cast<std::size_t>(6 - moving)] = 1; // position [0, 5]
    } else {
        if (marks.size() < 6)
            throw OutOfRange("six moving-line marks expected, got " + std::to_string(marks.size()));
        for (std::size_t i = 0; i < 6; ++i)
            used[i] = marks[i];
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (used[i] == 1)
            lines[i] = 1 - lines[i];
    }
    return writeKey(lines);
}

std::string keyOfLines(std::span<const int> lines)
{
    if (lines.size() != 6)
        return {};
    std::string key(6, '0');
    for (std::size_t i = 0; i < 6; ++i) {
        // writeKey() spells any value other than 1 as '0', so this function checks each value
        // itself before writing it.
        if (lines[i] != 0 && lines[i] != 1)
            return {};
        key[i] = lines[i] == 1 ? '1' : '0';
    }
    return key;
}

} // namespace ovantu::hexagram

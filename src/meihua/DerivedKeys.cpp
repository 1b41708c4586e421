/*
 * Looks up trigram numbers by their three-line code and builds the keys of related hexagrams by
 * picking, flipping or reversing the six characters of one hexagram key.
 */
#include "meihua/DerivedKeys.h"

#include "hexagram/HexagramKeys.h"

namespace ovantu::meihua {

int trigramOfCode(std::string_view code)
{
    for (std::size_t i = 0; i < trigramCodes.size(); ++i) {
        if (trigramCodes[i] == code)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::string mutualHexagramCode(int upper, int lower)
{
    // For 111 over 000 the key is 111000 and the result 110100.
    const std::string k = hexagram::hexagramKey(upper, lower);
    // Lines 5, 4, 3 from the bottom over lines 4, 3, 2.
    return {k[1], k[2], k[3], k[2], k[3], k[4]};
}

std::string oppositeHexagramCode(int upper, int lower)
{
    std::string k = hexagram::hexagramKey(upper, lower);
    for (char& c : k)
        c = c == '1' ? '0' : '1';
    return k;
}

std::string reversedHexagramCode(int upper, int lower)
{
    const std::string k = hexagram::hexagramKey(upper, lower);
    return {k.rbegin(), k.rend()};
}

} // namespace ovantu::meihua

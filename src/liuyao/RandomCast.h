#pragma once

#include "hexagram/HexagramKeys.h"
#include "liuyao/Najia.h"

#include <random>

namespace ovantu::liuyao {

// A random cast: the lines of two random trigram numbers 1..8 (upper first)
// and six random 0/1 moving flags, all top line first.
struct RandomCast {
    int upper = 1;
    int lower = 1;
    SixInts lines{};
    SixInts moving{};
};

// Draws a cast from `generator` (any uniform random bit generator, so tests can
// pass a seeded std::mt19937).
template <typename Generator>
RandomCast drawRandomCast(Generator& generator)
{
    std::uniform_int_distribution<int> trigram(1, 8);
    std::uniform_int_distribution<int> flag(0, 1);
    RandomCast cast;
    cast.upper = trigram(generator);
    cast.lower = trigram(generator);
    const auto key = hexagram::hexagramKey(cast.upper, cast.lower);
    for (std::size_t i = 0; i < 6; ++i) {
        cast.lines[i] = key[i] == '1' ? 1 : 0;
        cast.moving[i] = flag(generator);
    }
    return cast;
}

// Draws from the process's generator, a std::mt19937 seeded once from
// std::random_device.
RandomCast drawRandomCast();

} // namespace ovantu::liuyao

/*
 * Checks random casts by their properties over many draws. Generators with equal seeds must agree
 * draw by draw, and the two trigram numbers must rebuild the very lines the cast holds. The
 * process's own generator has no known sequence, so there the test asserts just the range of the
 * upper number and a najiaEntry lookup that does not throw.
 */
#include "hexagram/HexagramKeys.h"
#include "liuyao/RandomCast.h"

#include <gtest/gtest.h>

#include <set>

using namespace ovantu::liuyao;

TEST(RandomCast, SeededGeneratorIsRepeatableAndCoversTheRange)
{
    std::mt19937 a(42), b(42);
    std::set<int> uppers, lowers;
    int movingCount = 0;
    for (int i = 0; i < 400; ++i) {
        const auto x = drawRandomCast(a);
        const auto y = drawRandomCast(b);
        EXPECT_EQ(x.lines, y.lines);
        EXPECT_EQ(x.moving, y.moving);
        uppers.insert(x.upper);
        lowers.insert(x.lower);
        const auto key = ovantu::hexagram::hexagramKey(x.upper, x.lower);
        for (std::size_t p = 0; p < 6; ++p) {
            EXPECT_EQ(x.lines[p], key[p] - '0');
            EXPECT_TRUE(x.moving[p] == 0 || x.moving[p] == 1);
            movingCount += x.moving[p];
        }
    }
    EXPECT_EQ(uppers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(lowers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // For 2400 fair flags the mean is 1200 and the standard deviation about 24.5, so the bounds
    // lie some eight deviations out.
    EXPECT_GT(movingCount, 1000); // about half of 2400 flags
    EXPECT_LT(movingCount, 1400);
}

TEST(RandomCast, ProcessGeneratorGivesValidCasts)
{
    for (int i = 0; i < 20; ++i) {
        const auto c = drawRandomCast();
        EXPECT_GE(c.upper, 1);
        EXPECT_LE(c.upper, 8);
        EXPECT_NO_THROW(najiaEntry(c.lines));
    }
}

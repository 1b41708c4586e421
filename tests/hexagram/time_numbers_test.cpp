#include "hexagram/TimeNumbers.h"

#include <gtest/gtest.h>

using namespace ovantu::hexagram;

TEST(TimeNumbers, Arithmetic)
{
    struct Case { int year, month, day, hour, sg, xg, dy; };
    const Case cases[] = {
        {5, 1, 1, 7, 7, 6, 2},   // 辰 year, 正月初一, 午 hour: s 7, t 14
        {5, 1, 10, 8, 8, 8, 6},  // s 16 → sg 8; t 24 → xg 8, dy 6
        {1, 1, 1, 9, 3, 4, 6},   // t 12 → xg 4, dy 6
        {12, 12, 30, 12, 6, 2, 6},
    };
    for (const auto& c : cases) {
        const auto n = timeNumbersOf(c.year, c.month, c.day, c.hour);
        EXPECT_EQ(n.sg, c.sg);
        EXPECT_EQ(n.xg, c.xg);
        EXPECT_EQ(n.dy, c.dy);
        EXPECT_EQ(n.id, 0);
        EXPECT_EQ(n.type, 1);
        EXPECT_EQ(n.sc, 1);
        EXPECT_EQ(n.n1, 1);
        EXPECT_EQ(n.n2, 1);
    }
}

TEST(TimeNumbers, MapForm)
{
    auto n = timeNumbersOf(5, 1, 1, 7);
    n.time = 1707000000000;
    EXPECT_EQ(n.toJson().dump(), R"({"id":0,"type":1,"sg":7,"xg":6,"dy":2,"sc":1,"n1":1,"n2":1,"time":1707000000000})");
}

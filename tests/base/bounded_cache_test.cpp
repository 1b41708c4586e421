// The bounded store of made values: each key made once while kept, the oldest
// dropped past the capacity, and the same value for threads asking at once.

#include "base/BoundedCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using ovantu::BoundedCache;

TEST(BoundedCache, MakesEachKeptKeyOnceAndDropsTheOldestPastItsCapacity) {
    BoundedCache<int, std::string> cache(3);
    int made = 0;
    const auto get = [&](int key) {
        return *cache.get(key, [&] {
            ++made;
            return std::to_string(key);
        });
    };
    struct Step {
        int key;
        int madeAfter;
    };
    // 1, 2, 3 are made; 1 again is kept; 4 drops 1; 1 is made again and drops 2.
    for (const Step s : {Step{1, 1}, Step{2, 2}, Step{3, 3}, Step{1, 3}, Step{4, 4}, Step{3, 4}, Step{1, 5},
                         Step{2, 6}}) {
        EXPECT_EQ(get(s.key), std::to_string(s.key));
        EXPECT_EQ(made, s.madeAfter) << "after key " << s.key;
        EXPECT_LE(cache.size(), 3u);
    }
}

TEST(BoundedCache, AFailedMakeKeepsNothing) {
    BoundedCache<int, int> cache(2);
    EXPECT_THROW(cache.get(1, []() -> int { throw std::runtime_error("no"); }), std::runtime_error);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(*cache.get(1, [] { return 7; }), 7);
}

TEST(BoundedCache, ThreadsAskingAtOnceGetOneValue) {
    BoundedCache<int, int> cache(4);
    std::atomic<int> made{0};
    std::vector<std::shared_ptr<const int>> got(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t) {
        threads.emplace_back([&, t] {
            got[t] = cache.get(5, [&] { return ++made; });
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& value : got)
        EXPECT_EQ(value, got[0]); // the same stored value, whoever made it first
    EXPECT_GE(made.load(), 1);
}

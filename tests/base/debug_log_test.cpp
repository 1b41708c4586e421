// The process-wide log: whether it is active, and lazily built texts.

#include "base/DebugLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs one text maker under a capturing log, the silent one and no log, counting how often the
// text is built and which lines arrive. The log is shared by the whole process, so each case
// installs its own, and the one found at the start is put back at the end.
TEST(DebugLog, LazyTextsAreBuiltAndWrittenOnlyForAnActiveLog) {
    std::vector<std::string> lines;
    int built = 0;
    const auto make = [&built] {
        ++built;
        return std::string("line");
    };
    struct Case {
        const char* what;
        ovantu::DebugLogFunction fn;
        bool active;
    };
    const auto previous = ovantu::setDebugLog(nullptr);
    for (const Case& c : {Case{"capturing", [&lines](std::string_view t, std::optional<int>) { lines.emplace_back(t); }, true},
                          Case{"silenced", ovantu::silentDebugPrint, false}, Case{"none", nullptr, false}}) {
        SCOPED_TRACE(c.what);
        lines.clear();
        built = 0;
        ovantu::setDebugLog(c.fn);
        EXPECT_EQ(ovantu::debugLogActive(), c.active);
        ovantu::debugLogLazily(make);
        EXPECT_EQ(built, c.active ? 1 : 0);
        EXPECT_EQ(lines, c.active ? std::vector<std::string>{"line"} : std::vector<std::string>{});
    }
    ovantu::setDebugLog(previous);
}

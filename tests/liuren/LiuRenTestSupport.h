#pragma once

// Small helpers shared by the Liu Ren engine tests.

#include "SilentLogTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace liurentest {

// Splits a text of cells written with one blank between them ("" between two
// blanks is an empty cell).
inline std::vector<std::string> cells(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

inline std::string joined(const std::vector<std::string>& cells)
{
    std::string text;
    for (const auto& c : cells)
        text += c;
    return text;
}

// A pillar info list of 34 texts whose day is `stem` + `branch` and whose hour
// branch is `hour`; the rest is blank (the plate reads nothing else).
inline std::vector<std::string> dayAndHour(const std::string& stem, const std::string& branch, const std::string& hour)
{
    std::vector<std::string> list(34);
    list[4] = stem;
    list[5] = branch;
    list[7] = hour;
    return list;
}

// Keeps the engine's debug lines out of the test output.
using SilentLogTest = ovantutest::SilentLogTest;

} // namespace liurentest

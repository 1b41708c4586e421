#pragma once

// Small helpers shared by the Jin Kou engine tests.

#include "SilentLogTest.h"
#include "liuren/LiuRenPlate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jinkoutest {

// A pillar info list of 34 texts with the given year branch, month branch, day
// pillar and hour branch; the rest is blank.
inline std::vector<std::string> pillarList(const std::string& yearBranch, const std::string& monthBranch,
                                           const std::string& dayStem, const std::string& dayBranch,
                                           const std::string& hourBranch)
{
    std::vector<std::string> list(34);
    list[1] = yearBranch;
    list[3] = monthBranch;
    list[4] = dayStem;
    list[5] = dayBranch;
    list[7] = hourBranch;
    return list;
}

// A plate whose one position `a` has the dun stem `renYuan`, the earth-plate spirit
// `spirit` (one character) and the heaven-plate branch `heaven`; every other cell
// of timeGanList is 甲 so home-branch stems are known.
inline ovantu::liuren::LiuRenPlate plateAt(int a, const std::string& renYuan, const std::string& spirit,
                                           const std::string& heaven)
{
    ovantu::liuren::LiuRenPlate plate;
    plate.timeGanList.assign(12, "甲");
    plate.diJiang.assign(12, "贵");
    plate.tianPan.assign(12, "子");
    plate.timeGanList[static_cast<std::size_t>(a)] = renYuan;
    plate.diJiang[static_cast<std::size_t>(a)] = spirit;
    plate.tianPan[static_cast<std::size_t>(a)] = heaven;
    return plate;
}

// Keeps the engine's debug lines out of the test output.
using SilentLogTest = ovantutest::SilentLogTest;

} // namespace jinkoutest

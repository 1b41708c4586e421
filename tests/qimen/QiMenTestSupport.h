#pragma once

// Pillar lists and a calendar stand-in for the engine tests: the engine reads
// the pillar info list by position, so a test can give exactly the pillars,
// term and lunar date a case needs.

#include <map>
#include <string>
#include <utility>

#include "qimen/QiMenModel.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen::test {

struct PillarCase {
    std::string year = "甲子";
    std::string month = "丙寅";
    std::string day = "甲子";
    std::string hour = "甲子";
    std::string term = "冬至";
    std::string termMoment = "2023-12-22 11:27:09";
    std::string nextTerm = "小寒";
    int lunarMonth = 1;
    int lunarDay = 1;
};

inline PillarList makePillars(const PillarCase& s) {
    PillarList p(34, "");
    const auto put = [&](int i, const std::string& pillar) {
        p[static_cast<std::size_t>(i)] = std::string(pillarStem(pillar));
        p[static_cast<std::size_t>(i + 1)] = std::string(pillarBranch(pillar));
    };
    put(0, s.year);
    put(2, s.month);
    put(4, s.day);
    put(6, s.hour);
    const int x = xunIndexOf(s.hour);
    p[19] = x >= 0 ? "甲" + std::string(xunHeadBranches[static_cast<std::size_t>(x)]) : "";
    p[20] = s.term;
    p[21] = s.termMoment;
    p[22] = s.nextTerm;
    p[24] = std::to_string(s.lunarMonth);
    p[25] = std::to_string(s.lunarDay);
    return p;
}

inline CivilDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int sec = 0) {
    return CivilDateTime{y, mo, d, h, mi, sec, 0};
}

// Answers every moment with one pillar list and solstices from a table.
class FakeCalendar : public QiMenCalendarSource {
public:
    PillarList pillars;
    std::map<std::pair<int, int>, SolsticeMoment> solstices;  // (year, kind)

    PillarList pillarInfoList(const CivilDateTime&) const override { return pillars; }
    std::optional<SolsticeMoment> solsticeDayPillar(int year, int kind) const override {
        const auto it = solstices.find({year, kind});
        if (it == solstices.end())
            return std::nullopt;
        return it->second;
    }
};

} // namespace ovantu::qimen::test

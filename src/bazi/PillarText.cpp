#include "bazi/PillarText.h"

#include "bazi/TenGods.h"
#include "calendar/StemBranchTables.h"

#include <array>

namespace ovantu::bazi {

namespace cal = ovantu::calendar;

PillarIndices pillarIndicesOf(std::string_view pillar) {
    if (pillar.size() != 6)
        return {};
    return {cal::stemIndexOf(pillar.substr(0, 3)), cal::branchIndexOf(pillar.substr(3, 3))};
}

std::string voidPairOf(std::string_view pillar) {
    const PillarIndices p = pillarIndicesOf(pillar);
    if (!p.valid())
        return {};
    // How far the stem runs ahead of the branch, in steps of two: the xun in
    // the cycle's own order (0 甲子, 1 甲戌, ... 5 甲寅).
    const int xun = ((p.stem - p.branch + 12) % 12) / 2; // [0, 5]
    return std::string(cal::xunKongAt(cal::GanZhiXunIndex{xun}));
}

namespace {

// The fields of each of the sixty pillars against each day stem, made once:
// the flow lists and year rows fill hundreds of cells per chart. Row 10 holds
// the fields without ten gods, for a day stem outside [0, 9].
using PillarFieldsTable = std::array<std::array<PillarFields, 11>, 60>;

const PillarFieldsTable& pillarFieldsTable() {
    static const PillarFieldsTable table = [] {
        PillarFieldsTable t;
        for (int i = 0; i < 60; ++i) {
            const std::string& pillar = cal::jiaZiAt(i);
            for (int d = 0; d <= 10; ++d) {
                PillarFields& f = t[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)];
                f.gan = pillar.substr(0, 3);
                f.zhi = pillar.substr(3, 3);
                f.ganshen = stemTenGodAt(d, i % 10);
                f.zhishen = branchTenGodAt(d, i % 12);
                f.xk = voidPairOf(pillar);
            }
        }
        return t;
    }();
    return table;
}

} // namespace

const PairText& pillarTextAt(int jiaZi) {
    static const std::array<PairText, 60> texts = [] {
        std::array<PairText, 60> t;
        for (int i = 0; i < 60; ++i)
            t[static_cast<std::size_t>(i)] = cal::jiaZiAt(i);
        return t;
    }();
    return texts[static_cast<std::size_t>(((jiaZi % 60) + 60) % 60)];
}

void fillPillarFieldsAt(PillarFields& cell, int jiaZi, int dayStem) {
    const int j = ((jiaZi % 60) + 60) % 60;             // [0, 59]
    const int d = dayStem >= 0 && dayStem <= 9 ? dayStem : 10; // [0, 10]
    cell = pillarFieldsTable()[static_cast<std::size_t>(j)][static_cast<std::size_t>(d)];
}

void fillPillarFields(PillarFields& cell, std::string_view pillar, std::string_view dayStem) {
    // -1 for anything but one of the sixty pillars (six bytes, matching polarity).
    const int j = cal::jiaZiIndexOf(pillar);
    if (j < 0)
        return;
    fillPillarFieldsAt(cell, j, cal::stemIndexOf(dayStem));
}

} // namespace ovantu::bazi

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

// The texts of each of the sixty pillars that do not depend on the day stem,
// made once: the flow lists and year rows fill hundreds of cells per chart.
struct PillarTexts {
    std::string gan;
    std::string zhi;
    std::string xk;
};

const std::array<PillarTexts, 60>& pillarTexts() {
    static const std::array<PillarTexts, 60> texts = [] {
        std::array<PillarTexts, 60> t;
        for (int i = 0; i < 60; ++i) {
            const std::string& pillar = cal::jiaZiAt(i);
            t[static_cast<std::size_t>(i)] = {pillar.substr(0, 3), pillar.substr(3, 3), voidPairOf(pillar)};
        }
        return t;
    }();
    return texts;
}

} // namespace

void fillPillarFieldsAt(PillarFields& cell, int jiaZi, int dayStem) {
    const int j = ((jiaZi % 60) + 60) % 60; // [0, 59]
    const PillarTexts& texts = pillarTexts()[static_cast<std::size_t>(j)];
    cell.gan = texts.gan;
    cell.zhi = texts.zhi;
    cell.ganshen = stemTenGodAt(dayStem, j % 10);
    cell.zhishen = branchTenGodAt(dayStem, j % 12);
    cell.xk = texts.xk;
}

void fillPillarFields(PillarFields& cell, std::string_view pillar, std::string_view dayStem) {
    // -1 for anything but one of the sixty pillars (six bytes, matching polarity).
    const int j = cal::jiaZiIndexOf(pillar);
    if (j < 0)
        return;
    fillPillarFieldsAt(cell, j, cal::stemIndexOf(dayStem));
}

} // namespace ovantu::bazi

#include "bazi/PillarText.h"

#include "bazi/TenGods.h"
#include "calendar/StemBranchTables.h"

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

void fillPillarFields(PillarFields& cell, std::string_view pillar, std::string_view dayStem) {
    if (!pillarIndicesOf(pillar).valid())
        return;
    cell.gan = std::string(pillar.substr(0, 3));
    cell.zhi = std::string(pillar.substr(3, 3));
    cell.ganshen = stemTenGod(dayStem, cell.gan);
    cell.zhishen = branchTenGod(dayStem, cell.zhi);
    cell.xk = voidPairOf(pillar);
}

} // namespace ovantu::bazi

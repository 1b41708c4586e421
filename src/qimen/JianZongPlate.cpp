#include <string>

#include "qimen/JuFixing.h"
#include "qimen/QiMenPlates.h"
#include "qimen/QiMenRuleTables.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

namespace {

const ListedKeyMap& monthPalaces() {
    static const ListedKeyMap map{{"0", 1}, {"8", 2}, {"3", 3}, {"5", 4}, {"1,4,7,10", 5},
                                  {"11", 6}, {"9", 7}, {"2", 8}, {"6", 9}};
    return map;
}

const ListedKeyMap& hourPolarity() {
    static const ListedKeyMap map{{"9,10,11,0,1,2", 0}, {"3,4,5,6,7,8", 1}};
    return map;
}

const ListedKeyMap& hourPalaces() {
    static const ListedKeyMap map{{"0", 1}, {"1,2", 8}, {"3", 3}, {"4,5", 4},
                                  {"6", 9}, {"7,8", 2}, {"9", 7}, {"10,11", 6}};
    return map;
}

} // namespace

std::optional<JuResult> juByJianZong(const PillarList& p, int selectJu) {
    if (!isUsablePillarList(p))
        return std::nullopt;
    JuResult r;
    r.termIndex = termIndexOf(p[20]);
    if (selectJu == 0) {
        // The palace of the month branch, yang dun for an hour 卯 to 申.
        const int e = valueForListedKey(monthPalaces(), branchIndex(p[3]));
        r.juNum = valueForListedKey(hourPolarity(), branchIndex(p[7])) == 1 ? e : -e;
    } else {
        r.juNum = selectJu;
    }
    const YuanDay y = dayYuan(p[4] + p[5]);
    r.yuan = y.yuan;
    r.yuanDay = y.yuanDay;
    return r;
}

std::vector<std::string> jianZongDoorLayout(bool yang, std::string_view dutyDoor, int hourPalaceIndex) {
    const int door = indexIn(dutyDoor, ringDoors.data(), 8);
    if (door < 0 || hourPalaceIndex < 0 || hourPalaceIndex > 8 || hourPalaceIndex == 4)
        return {};
    const auto& row = rules::kJianZongDoorLayouts[yang ? 1 : 0][door][hourPalaceIndex];
    return std::vector<std::string>(std::begin(row), std::end(row));
}

QiMenChart buildJianZongPlateFrom(const PillarList& p, int ju, int termIndex, const QiMenOptions& options) {
    const auto f = detail::flyingPoints(p, ju, termIndex, options, true);
    if (!f)
        return {};
    // Yin dun: the heaven star comes from palace S + O - P while the heaven
    // stem still comes from palace P + O - S, so apart from palace S the stem
    // is not the earth stem of its star's home palace. This is the plate's rule.
    detail::PalaceArray palaces = detail::walkPalaces(ju, *f, f->yang, true);

    const int hourPalace = valueForListedKey(hourPalaces(), branchIndex(p[7]));
    const auto layout = jianZongDoorLayout(f->yang, f->zhiShi, hourPalace - 1);
    for (int q = 1; q <= 9; ++q) {
        std::string door;
        if (q == 5)
            door = std::string(blankCell);
        else if (!layout.empty())
            door = layout[static_cast<std::size_t>(q - 1)] + "门";
        palaces[static_cast<std::size_t>(q)].setText(PalaceKey::roofDoor, door);
    }

    return detail::finishFlyingChart(std::move(palaces), p, ju, *f, options);
}

QiMenChart buildJianZongPlate(const QiMenOptions& options, const QiMenCalendarSource& calendar) {
    // Unlike the other plates a chosen ju acts only through methods 3 and 4.
    return detail::buildFromOptions(options, calendar, true, &buildJianZongPlateFrom);
}

} // namespace ovantu::qimen

/*
 * Builds the flying-palace plate, in which stars, doors, deities and stems move through the
 * palaces by number instead of round the ring. flyingPoints first fixes the starting palaces from
 * the hour pillar and the ju, walkPalaces then fills the nine palaces from them, and
 * finishFlyingChart adds the marks and the header. Between the last two steps the builder must put
 * in the doors, which walkPalaces leaves empty. The jianZong plate runs through the same three
 * steps with its own flags and door layout.
 */
#include <string>

#include "qimen/JuFixing.h"
#include "qimen/QiMenPlates.h"
#include "qimen/QiMenRuleTables.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

using K = PalaceKey;

namespace {

// Position of an outer palace in the order 1 2 3 4 6 7 8 9; palace 5 counts as 0.
int flyingPos(int palace) { return palace <= 5 ? (palace == 5 ? 0 : palace - 1) : palace - 2; }

// Steps from the hour's six-yi stem to the hour stem in stemRing order, [0, 8].
int stepsToHourStem(int xunIndex, std::string_view hourPillar) {
    // A 甲 hour has no place of its own in the ring; it takes the place of its xun's yi, which
    // gives zero steps and leaves the duty star at home.
    const std::string_view stem = pillarStem(hourPillar);
    const int s = stem == "甲" ? xunIndex : stemRingIndex(stem);
    return floorMod(s - xunIndex, 9);
}

int hoursSinceXunHead(int xunIndex, std::string_view hourPillar) {
    // Counted on branches alone, since a xun covers only ten of the twelve: in the 甲戌 xun (head
    // 10) a 子 hour gives 0 - 10 = -10, which wraps to 2.
    const int head = branchIndex(xunHeadBranches[static_cast<std::size_t>(xunIndex)]);
    return floorMod(branchIndex(pillarBranch(hourPillar)) - head, 12);  // [0, 9]
}

bool usesEightDoors(const QiMenOptions& o, bool jianZong) {
    // Unset counts as 0, eight doors on both plates. They differ on values other than 0 and 1,
    // where this plate keeps eight doors and the jianZong plate takes nine.
    const int zhongMen = o.isZhongMen.value_or(0);
    return jianZong ? zhongMen == 0 : zhongMen != 1;
}

} // namespace

int flyingDoorIndex(int forwardFlag, int palace, std::string_view door) {
    const int e = indexIn(door, flyingDoors.data(), 8);
    // The 0 returned for bad input is also a valid offset, so a caller cannot tell the two apart.
    if (e < 0 || palace < 1 || palace > 9 || (forwardFlag != 0 && forwardFlag != 1))
        return 0;
    const auto& table = forwardFlag == 1 ? rules::kFlyingDoorOffsetForward : rules::kFlyingDoorOffsetBackward;
    return table[palace - 1][e];
}

// Zero-based result, one palace per hour from the xun head, up for yang and down for yin. With ju
// 1, head palace 1 and hour 丙寅, h is 2 and the door is in palace 3, returned as 2. An unreadable
// hour gives 0, the index of palace 1.
int dutyDoorPalaceIndex(int ju, int xunHeadPalace, std::string_view hourPillar) {
    const int x = xunIndexOf(hourPillar);
    if (x < 0)
        return 0;
    const int h = hoursSinceXunHead(x, hourPillar);
    return palaceOf(ju > 0 ? xunHeadPalace + h : xunHeadPalace - h) - 1;
}

int dutyStarPalaceIndex(int ju, int xunHeadPalace, int xunIndex, std::string_view hourPillar) {
    if (xunIndex < 0 || xunIndex > 5 || stemIndex(pillarStem(hourPillar)) < 0)
        return 0;
    const int g = stepsToHourStem(xunIndex, hourPillar);
    return palaceOf(ju > 0 ? xunHeadPalace + g : xunHeadPalace - g) - 1;
}

namespace detail {

std::optional<FlyingPoints> flyingPoints(const PillarList& p, int ju, int termIndex, const QiMenOptions& o,
                                         bool jianZong) {
    if (ju == 0 || ju < -9 || ju > 9 || !isUsablePillarList(p))
        return std::nullopt;
    FlyingPoints f;
    const std::string hour = p[6] + p[7];
    f.yang = ju > 0;
    f.attach = attachPalace(o.attachType, termIndex);
    // isUsablePillarList has already required a known xun for this hour, so the index is used
    // below without a test.
    f.xunIndex = xunIndexOf(hour);
    f.xunBranch = branchIndex(xunHeadBranches[static_cast<std::size_t>(f.xunIndex)]);
    f.xunPalace = xunHeadPalaceNumber(ju, hour);
    f.doorPalace = dutyDoorPalaceIndex(ju, f.xunPalace, hour) + 1;
    f.starPalace = dutyStarPalaceIndex(ju, f.xunPalace, f.xunIndex, hour) + 1;
    const bool eight = usesEightDoors(o, jianZong);
    f.walkStart = f.xunPalace;
    // Eight doors leave the middle palace without one, so the walk of the hidden pairs is moved
    // along with the duty door.
    if (eight && f.doorPalace == 5) {
        // The hour's own pair then lands in palace 8 (yang) or 2 (yin).
        const auto& shift = f.yang ? palaceShiftYang : palaceShiftYin;
        f.walkStart = shift[static_cast<std::size_t>(f.xunPalace - 1)];
    }
    if (eight) {
        const PalaceInfo info = *palaceInfo(f.xunPalace);
        f.zhiFu = info.star;
        // The middle palace has no door of its own here and borrows that of the palace it attaches
        // to.
        f.zhiShi = f.xunPalace == 5 ? palaceInfo(f.attach)->door : info.door;
    } else {
        f.zhiFu = nineStars[static_cast<std::size_t>(f.xunPalace - 1)];
        f.zhiShi = nineDoors[static_cast<std::size_t>(f.xunPalace - 1)];
    }
    return f;
}

// Stems, hidden pairs, deities and stars of the nine palaces; the doors are
// left "" in their place for the plate to fill. `forwardStars` lays the stars
// forward; `jianZongStems` takes every heaven stem from palace P + O - S.
PalaceArray walkPalaces(int ju, const FlyingPoints& f, bool forwardStars, bool jianZongStems) {
    const auto& deities = f.yang ? nineDeitiesYang : nineDeitiesYin;
    const int o = f.xunPalace;
    const int s = f.starPalace;
    PalaceArray palaces;
    for (int p = 1; p <= 9; ++p) {
        QiMenPalace& m = palaces[static_cast<std::size_t>(p)];
        m.setLuoshu(p);
        m.setText(K::earthGan, stemByPalaceOffset(p, ju));
        // The nine pairs of the hour's xun after its 甲 head; palace m holds the 癸 pair.
        int k = f.yang ? floorMod(p - f.walkStart, 9) : floorMod(f.walkStart - p, 9);
        if (k == 0)
            k = 9;
        // Yang with walkStart 1 and the 甲子 xun: palace 3 has k = 2 and gets 丙寅.
        m.setText(K::darkGz, std::string(tianGanList[static_cast<std::size_t>(k)]) +
                                 std::string(diZhiList[static_cast<std::size_t>((f.xunBranch + k) % 12)]));
        m.setText(K::earthDeity, deities[static_cast<std::size_t>(f.yang ? floorMod(p - o, 9) : floorMod(o - p, 9))]);
        m.setText(K::roofDoor, "");
        // Both directions give palace O at p = S, so the duty star always lands in S. With O = 1
        // and S = 3, palace 4 takes the star of palace 2 forward, but that of palace 9 backward.
        const int starHome = forwardStars ? palaceOf(o + p - s) : palaceOf(o + s - p);
        m.setText(K::roofStar, nineStars[static_cast<std::size_t>(starHome - 1)]);
        m.setText(K::roofGan, stemByPalaceOffset(jianZongStems ? palaceOf(p + o - s) : starHome, ju));
        m.setText(K::roofDeity, deities[static_cast<std::size_t>(f.yang ? floorMod(p - s, 9) : floorMod(s - p, 9))]);
        m.setText(K::attachRoofStar, "");
    }
    return palaces;
}

QiMenChart finishFlyingChart(PalaceArray&& palaces, const PillarList& p, int ju, const FlyingPoints& f,
                             const QiMenOptions& options) {
    // Marks go on while the array is still indexed by palace number; toGrid takes the array over
    // afterwards.
    markHorseAndEmpty(palaces, p, options.horseType);
    QiMenChart chart;
    chart.header = plateHeader(p, ju, stemRing[static_cast<std::size_t>(f.xunIndex)], f.zhiFu, f.zhiShi);
    chart.palaces = toGrid(std::move(palaces));
    return chart;
}

} // namespace detail

QiMenChart buildFlyingPlateFrom(const PillarList& p, int ju, int termIndex, const QiMenOptions& options) {
    const auto f = detail::flyingPoints(p, ju, termIndex, options, false);
    if (!f)
        return {};
    // Yang is always forward. Yin is forward too unless isStarGateShun is set to something other
    // than 1, and the doors below follow the same direction as the stars.
    const bool forward = ju > 0 || options.isStarGateShun.value_or(1) == 1;
    detail::PalaceArray palaces = detail::walkPalaces(ju, *f, forward, false);

    if (!usesEightDoors(options, false)) {
        // Nine doors with 中门: the door of palace O + k stands in palace D ± k.
        for (int q = 1; q <= 9; ++q) {
            const int home = forward ? palaceOf(f->xunPalace + q - f->doorPalace)
                                     : palaceOf(f->xunPalace + f->doorPalace - q);
            palaces[static_cast<std::size_t>(q)].setText(K::roofDoor, nineDoors[static_cast<std::size_t>(home - 1)]);
        }
    } else {
        // Eight doors moved as a block along 1 2 3 4 6 7 8 9, the duty door in R.
        const int r = f->doorPalace == 5 ? f->attach : f->doorPalace;
        const int offset = flyingDoorIndex(forward ? 1 : 0, r, f->zhiShi);
        for (int q = 1; q <= 9; ++q) {
            if (q == 5) {
                palaces[5].setText(K::roofDoor, blankCell);
                continue;
            }
            const int pos = flyingPos(q);
            // Skipping palace 5 puts palaces 4 and 6 at neighbouring positions 3 and 4. With
            // offset 6, palace 4 takes door (6 + 3) mod 8 = 1 forward and 6 - 3 = 3 backward.
            const int door = forward ? floorMod(offset + pos, 8) : floorMod(offset - pos, 8);
            palaces[static_cast<std::size_t>(q)].setText(K::roofDoor, flyingDoors[static_cast<std::size_t>(door)]);
        }
    }

    return detail::finishFlyingChart(std::move(palaces), p, ju, *f, options);
}

QiMenChart buildFlyingPlate(const QiMenOptions& options, const QiMenCalendarSource& calendar) {
    return detail::buildFromOptions(options, calendar, false, &buildFlyingPlateFrom);
}

} // namespace ovantu::qimen

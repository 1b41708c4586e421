/*
 * Builds a chart by laying the stems, stars and doors of the ground on eight outer palaces and
 * then turning copies of them round that ring. The hour pillar settles three ring positions: where
 * the xun head lies, where the hour stem lies and where the duty door arrives. Each heaven value
 * is then a ground value read at a shifted index. The centre palace stands outside the ring, so
 * its stem and star ride with the attach palace. Hidden stems come last, because they depend on
 * the finished ring.
 */
#include <string>

#include "qimen/JuFixing.h"
#include "qimen/QiMenPlates.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

using K = PalaceKey;

int ringIndexOfPalace(int attach, int palace) { return ringIndexOf(palace == 5 ? attach : palace); }

namespace {

// The eight outer palaces in ring order, within the palaces of a plate.
using Ring = std::array<QiMenPalace*, 8>;

// Lays the earth plate of the eight outer palaces; returns them in ring order.
Ring layEarthPlate(detail::PalaceArray& palaces, int ju, int attach) {
    // The ring holds pointers into palaces, so that array must stay in place while the ring is
    // used. Palace 5 is not touched here.
    Ring ring{};
    for (int i = 0; i < 8; ++i) {
        const int p = palaceRing[static_cast<std::size_t>(i)];
        QiMenPalace& m = palaces[static_cast<std::size_t>(p)];
        ring[static_cast<std::size_t>(i)] = &m;
        m.setLuoshu(p);
        m.setText(K::earthGan, stemByPalaceOffset(p, ju));
        m.setText(K::earthStar, ringStars[static_cast<std::size_t>(i)]);
        m.setText(K::earthDoor, ringDoors[static_cast<std::size_t>(i)]);
        // The centre stem is stored beside the attach palace's own stem, and the other seven
        // palaces get an empty text.
        m.setText(K::attachEarthGan, p == attach ? stemByPalaceOffset(5, ju) : std::string_view());
        m.setText(K::attachEarthStar, p == attach ? "天禽" : "");
    }
    return ring;
}

// First ring index whose earth palace holds the stem, also as the riding centre stem.
int ringIndexHolding(const Ring& earth, std::string_view stem) {
    for (std::size_t i = 0; i < earth.size(); ++i)
        if (earth[i]->text(K::earthGan) == stem || earth[i]->text(K::attachEarthGan) == stem)
            return static_cast<int>(i);
    // No palace holds the stem; callers must test for this before using the result as an index.
    return -1;
}

// 甲 does not appear on the plates, so a 甲 hour is located through the stem that hides it.
std::string_view hourStemOrSixYi(std::string_view hourPillar) {
    const std::string_view stem = pillarStem(hourPillar);
    return stem == "甲" ? hiddenJiaStem(hourPillar) : stem;
}

} // namespace

int rotatingZhiShiIndex(int ju, int attach, std::string_view hourPillar) {
    const int x = xunIndexOf(hourPillar);
    if (x < 0)
        return -1;
    const int head = branchIndex(xunHeadBranches[static_cast<std::size_t>(x)]);
    // The wrap handles a xun that crosses the end of the branches: head 戌 and hour 丑 give
    // floorMod(1 - 10, 12) = 3.
    const int k = floorMod(branchIndex(pillarBranch(hourPillar)) - head, 12);  // hours since the head, [0, 9]
    const int xPalace = xunHeadPalaceNumber(ju, hourPillar);
    // Counts k palaces up for a positive ju and down for a negative one: from palace 8 with k = 3
    // the door reaches 2 or 5. A 5 is then taken to the attach palace.
    int m = ju > 0 ? floorMod(xPalace + k, 9) : floorMod(xPalace - k, 9);
    // Palaces run from 1 to 9, so a remainder of 0, as in 7 + 2, stands for palace 9.
    if (m == 0)
        m = 9;
    return ringIndexOfPalace(attach, m);
}

QiMenChart buildRotatingPlateFrom(const PillarList& p, int ju, int termIndex, const QiMenOptions& options) {
    // The sign of ju carries the polarity, so 0 has no meaning; bad input yields an empty chart.
    if (ju == 0 || ju < -9 || ju > 9 || !isUsablePillarList(p))
        return {};
    const bool yang = ju > 0;
    const int attach = attachPalace(options.attachType, termIndex);
    const std::string hour = p[6] + p[7];
    const int xun = xunIndexOf(hour);
    const std::string_view sixYi = stemRing[static_cast<std::size_t>(xun)];

    detail::PalaceArray palaces;
    const Ring earth = layEarthPlate(palaces, ju, attach);
    const int headRing = ringIndexHolding(earth, sixYi);
    const int y = ringIndexHolding(earth, hourStemOrSixYi(hour));
    const int z = rotatingZhiShiIndex(ju, attach, hour);
    if (headRing < 0 || y < 0 || z < 0)
        return {};  // cannot happen on a complete earth plate
    const int w = ringIndexOfPalace(attach, earth[static_cast<std::size_t>(headRing)]->luoshu());
    const int xPalace = xunHeadPalaceNumber(ju, hour);
    const std::string_view zhiFu = palaceInfo(xPalace)->star;
    // The centre has no door of its own, so a xun head in palace 5 borrows the attach palace's
    // door, while the duty star stays that of palace 5.
    const std::string_view zhiShi = xPalace == 5 ? palaceInfo(attach)->door : palaceInfo(xPalace)->door;

    // The heaven plate turns as a whole: the xun-head palace W comes to stand
    // over the hour stem's palace Y; the duty door moves from W to Z. Only
    // earth keys are read and only heaven and hidden keys written, so the
    // ground is read in place.
    const auto ground = [&](int ringIndex) -> const QiMenPalace& {
        return *earth[static_cast<std::size_t>(floorMod(ringIndex, 8))];
    };
    for (int i = 0; i < 8; ++i) {
        QiMenPalace& m = *earth[static_cast<std::size_t>(i)];
        // At i = y this reads ground w. With w = 2 and y = 5, i = 0 reads index -3, which wraps to
        // 5.
        const QiMenPalace& from = ground(w + i - y);
        m.setText(K::roofStar, from.text(K::earthStar));
        m.setText(K::roofGan, from.text(K::earthGan));
        m.setText(K::attachRoofStar, from.text(K::attachEarthStar));
        m.setText(K::attachRoofGan, from.text(K::attachEarthGan));
        // The first deity stands at y; the next one goes to ring index y + 1 for yang and y - 1
        // for yin.
        m.setText(K::roofDeity, eightDeities[static_cast<std::size_t>(yang ? floorMod(i - y, 8) : floorMod(y - i, 8))]);
        m.setText(K::roofDoor, ground(w + i - z).text(K::earthDoor));
        if (options.juType == 4) {
            // At i = z this reads ground y, so the hour stem's ground becomes the hidden stem
            // under the duty door.
            const QiMenPalace& dark = ground(i + y - z);
            m.setText(K::darkDry, dark.text(K::earthGan));
            m.setText(K::attachDarkDry, dark.text(K::attachEarthGan));
        }
    }

    // The ring loop did not reach the centre, so its texts are set by hand.
    QiMenPalace& centre = palaces[5];
    centre.setLuoshu(5);
    centre.setText(K::earthGan, stemByPalaceOffset(5, ju));
    centre.setText(K::earthStar, "天禽");
    centre.setText(K::earthDoor, "");
    centre.setText(K::darkDry, "");
    centre.setText(K::attachDarkDry, "");
    centre.setText(K::attachRoofStar, "");

    detail::markHorseAndEmpty(palaces, p, options.horseType);

    // Hidden stems (暗干) from the hour stem, or the six-yi stem at a 甲 hour.
    const std::string_view hiddenStart = hourStemOrSixYi(hour);
    const auto placeAll = [&](int start) {
        // This ring is indexed by palace number and includes the centre, so no riding hidden stem
        // is needed and the old one is cleared.
        const auto ring = placeStemRing(start, hiddenStart, yang);
        for (int palace = 1; palace <= 9; ++palace) {
            palaces[static_cast<std::size_t>(palace)].setText(K::darkDry, ring[static_cast<std::size_t>(palace)]);
            palaces[static_cast<std::size_t>(palace)].setText(K::attachDarkDry, "");
        }
    };
    if (options.juType != 4) {
        const int doorPalace = ringIndexToPalace[static_cast<std::size_t>(z)];
        // Starting at the door palace would lay the stem over the same ground stem, so the count
        // then starts from the centre instead.
        placeAll(palaces[static_cast<std::size_t>(doorPalace)].text(K::earthGan) == hiddenStart ? 5 : doorPalace);
    } else {
        const QiMenPalace& one = palaces[1];
        // Palace 1 with its own star, door and stem marks an unturned plate; only then are the
        // hidden stems from the loop replaced.
        if (one.text(K::roofStar) == "天蓬" && one.text(K::roofDoor) == "休门" &&
            one.text(K::roofGan) == one.text(K::earthGan)) {
            placeAll(5);
            const std::string centreDark(palaces[5].text(K::darkDry));
            for (int palace = 1; palace <= 9; ++palace) {
                auto& m = palaces[static_cast<std::size_t>(palace)];
                // The palace that now carries the centre's star also carries the centre's hidden
                // stem.
                if (m.has(K::attachRoofStar) && m.text(K::attachRoofStar) == "天禽")
                    m.setText(K::attachDarkDry, centreDark);
            }
        }
    }

    QiMenChart chart;
    chart.header = detail::plateHeader(p, ju, sixYi, zhiFu, zhiShi);
    // The palaces are given away here, so earth and centre must not be read afterwards.
    chart.palaces = detail::toGrid(std::move(palaces));
    return chart;
}

QiMenChart buildRotatingPlate(const QiMenOptions& options, const QiMenCalendarSource& calendar) {
    return detail::buildFromOptions(options, calendar, false, &buildRotatingPlateFrom);
}

} // namespace ovantu::qimen

#include <string>

#include "qimen/JuFixing.h"
#include "qimen/QiMenPlates.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

using nlohmann::ordered_json;

std::vector<ordered_json> buildEarthPlate(int ju, int attach) {
    std::vector<ordered_json> earth;
    earth.reserve(8);
    for (int i = 0; i < 8; ++i) {
        const int p = palaceRing[static_cast<std::size_t>(i)];
        ordered_json m = ordered_json::object();
        m["luoshu"] = p;
        m["earthGan"] = std::string(stemByPalaceOffset(p, ju));
        m["earthStar"] = std::string(ringStars[static_cast<std::size_t>(i)]);
        m["earthDoor"] = std::string(ringDoors[static_cast<std::size_t>(i)]);
        m["attachEarthGan"] = p == attach ? std::string(stemByPalaceOffset(5, ju)) : std::string();
        m["attachEarthStar"] = p == attach ? "天禽" : "";
        earth.push_back(std::move(m));
    }
    return earth;
}

int ringIndexOfPalace(int attach, int palace) { return ringIndexOf(palace == 5 ? attach : palace); }

namespace {

// First ring index whose earth palace holds the stem, also as the riding centre stem.
int ringIndexHolding(const std::vector<ordered_json>& earth, std::string_view stem) {
    for (std::size_t i = 0; i < earth.size(); ++i)
        if (earth[i]["earthGan"] == stem || earth[i]["attachEarthGan"] == stem)
            return static_cast<int>(i);
    return -1;
}

std::string_view hourStemOrSixYi(std::string_view hourPillar) {
    const std::string_view stem = pillarStem(hourPillar);
    return stem == "甲" ? hiddenJiaStem(hourPillar) : stem;
}

} // namespace

int hourStemRingIndex(const std::vector<ordered_json>& earth, std::string_view hourPillar) {
    return ringIndexHolding(earth, hourStemOrSixYi(hourPillar));
}

int rotatingZhiShiIndex(int ju, int attach, std::string_view hourPillar) {
    const int x = xunIndexOf(hourPillar);
    if (x < 0)
        return -1;
    const int head = branchIndex(xunHeadBranches[static_cast<std::size_t>(x)]);
    const int k = floorMod(branchIndex(pillarBranch(hourPillar)) - head, 12);  // hours since the head, [0, 9]
    const int xPalace = xunHeadPalaceNumber(ju, hourPillar);
    int m = ju > 0 ? floorMod(xPalace + k, 9) : floorMod(xPalace - k, 9);
    if (m == 0)
        m = 9;
    return ringIndexOfPalace(attach, m);
}

QiMenChart buildRotatingPlateFrom(const PillarList& p, int ju, int termIndex, const QiMenOptions& options) {
    if (ju == 0 || ju < -9 || ju > 9 || !isUsablePillarList(p))
        return {};
    const bool yang = ju > 0;
    const int attach = attachPalace(options.attachType, termIndex);
    const std::string hour = p[6] + p[7];
    const int xun = xunIndexOf(hour);
    const std::string_view sixYi = stemRing[static_cast<std::size_t>(xun)];

    std::vector<ordered_json> earth = buildEarthPlate(ju, attach);
    const int headRing = ringIndexHolding(earth, sixYi);
    const int y = hourStemRingIndex(earth, hour);
    const int z = rotatingZhiShiIndex(ju, attach, hour);
    if (headRing < 0 || y < 0 || z < 0)
        return {};  // cannot happen on a complete earth plate
    const int w = ringIndexOfPalace(attach, earth[static_cast<std::size_t>(headRing)]["luoshu"].get<int>());
    const int xPalace = xunHeadPalaceNumber(ju, hour);
    const std::string_view zhiFu = palaceInfo(xPalace)->star;
    const std::string_view zhiShi = xPalace == 5 ? palaceInfo(attach)->door : palaceInfo(xPalace)->door;

    // The heaven plate turns as a whole: the xun-head palace W comes to stand
    // over the hour stem's palace Y; the duty door moves from W to Z.
    const std::vector<ordered_json> ground = earth;
    for (int i = 0; i < 8; ++i) {
        ordered_json& m = earth[static_cast<std::size_t>(i)];
        const ordered_json& from = ground[static_cast<std::size_t>(floorMod(w + i - y, 8))];
        m["roofStar"] = from["earthStar"];
        m["roofGan"] = from["earthGan"];
        m["attachRoofStar"] = from["attachEarthStar"];
        m["attachRoofGan"] = from["attachEarthGan"];
        m["roofDeity"] = std::string(eightDeities[static_cast<std::size_t>(yang ? floorMod(i - y, 8) : floorMod(y - i, 8))]);
        m["roofDoor"] = ground[static_cast<std::size_t>(floorMod(w + i - z, 8))]["earthDoor"];
        if (options.juType == 4) {
            const ordered_json& dark = ground[static_cast<std::size_t>(floorMod(i + y - z, 8))];
            m["darkDry"] = dark["earthGan"];
            m["attachDarkDry"] = dark["attachEarthGan"];
        }
    }

    detail::PalaceArray palaces;
    for (auto& m : earth) {
        const int number = m["luoshu"].get<int>();
        palaces[static_cast<std::size_t>(number)] = std::move(m);
    }
    ordered_json centre = ordered_json::object();
    centre["luoshu"] = 5;
    centre["earthGan"] = std::string(stemByPalaceOffset(5, ju));
    centre["earthStar"] = "天禽";
    centre["earthDoor"] = "";
    centre["darkDry"] = "";
    centre["attachDarkDry"] = "";
    centre["attachRoofStar"] = "";
    palaces[5] = std::move(centre);

    detail::markHorseAndEmpty(palaces, p, options.horseType);

    // Hidden stems (暗干) from the hour stem, or the six-yi stem at a 甲 hour.
    const std::string_view hiddenStart = hourStemOrSixYi(hour);
    const auto placeAll = [&](int start) {
        const auto ring = placeStemRing(start, hiddenStart, yang);
        for (int palace = 1; palace <= 9; ++palace) {
            palaces[static_cast<std::size_t>(palace)]["darkDry"] = ring[static_cast<std::size_t>(palace)];
            palaces[static_cast<std::size_t>(palace)]["attachDarkDry"] = "";
        }
    };
    if (options.juType != 4) {
        const int doorPalace = ringIndexToPalace[static_cast<std::size_t>(z)];
        placeAll(palaces[static_cast<std::size_t>(doorPalace)]["earthGan"] == hiddenStart ? 5 : doorPalace);
    } else {
        const ordered_json& one = palaces[1];
        if (one["roofStar"] == "天蓬" && one["roofDoor"] == "休门" && one["roofGan"] == one["earthGan"]) {
            placeAll(5);
            for (int palace = 1; palace <= 9; ++palace) {
                auto& m = palaces[static_cast<std::size_t>(palace)];
                if (m.contains("attachRoofStar") && m["attachRoofStar"] == "天禽")
                    m["attachDarkDry"] = palaces[5]["darkDry"];
            }
        }
    }

    QiMenChart chart;
    chart.header = detail::plateHeader(p, ju, sixYi, zhiFu, zhiShi);
    chart.palaces = detail::toGrid(std::move(palaces));
    return chart;
}

QiMenChart buildRotatingPlate(const QiMenOptions& options, const QiMenCalendarSource& calendar) {
    return detail::buildFromOptions(options, calendar, false, &buildRotatingPlateFrom);
}

} // namespace ovantu::qimen

/*
 * Holds the steps that the plate builders share, from cast options to a marked set of palaces.
 * buildFromOptions drives them: it reads the pillar list of the chart's moment, lets fixJu pick a
 * method by juType and hands the ju and term index to the plate function it was given. The other
 * helpers are pure lookups or write only into the palace array passed in, so their results rest on
 * the arguments and the fixed tables alone. Palaces are numbered 1 to 9, and 0 stands for no
 * palace.
 */
#include <string>

#include "qimen/JuFixing.h"
#include "qimen/QiMenPlates.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

namespace {

const ListedKeyMap& fourCornerRule() {
    static const ListedKeyMap map{{"1,2,3,4,5,6", 8},
                                  {"7,8,9,10,11,12", 4},
                                  {"13,14,15,16,17,18", 2},
                                  {"19,20,21,22,23,0", 6}};
    return map;
}

const ListedKeyMap& eightFestivalRule() {
    static const ListedKeyMap map{{"0,1,2", 1},    {"3,4,5", 8},    {"6,7,8", 3},    {"9,10,11", 4},
                                  {"12,13,14", 9}, {"15,16,17", 2}, {"18,19,20", 7}, {"21,22,23", 6}};
    return map;
}

} // namespace

// Compares whole items between commas, so 1 does not match inside "10" or "11". In the four-corner
// table 12 is found in the second key and gives 4. A number that no key lists gives 2.
int valueForListedKey(const ListedKeyMap& map, int n) {
    const std::string wanted = std::to_string(n);
    for (const auto& [key, value] : map) {
        std::string_view rest = key;
        while (true) {
            const auto comma = rest.find(',');
            if (rest.substr(0, comma) == wanted)
                return value;
            if (comma == std::string_view::npos)
                break;
            // Drops the item just compared together with its comma, so the next round starts on
            // the next number.
            rest.remove_prefix(comma + 1);
        }
    }
    return 2;
}

int attachPalace(int attachType, int t) {
    switch (attachType) {
    case 0:
        return 2;  // 寄坤宫法
    case 1:
        return t >= 0 && t <= 11 ? 8 : 2;  // 阳艮阴坤
    case 2:
        return valueForListedKey(fourCornerRule(), t);  // 寄四维法
    default:
        return valueForListedKey(eightFestivalRule(), t);  // 寄八节法, also for any other value
    }
}

// Slots are palace numbers, so slot 0 stays empty. A start palace outside 1 to 9 or a stem not in
// the ring leaves all ten slots empty.
std::array<std::string, 10> placeStemRing(int startPalace, std::string_view startStem, bool forward) {
    std::array<std::string, 10> out{};
    const int stem = stemRingIndex(startStem);
    if (startPalace < 1 || startPalace > 9 || stem < 0)
        return out;
    for (int n = 0; n < 9; ++n) {
        // The sum runs up to 17 (9 + 8) and the difference down to -7 (1 - 8), so palaceOf has to
        // bring both back into the palace range before the value is used as an index.
        const int palace = palaceOf(forward ? startPalace + n : startPalace - n);
        out[static_cast<std::size_t>(palace)] = std::string(stemRing[static_cast<std::size_t>((stem + n) % 9)]);
    }
    return out;
}

std::string_view stemByPalaceOffset(int palace, int ju) {
    const int n = ju < 0 ? -ju : ju;
    // The sign of the ju sets the direction of counting: palace 1 gives offset 7 for ju 3 (1 - 3 =
    // -2, plus 9) and offset 2 for ju -3 (3 - 1).
    return stemRing[static_cast<std::size_t>(ju > 0 ? floorMod(palace - n, 9) : floorMod(n - palace, 9))];
}

// Moves from the ju palace by the xun index, forward for a positive ju and backward otherwise. Ju
// 7 with index 4 gives 11, hence palace 2; ju -2 with index 5 gives -3, hence palace 6. An unknown
// hour pillar gives 0.
int xunHeadPalaceNumber(int ju, std::string_view hourPillar) {
    const int x = xunIndexOf(hourPillar);
    if (x < 0)
        return 0;
    const int n = ju < 0 ? -ju : ju;
    const int r = ju > 0 ? floorMod(ju + x, 9) : floorMod(n - x, 9);
    // A remainder of 0 means palace 9, as with ju 4 and index 5.
    return r == 0 ? 9 : r;
}

// The jianZong flag matters only for juType 4, where it chooses between two methods. A juType
// outside 0 to 4 gives no ju.
std::optional<JuResult> fixJu(const PillarList& p, const QiMenOptions& o, const QiMenCalendarSource& calendar,
                              bool jianZong) {
    switch (o.juType) {
    case 0:
        return juByMaoShan(p, o.dateStr);
    case 1:
        return juByZhiRun(p, o.dateStr, calendar);
    case 2:
        return juByChaiBu(p);
    case 3:
        return juBySelection(p, o.selectJu);
    case 4:
        return jianZong ? juByJianZong(p, o.selectJu) : juByYinPan(p);
    default:
        return std::nullopt;
    }
}

namespace detail {

QiMenHeader plateHeader(const PillarList& p, int ju, std::string_view sixYi, std::string_view zhiFu,
                        std::string_view zhiShi) {
    // Reads entries up to p[19], so the pillar list must hold at least 20 texts.
    QiMenHeader h;
    h.dayGan = p[4] == "甲" ? std::string(hiddenJiaStem(p[4] + p[5])) : p[4];
    h.hourGan = p[6] == "甲" ? std::string(hiddenJiaStem(p[6] + p[7])) : p[6];
    h.baziList = p;
    h.juText = juTextOf(ju);
    h.xunText = p[19] + std::string(sixYi);
    h.zhiFuText = std::string(zhiFu);
    h.zhiShiText = std::string(zhiShi);
    return h;
}

void markHorseAndEmpty(PalaceArray& palaces, const PillarList& p, std::optional<int> horseType) {
    // Type 0 takes the hour branch and type 1 the day branch; an absent or different type falls
    // back to branch 0.
    const int branch = !horseType || (*horseType != 0 && *horseType != 1) ? 0
                       : *horseType == 0                                  ? branchIndex(p[7])
                                                                          : branchIndex(p[5]);
    const int horsePalace = palaceOfBranch(horseBranch(branch));
    if (horsePalace > 0)
        palaces[static_cast<std::size_t>(horsePalace)].setMark(PalaceKey::isHorse, true);
    const auto mark = [&](const std::string& pillar, PalaceKey key) {
        if (const auto empty = xunEmptyBranches(pillar))
            for (int b : *empty)
                if (const int palace = palaceOfBranch(b); palace > 0)
                    palaces[static_cast<std::size_t>(palace)].setMark(key, true);
    };
    mark(p[6] + p[7], PalaceKey::isEmpty);
    mark(p[4] + p[5], PalaceKey::isDayEmpty);
}

std::vector<QiMenPalace> toGrid(PalaceArray&& palaces) { return std::move(palaces).takeGrid(); }

QiMenChart buildFromOptions(const QiMenOptions& options, const QiMenCalendarSource& calendar, bool jianZong,
                            PlateFrom plate) {
    const PillarList p = calendar.pillarInfoList(options.dateStr);
    auto ju = fixJu(p, options, calendar, jianZong);
    if (!ju)
        return {};
    // A chosen ju replaces only the number, so the term index still comes from the method and the
    // method must have succeeded first. With jianZong the choice is not applied here.
    if (!jianZong && options.selectJu != 0)
        ju->juNum = options.selectJu;
    return plate(p, ju->juNum, ju->termIndex, options);
}

} // namespace detail

} // namespace ovantu::qimen

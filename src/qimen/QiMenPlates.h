#pragma once

// The three plate builders (rotating 转盘, flying 飞盘, 建宗) and the steps
// they share. Each `...From` builder is the index-based core: it takes the
// pillar info list and the signed ju and lays the nine palaces; the option
// builders fix the ju first by the options' `juType`.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qimen/QiMenModel.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

// ---- shared steps ----------------------------------------------------------

// The attach palace (寄宫) of a rule and a term index.
int attachPalace(int attachType, int termIndex);

// A map from comma-separated lists of ints to a value, kept in its order.
using ListedKeyMap = std::vector<std::pair<std::string_view, int>>;
// Value of the first entry whose key lists n; 2 when none does.
int valueForListedKey(const ListedKeyMap& map, int n);

// Palace -> stem of nine palaces from a start palace and stem, ascending when
// forward; index = palace, entry 0 unused. All empty for a start palace
// outside 1..9 or a stem outside `stemRing`.
std::array<std::string, 10> placeStemRing(int startPalace, std::string_view startStem, bool forward);

// Earth stem of any palace 1..9 under ju (戊 in palace |ju|).
std::string_view stemByPalaceOffset(int palace, int ju);

// The palace of the hour's xun head by the ju (may be 5); 0 for a bad pillar.
int xunHeadPalaceNumber(int ju, std::string_view hourPillar);

// The ju method chosen by juType; nullopt for a juType outside 0..4, an
// unusable pillar list or a calendar without the solstices 置闰 needs.
// `jianZong` selects 建宗 for juType 4 (阴盘 otherwise).
std::optional<JuResult> fixJu(const PillarList& pillars, const QiMenOptions& options,
                              const QiMenCalendarSource& calendar, bool jianZong);

// ---- rotating plate --------------------------------------------------------

int ringIndexOfPalace(int attach, int palace);
int rotatingZhiShiIndex(int ju, int attach, std::string_view hourPillar);

QiMenChart buildRotatingPlateFrom(const PillarList& pillars, int ju, int termIndex,
                                  const QiMenOptions& options);
QiMenChart buildRotatingPlate(const QiMenOptions& options, const QiMenCalendarSource& calendar);

// ---- flying plate ----------------------------------------------------------

// Offset row entry of the duty door for the door walk; 0 for a bad argument.
int flyingDoorIndex(int forwardFlag, int palace, std::string_view door);
// Palace S - 1 whose earth stem is the hour stem (the six-yi stem at a 甲 hour).
int dutyStarPalaceIndex(int ju, int xunHeadPalace, int xunIndex, std::string_view hourPillar);
// Palace D - 1 of the duty door counted from the xun head.
int dutyDoorPalaceIndex(int ju, int xunHeadPalace, std::string_view hourPillar);

QiMenChart buildFlyingPlateFrom(const PillarList& pillars, int ju, int termIndex,
                                const QiMenOptions& options);
QiMenChart buildFlyingPlate(const QiMenOptions& options, const QiMenCalendarSource& calendar);

// ---- 建宗 plate -------------------------------------------------------------

std::optional<JuResult> juByJianZong(const PillarList& pillars, int selectJu);
// Nine one-character doors by palace - 1 (a plain space at index 4); empty
// for an unknown door or an hour palace outside 1..9 or equal to 5.
std::vector<std::string> jianZongDoorLayout(bool yang, std::string_view dutyDoor, int hourPalaceIndex);

QiMenChart buildJianZongPlateFrom(const PillarList& pillars, int ju, int termIndex,
                                  const QiMenOptions& options);
QiMenChart buildJianZongPlate(const QiMenOptions& options, const QiMenCalendarSource& calendar);

namespace detail {

// The nine palaces, held in grid order and reached by palace number 1..9, so
// the finished plate hands them on without moving a palace.
class PalaceArray {
public:
    PalaceArray() : m_grid(9) {}
    QiMenPalace& operator[](std::size_t palace) { return m_grid[gridIndex(palace)]; }
    const QiMenPalace& operator[](std::size_t palace) const { return m_grid[gridIndex(palace)]; }
    std::vector<QiMenPalace> takeGrid() && { return std::move(m_grid); }

private:
    // Grid place of palace 1..9; anything else reads the centre's place.
    static std::size_t gridIndex(std::size_t palace) {
        static constexpr auto kPlace = [] {
            std::array<std::size_t, 10> place{};
            for (std::size_t i = 0; i < gridOrder.size(); ++i)
                place[static_cast<std::size_t>(gridOrder[i])] = i;
            place[0] = place[5];
            return place;
        }();
        return palace < kPlace.size() ? kPlace[palace] : kPlace[5];
    }
    std::vector<QiMenPalace> m_grid;
};

// The header shared by the three plates.
QiMenHeader plateHeader(const PillarList& pillars, int ju, std::string_view sixYi,
                                   std::string_view zhiFu, std::string_view zhiShi);
// isHorse / isDayEmpty / isEmpty on the outer palaces, only where true.
void markHorseAndEmpty(PalaceArray& palaces, const PillarList& pillars, std::optional<int> horseType);
// The nine palaces in grid order.
std::vector<QiMenPalace> toGrid(PalaceArray&& palaces);

using PlateFrom = QiMenChart (*)(const PillarList&, int, int, const QiMenOptions&);
// Pillars of options.dateStr, the ju by juType (a nonzero selectJu replacing it
// unless `jianZong`), then the plate.
QiMenChart buildFromOptions(const QiMenOptions& options, const QiMenCalendarSource& calendar, bool jianZong,
                            PlateFrom plate);

// The fixed points shared by the flying and 建宗 plates.
struct FlyingPoints {
    bool yang = true;
    int attach = 2;      // A
    int xunIndex = 0;    // x
    int xunBranch = 0;   // xb
    int xunPalace = 1;   // O
    int doorPalace = 1;  // D
    int starPalace = 1;  // S
    int walkStart = 1;   // m
    std::string_view zhiFu;
    std::string_view zhiShi;
};
std::optional<FlyingPoints> flyingPoints(const PillarList& pillars, int ju, int termIndex,
                                         const QiMenOptions& options, bool jianZong);
// Stems, hidden pairs, deities and stars of the nine palaces, the doors left "".
PalaceArray walkPalaces(int ju, const FlyingPoints& points, bool forwardStars, bool jianZongStems);
// Marks, header and grid of a flying or 建宗 plate.
QiMenChart finishFlyingChart(PalaceArray&& palaces, const PillarList& pillars, int ju, const FlyingPoints& points,
                             const QiMenOptions& options);

} // namespace detail

} // namespace ovantu::qimen

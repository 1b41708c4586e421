/*
 * Adds to finished palaces the stage characters of their stems, the strength tags of star and door
 * by palace and by month, and the strike marks. annotatePalaces reads the stems, star and door
 * already stored in each palace and looks them up in the rule tables, so it has to run after the
 * plate is filled. markStemStrikes needs only the heaven and earth stems. Both go by each palace's
 * own number, not by its place in the vector.
 */
#include "qimen/PalaceAnnotations.h"

#include "qimen/QiMenRuleTables.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

using K = PalaceKey;

namespace {

// Column order of the star tables, not palace order: a name's place here is its column, so the
// list and the tables must change together.
constexpr std::array<std::string_view, 9> kStateStars{"天蓬", "天任", "天冲", "天辅", "天禽",
                                                      "天英", "天芮", "天柱", "天心"};
// Column order of the door tables, which differs from the star order above; names carry the full 门
// form, and a bare 休 would find nothing.
constexpr std::array<std::string_view, 9> kStateDoors{"休门", "死门", "伤门", "杜门", "中门",
                                                      "开门", "惊门", "生门", "景门"};

template <std::size_t Rows>
std::string_view lookup(const char* const (&table)[Rows][9], int row, std::string_view key,
                        const std::array<std::string_view, 9>& keys) {
    const int column = indexIn(key, keys.data(), 9);
    // Rows count from 1, so an unknown month, passed as 0, falls out here and gives an empty
    // state, as an unknown name does.
    if (row < 1 || row > static_cast<int>(Rows) || column < 0)
        return {};
    return table[row - 1][column];
}

// The two stage characters of a stem in an outer palace; "" and "" otherwise.
std::array<std::string_view, 2> stagesOf(int palace, std::string_view stem) {
    // The column is the stem's place in stemRing, not in the usual order of the ten stems.
    const int s = stemRingIndex(stem);
    if (palace < 1 || palace > 9 || palace == 5 || s < 0)
        return {"", ""};
    const auto& pair = rules::kPalaceStemStages[palace - 1][s];
    return {pair[0], pair[1]};
}

void setStages(QiMenPalace& m, PalaceKey key, std::array<std::string_view, 2> pair) {
    m.setStages(key, pair[0], pair[1]);
}

// "月" and a state, "月" alone for none.
std::string monthTag(std::string_view state) {
    std::string tag = "月";
    tag += state;
    return tag;
}

// The stem that strikes (击刑) in a palace; "" where none does.
std::string_view strikingStem(int palace, std::string_view stem) {
    // Returns the stem itself on a match, and the callers here test only whether it is empty.
    // Palaces 1, 5, 6 and 7 have no striking stem.
    switch (palace) {
    case 2:
        return stem == "己" ? stem : std::string_view{};
    case 3:
        return stem == "戊" ? stem : std::string_view{};
    case 4:
        return stem == "壬" || stem == "癸" ? stem : std::string_view{};
    case 8:
        return stem == "庚" ? stem : std::string_view{};
    case 9:
        return stem == "辛" ? stem : std::string_view{};
    default:
        return {};
    }
}

} // namespace

std::string_view starStateByPalace(int palace, std::string_view star) {
    return lookup(rules::kStarStateByPalace, palace, star, kStateStars);
}
// Months count from 子 as 1, so the 寅 month is 3, not 1.
std::string_view starStateByMonth(int month, std::string_view star) {
    return lookup(rules::kStarStateByMonth, month, star, kStateStars);
}
std::string_view doorStateByPalace(int palace, std::string_view door) {
    return lookup(rules::kDoorStateByPalace, palace, door, kStateDoors);
}
std::string_view doorStateByMonth(int month, std::string_view door) {
    return lookup(rules::kDoorStateByMonth, month, door, kStateDoors);
}

std::array<std::string, 2> palaceStemStages(int palace, std::string_view stem) {
    const auto pair = stagesOf(palace, stem);
    return {std::string(pair[0]), std::string(pair[1])};
}

void annotatePalaces(std::vector<QiMenPalace>& palaces, const PillarList& pillars) {
    const int month = pillars.size() > 3 ? branchIndex(pillars[3]) + 1 : 0;  // [1, 12], 0 unknown
    for (QiMenPalace& m : palaces) {
        const int palace = m.luoshu();
        if (palace == 5) {
            setStages(m, K::roofGanZs, {"", ""});
            setStages(m, K::earthGanZs, {"", ""});
            setStages(m, K::attachRoofGanZs, {"", ""});
        } else {
            setStages(m, K::roofGanZs, stagesOf(palace, m.text(K::roofGan)));
            setStages(m, K::earthGanZs, stagesOf(palace, m.text(K::earthGan)));
            const std::string_view riding = m.text(K::attachRoofGan);
            setStages(m, K::attachRoofGanZs, riding.empty() ? std::array<std::string_view, 2>{"", ""}
                                                            : stagesOf(palace, riding));
        }
        // A palace without a star entry gets no star tags at all, unlike the door tags, which are
        // written in both cases.
        if (m.has(K::roofStar)) {
            const std::string_view star = m.text(K::roofStar);
            m.setText(K::roofStarWangTag, starStateByPalace(palace, star));
            m.setText(K::roofStarYueWangTag, monthTag(starStateByMonth(month, star)));
        }
        const std::string_view door = m.text(K::roofDoor);
        // An empty door and the middle palace's blank cell both get blank tags; going through
        // monthTag would leave a lone "月" beside no door.
        if (door.empty() || door == blankCell) {
            m.setText(K::roofDoorWangTag, blankCell);
            m.setText(K::roofDoorYueWangTag, blankCell);
        } else {
            m.setText(K::roofDoorWangTag, doorStateByPalace(palace, door));
            m.setText(K::roofDoorYueWangTag, monthTag(doorStateByMonth(month, door)));
        }
    }
}

void markStemStrikes(std::vector<QiMenPalace>& palaces) {
    for (QiMenPalace& m : palaces) {
        const int palace = m.luoshu();
        const bool heaven = !strikingStem(palace, m.text(K::roofGan)).empty();
        const bool earth = !strikingStem(palace, m.text(K::earthGan)).empty();
        m.setMark(K::jx, heaven);
        // In palace 3, 戊 both above and below sets only jx; 庚 above 戊 sets only jx2.
        m.setMark(K::jx2, earth && !heaven);  // at most one mark, the heaven stem's
        // Cleared for each palace, so a step that sets mp has to run after this one.
        m.setMark(K::mp, false);
    }
}

} // namespace ovantu::qimen

#include "qimen/PalaceAnnotations.h"

#include "qimen/QiMenRuleTables.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

using nlohmann::ordered_json;

namespace {

constexpr std::array<std::string_view, 9> kStateStars{"天蓬", "天任", "天冲", "天辅", "天禽",
                                                      "天英", "天芮", "天柱", "天心"};
constexpr std::array<std::string_view, 9> kStateDoors{"休门", "死门", "伤门", "杜门", "中门",
                                                      "开门", "惊门", "生门", "景门"};

template <std::size_t Rows>
std::string_view lookup(const char* const (&table)[Rows][9], int row, std::string_view key,
                        const std::array<std::string_view, 9>& keys) {
    const int column = indexIn(key, keys.data(), 9);
    if (row < 1 || row > static_cast<int>(Rows) || column < 0)
        return {};
    return table[row - 1][column];
}

std::string textOf(const ordered_json& m, const char* key) {
    const auto it = m.find(key);
    return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
}

ordered_json stages(int palace, const std::string& stem) {
    const auto pair = palaceStemStages(palace, stem);
    return ordered_json::array({pair[0], pair[1]});
}

// The stem that strikes (击刑) in a palace; "" where none does.
std::string_view strikingStem(int palace, std::string_view stem) {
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
    const int s = stemRingIndex(stem);
    if (palace < 1 || palace > 9 || palace == 5 || s < 0)
        return {"", ""};
    const auto& pair = rules::kPalaceStemStages[palace - 1][s];
    return {pair[0], pair[1]};
}

void annotatePalaces(std::vector<ordered_json>& palaces, const PillarList& pillars) {
    const int month = pillars.size() > 3 ? branchIndex(pillars[3]) + 1 : 0;  // [1, 12], 0 unknown
    for (ordered_json& m : palaces) {
        const int palace = m.value("luoshu", 0);
        if (palace == 5) {
            m["roofGanZs"] = ordered_json::array({"", ""});
            m["earthGanZs"] = ordered_json::array({"", ""});
            m["attachRoofGanZs"] = ordered_json::array({"", ""});
        } else {
            m["roofGanZs"] = stages(palace, textOf(m, "roofGan"));
            m["earthGanZs"] = stages(palace, textOf(m, "earthGan"));
            const std::string riding = textOf(m, "attachRoofGan");
            m["attachRoofGanZs"] = riding.empty() ? ordered_json::array({"", ""}) : stages(palace, riding);
        }
        if (m.contains("roofStar")) {
            const std::string star = textOf(m, "roofStar");
            m["roofStarWangTag"] = std::string(starStateByPalace(palace, star));
            m["roofStarYueWangTag"] = "月" + std::string(starStateByMonth(month, star));
        }
        const std::string door = textOf(m, "roofDoor");
        if (door.empty() || door == blankCell) {
            m["roofDoorWangTag"] = std::string(blankCell);
            m["roofDoorYueWangTag"] = std::string(blankCell);
        } else {
            m["roofDoorWangTag"] = std::string(doorStateByPalace(palace, door));
            m["roofDoorYueWangTag"] = "月" + std::string(doorStateByMonth(month, door));
        }
    }
}

void markStemStrikes(std::vector<ordered_json>& palaces) {
    for (ordered_json& m : palaces) {
        const int palace = m.value("luoshu", 0);
        const bool heaven = !strikingStem(palace, textOf(m, "roofGan")).empty();
        const bool earth = !strikingStem(palace, textOf(m, "earthGan")).empty();
        m["jx"] = heaven;
        m["jx2"] = earth && !heaven;  // at most one mark, the heaven stem's
        m["mp"] = false;
    }
}

} // namespace ovantu::qimen

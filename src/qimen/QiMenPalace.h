#pragma once

// One palace of a Qi Men chart as the plate builders lay it: a small record of
// named values that keeps presence and the order in which its keys were first
// set, so its map form (toJson) is the palace map the pages and stored charts
// read, key for key. The builders and annotations write it in place; the map
// is made only when asked for.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ovantu::qimen {

// The keys a palace can hold. Texts come first, then the stage pairs, the
// marks and the palace number.
enum class PalaceKey : std::uint8_t {
    earthGan,
    earthStar,
    earthDoor,
    attachEarthGan,
    attachEarthStar,
    roofStar,
    roofGan,
    attachRoofStar,
    attachRoofGan,
    roofDeity,
    roofDoor,
    darkDry,
    attachDarkDry,
    darkGz,
    earthDeity,
    roofStarWangTag,
    roofStarYueWangTag,
    roofDoorWangTag,
    roofDoorYueWangTag,
    roofGanZs,  // first stage pair
    earthGanZs,
    attachRoofGanZs,
    isHorse,  // first mark
    isEmpty,
    isDayEmpty,
    jx,
    jx2,
    mp,
    luoshu,
};

inline constexpr int kPalaceKeyCount = static_cast<int>(PalaceKey::luoshu) + 1;

// The map key of a palace key ("earthGan", ...).
std::string_view palaceKeyName(PalaceKey key);

class QiMenPalace {
public:
    using Stages = std::array<std::string, 2>;

    bool has(PalaceKey key) const { return (m_present >> static_cast<int>(key)) & 1U; }
    // The palace number; 0 when unset.
    int luoshu() const { return m_luoshu; }
    // A text key's value; "" when absent or not a text key.
    std::string_view text(PalaceKey key) const;
    // A mark's value; false when absent.
    bool mark(PalaceKey key) const;
    // A stage pair's value; ["", ""] when absent.
    const Stages& stages(PalaceKey key) const;

    // Each setter adds the key at the end of the order when it is new and
    // keeps its place otherwise. One of the wrong kind is ignored.
    void setLuoshu(int palace);
    void setText(PalaceKey key, std::string_view value);
    void setMark(PalaceKey key, bool value);
    void setStages(PalaceKey key, std::string_view first, std::string_view second);

    // The palace map: every key present, in the order first set.
    nlohmann::ordered_json toJson() const;

private:
    static constexpr int kTexts = static_cast<int>(PalaceKey::roofGanZs);
    static constexpr int kStages = static_cast<int>(PalaceKey::isHorse) - kTexts;

    void note(PalaceKey key);

    std::array<std::string, kTexts> m_texts{};
    std::array<Stages, kStages> m_stages{};
    std::array<PalaceKey, kPalaceKeyCount> m_order{};
    std::uint32_t m_present = 0;
    std::uint32_t m_marks = 0;
    std::uint8_t m_count = 0;
    int m_luoshu = 0;
};

} // namespace ovantu::qimen

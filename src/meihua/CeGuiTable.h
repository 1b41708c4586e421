#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>

namespace ovantu::meihua {

// The 策数 (c) and 轨数 (g) of one line.
struct CeGui {
    int c = 0;
    int g = 0;
    bool operator==(const CeGui&) const = default;
    // {"c": …, "g": …}
    nlohmann::ordered_json toJson() const;
};

// One hexagram's six pairs, index 0 the bottom line.
struct CeGuiRow {
    std::string_view name; // as in hexagramTexts
    int upper = 0;         // trigram numbers 1..8
    int lower = 0;
    std::array<CeGui, 6> lines;
};

// The 64 rows, by lower trigram then upper trigram (乾 兑 离 震 巽 坎 艮 坤).
std::span<const CeGuiRow, 64> ceGuiTable();

// The row of a hexagram name; nullptr for a text that is not one of the 64.
const CeGuiRow* ceGuiRow(std::string_view name);

// The pair of a name at a line index 0..5 (0 bottom); nothing for an unknown
// name or an index out of range.
std::optional<CeGui> ceGuiOf(std::string_view name, int index);

namespace generated {
extern const std::array<CeGuiRow, 64> ceGuiRows;
}

} // namespace ovantu::meihua

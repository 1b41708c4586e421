#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace ovantu::hexagram {

struct PalaceName {
    std::string_view name;   // hexagram name as in hexagramTexts
    std::string_view palace; // one of 乾 兑 离 震 巽 坎 艮 坤
};

// The 64 names palace by palace in trigram-number order (乾 兑 离 震 巽 坎 艮 坤),
// each palace's eight in the order 本宫, 一世 … 五世, 游魂, 归魂.
std::span<const PalaceName, 64> hexagramPalaceMap();

// The palace of a hexagram name; nothing for a string that is not one of the 64.
std::optional<std::string_view> hexagramPalace(std::string_view name);

} // namespace ovantu::hexagram

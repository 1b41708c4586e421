#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace ovantu::hexagram {

// One line of a hexagram's texts; index 0 is the bottom line (初).
struct HexagramLineText {
    int index = 0;
    std::string_view y; // statement, opening with the line name and "："
    std::string_view x; // small image, opening with "《象》曰："
};

// The texts of one hexagram. Every text is non-empty except `yong`, which only
// 乾为天 and 坤为地 carry (the statement for all six lines moving).
struct HexagramTextEntry {
    std::string_view key; // text-form key, top line first
    std::string_view m;   // name, e.g. 水雷屯
    std::string_view y;   // judgement
    std::string_view t;   // Tuan commentary
    std::string_view x;   // great image
    std::string_view yong;
    std::array<HexagramLineText, 6> yao; // bottom line first

    bool hasYong() const { return !yong.empty(); }
};

// The 64 entries in the received order of the book (乾为天 … 火水未济).
std::span<const HexagramTextEntry, 64> hexagramTexts();

// The entry of a text-form key ("010001"); nullptr for anything that is not one
// of the 64 keys (another length, other characters, the list form "1,1,…").
const HexagramTextEntry* hexagramText(std::string_view key);

// The name of a key's hexagram; "" when the key is not one of the 64.
std::string_view hexagramName(std::string_view key);

// The map form {"gua": {m, y, t, x[, yong]}, "yao": [{index, y, x} × 6]}.
nlohmann::ordered_json toJson(const HexagramTextEntry& entry);

namespace generated {
extern const std::array<HexagramTextEntry, 64> hexagramTextTable;
}

} // namespace ovantu::hexagram

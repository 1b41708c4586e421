/*
 * Serves the generated hexagram texts by key. A key is read as a binary number, which indexes a
 * table of pointers into the generated array, so a lookup needs no search; names and JSON are
 * derived from the entry found.
 */
#include "hexagram/HexagramTexts.h"

namespace ovantu::hexagram {
namespace {

// Six "1"/"0" characters as a number [0, 63]; -1 for anything else.
int bitsOf(std::string_view key)
{
    if (key.size() != 6)
        return -1;
    int bits = 0;
    for (char c : key) {
        if (c != '0' && c != '1')
            return -1;
        // The first character weighs most: "010001" gives 17.
        bits = bits * 2 + (c - '0');
    }
    return bits;
}

const std::array<const HexagramTextEntry*, 64>& entriesByBits()
{
    // Built once, on the first call. Generated keys must be well formed and distinct, since each
    // one is used directly as an index.
    static const auto table = [] {
        std::array<const HexagramTextEntry*, 64> t{};
        for (const auto& e : generated::hexagramTextTable)
            t[static_cast<std::size_t>(bitsOf(e.key))] = &e;
        return t;
    }();
    return table;
}

} // namespace

std::span<const HexagramTextEntry, 64> hexagramTexts()
{
    return generated::hexagramTextTable;
}

const HexagramTextEntry* hexagramText(std::string_view key)
{
    const int bits = bitsOf(key);
    if (bits < 0)
        return nullptr;
    return entriesByBits()[static_cast<std::size_t>(bits)];
}

std::string_view hexagramName(std::string_view key)
{
    const auto* e = hexagramText(key);
    return e ? e->m : std::string_view{};
}

nlohmann::ordered_json toJson(const HexagramTextEntry& entry)
{
    nlohmann::ordered_json gua = {{"m", entry.m}, {"y", entry.y}, {"t", entry.t}, {"x", entry.x}};
    // The key is left out, not written empty, when the hexagram has no such text.
    if (entry.hasYong())
        gua["yong"] = entry.yong;
    auto yao = nlohmann::ordered_json::array();
    for (const auto& line : entry.yao)
        yao.push_back({{"index", line.index}, {"y", line.y}, {"x", line.x}});
    return {{"gua", std::move(gua)}, {"yao", std::move(yao)}};
}

} // namespace ovantu::hexagram

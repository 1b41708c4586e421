/*
 * Finds the 策数 and 轨数 of a hexagram line by a linear search of the 64 generated rows by name; row
 * pointers handed out refer to that constant table.
 */
#include "meihua/CeGuiTable.h"

namespace ovantu::meihua {

nlohmann::ordered_json CeGui::toJson() const
{
    return {{"c", c}, {"g", g}};
}

std::span<const CeGuiRow, 64> ceGuiTable()
{
    return generated::ceGuiRows;
}

const CeGuiRow* ceGuiRow(std::string_view name)
{
    for (const auto& row : generated::ceGuiRows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

std::optional<CeGui> ceGuiOf(std::string_view name, int index)
{
    const CeGuiRow* row = ceGuiRow(name);
    // Both checks must precede the array access, which is unchecked.
    if (!row || index < 0 || index > 5)
        return std::nullopt;
    return row->lines[static_cast<std::size_t>(index)];
}

} // namespace ovantu::meihua

#include "bazi/TenGods.h"

#include "bazi/BaZiTables.h"
#include "calendar/StemBranchTables.h"

namespace ovantu::bazi {

namespace cal = ovantu::calendar;

std::string_view TenGodTable::shortFormOf(std::string_view fullName) {
    for (const auto& [full, shortForm] : shortForms()) {
        if (full == fullName)
            return shortForm;
    }
    return {};
}

std::vector<TextValueCell> buildCangGanCells(std::string_view dayStem, std::string_view branch) {
    const auto& hidden = cal::cangGanOf(branch);
    std::vector<TextValueCell> cells;
    cells.reserve(3);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < hidden.size())
            cells.push_back({hidden[i], std::string(cal::tenGodOf(dayStem, hidden[i]))});
        else
            cells.push_back(TextValueCell::blank());
    }
    return cells;
}

std::string branchTenGod(std::string_view dayStem, std::string_view branch) {
    const auto& hidden = cal::cangGanOf(branch);
    if (hidden.empty() || cal::stemIndexOf(dayStem) < 0)
        return {};
    std::string key;
    key.reserve(9);
    key.append(dayStem).append(branch).append(hidden.front());
    const auto& table = TenGodTable::branchTenGods();
    const auto it = table.find(key);
    return it == table.end() ? std::string() : std::string(TenGodTable::shortFormOf(it->second));
}

std::string stemTenGod(std::string_view dayStem, std::string_view stem) {
    return std::string(TenGodTable::shortFormOf(cal::tenGodOf(dayStem, stem)));
}

std::string growthStage(std::string_view stem, std::string_view branch) {
    const int a = cal::stemIndexOf(stem);    // [0, 9]
    const int b = cal::branchIndexOf(branch); // [0, 11]
    if (a < 0 || b < 0)
        return {};
    const int o = growthStageStartOffsets()[static_cast<std::size_t>(a)]; // [0, 10]
    int e = a % 2 == 0 ? b + o : o - b; // [-11, 21]
    if (e > 11)
        e -= 12;
    if (e < 0)
        e += 12;
    return std::string(cal::growthStageNames[static_cast<std::size_t>(e)]);
}

} // namespace ovantu::bazi

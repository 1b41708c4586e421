/*
 * Labels stems and branches with ten gods and growth stages as seen from a day stem. The short ten
 * gods are worked out once, on first use, into a table that is then read by index; the text
 * versions turn their arguments into indices and share that lookup. Growth stages and hidden-stem
 * cells are worked out on each call.
 */
#include "bazi/TenGods.h"

#include "bazi/BaZiTables.h"
#include "calendar/StemBranchTables.h"

namespace ovantu::bazi {

namespace cal = ovantu::calendar;

namespace {

// The short forms by index, read once from the constant tables: [day stem][branch]
// from TenGodTable::branchTenGods (main hidden stem), [day stem][stem] from tenGodMap.
struct ShortTenGods {
    std::string byBranch[10][12];
    std::string byStem[10][10];
};

const ShortTenGods& shortTenGods() {
    static const ShortTenGods table = [] {
        ShortTenGods t;
        const auto& branchTable = TenGodTable::branchTenGods();
        for (int d = 0; d < 10; ++d) {
            const std::string day(cal::stemAt(d));
            for (int b = 0; b < 12; ++b) {
                const std::string branch(cal::branchAt(b));
                // The key joins day stem, branch and the branch's main hidden stem; a key that is
                // not found leaves the entry empty.
                const auto it = branchTable.find(day + branch + cal::cangGanOf(branch).front());
                if (it != branchTable.end())
                    t.byBranch[d][b] = std::string(TenGodTable::shortFormOf(it->second));
            }
            for (int o = 0; o < 10; ++o)
                t.byStem[d][o] = std::string(TenGodTable::shortFormOf(cal::tenGodOf(day, cal::stemAt(o))));
        }
        return t;
    }();
    return table;
}

} // namespace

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

const std::string& branchTenGodAt(int dayStem, int branch) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    // Unknown text reaches this point as a negative index, so the text versions rely on this check
    // for their empty result.
    if (dayStem < 0 || dayStem > 9 || branch < 0 || branch > 11)
        return none;
    return shortTenGods().byBranch[dayStem][branch];
}

const std::string& stemTenGodAt(int dayStem, int stem) {
    static const std::string none;
    if (dayStem < 0 || dayStem > 9 || stem < 0 || stem > 9)
        return none;
    return shortTenGods().byStem[dayStem][stem];
}

std::string branchTenGod(std::string_view dayStem, std::string_view branch) {
    return branchTenGodAt(cal::stemIndexOf(dayStem), cal::branchIndexOf(branch));
}

std::string stemTenGod(std::string_view dayStem, std::string_view stem) {
    return stemTenGodAt(cal::stemIndexOf(dayStem), cal::stemIndexOf(stem));
}

std::string growthStage(std::string_view stem, std::string_view branch) {
    const int a = cal::stemIndexOf(stem);    // [0, 9]
    const int b = cal::branchIndexOf(branch); // [0, 11]
    if (a < 0 || b < 0)
        return {};
    const int o = growthStageStartOffsets()[static_cast<std::size_t>(a)]; // [0, 10]
    // Even stems count forward through the branches, odd ones backward. With an offset of 3,
    // branch 5 gives 8 for an even stem and -2 for an odd one, which the wrap below turns into 10.
    int e = a % 2 == 0 ? b + o : o - b; // [-11, 21]
    if (e > 11)
        e -= 12;
    if (e < 0)
        e += 12;
    return std::string(cal::growthStageNames[static_cast<std::size_t>(e)]);
}

} // namespace ovantu::bazi

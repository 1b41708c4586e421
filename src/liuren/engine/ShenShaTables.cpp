/*
 * Serves the constant rows as tables that are searched by row name, or by name and index. Each
 * table is built on the first call of its accessor and then shared; it holds the rows beside
 * copies in the calendar's own row type. A lookup that finds no name gives a null pointer or an
 * empty result instead of failing. The xun lookups first turn the xun head into its number and use
 * that as the index.
 */
#include "liuren/engine/ShenShaTables.h"

#include "liuren/engine/LiuRenData.h"

namespace ovantu::liuren {
namespace {

template <std::size_t N>
ShenShaTable tableOf(const std::array<ShenShaRow, N>& rows)
{
    ShenShaTable table{rows, {}};
    for (const ShenShaRow& row : rows) {
        // The new element is filled in place before the next one is added.
        calendar::ShenShaRow& copy = table.evaluatorRows.emplace_back();
        copy.name = row.name;
        copy.targets.assign(row.targets().begin(), row.targets().end());
    }
    return table;
}

} // namespace

const ShenShaRow* ShenShaTable::row(std::string_view name) const
{
    // Linear search in table order: if two rows shared a name, the first would be found.
    for (const ShenShaRow& r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

std::string_view ShenShaTable::target(std::string_view name, int index) const
{
    const ShenShaRow* r = row(name);
    return r ? r->target(index) : std::string_view{};
}

const ShenShaTable& LiuRenShenShaTables::byYearStem()
{
    // A function-local static is initialised once, even with several threads calling, and the
    // returned reference holds until the program ends. The other table accessors work the same
    // way.
    static const ShenShaTable table = tableOf(data::byYearStemRows);
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byDayStem()
{
    static const ShenShaTable table = tableOf(data::byDayStemRows);
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byDayBranch()
{
    static const ShenShaTable table = tableOf(data::byDayBranchRows);
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byMonthBranch()
{
    static const ShenShaTable table = tableOf(data::byMonthBranchRows);
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byMonthBranchExtra()
{
    static const ShenShaTable table = tableOf(data::byMonthBranchExtraRows);
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byYearBranch()
{
    static const ShenShaTable table = tableOf(data::byYearBranchRows);
    return table;
}

std::span<const ShenShaCategory> LiuRenShenShaTables::categories()
{
    return data::categories;
}

std::span<const std::string_view> LiuRenShenShaTables::category(std::string_view name)
{
    for (const ShenShaCategory& c : data::categories)
        if (c.name == name)
            return c.names;
    return {};
}

std::optional<calendar::LiuRenXunNumber> LiuRenShenShaTables::xunIndex(std::string_view xunHead)
{
    return calendar::liuRenXunNumberOfHead(xunHead);
}

const ShenShaTable& LiuRenShenShaTables::xunDing()
{
    static const ShenShaTable table = tableOf(data::xunDingRows);
    return table;
}

std::string_view LiuRenShenShaTables::xunDingOf(std::string_view xunHead)
{
    // Reads the single constant row directly, so this lookup does not build the xunDing table.
    const auto index = xunIndex(xunHead);
    return index ? data::xunDingRows[0].target(index->value) : std::string_view{};
}

} // namespace ovantu::liuren

/*
 * Serves the constant spirit-star rows as tables that can be searched by name and fed to the
 * evaluator. Each table accessor builds its table with tableOf on the first call, keeps it in a
 * function-local static and returns the same reference from then on. The category lookups and
 * xunDingOf read the constant arrays directly and build no table.
 */
#include "calendar/ShenShaTables.h"

#include "calendar/ShenShaTableData.h"

namespace ovantu::calendar {
namespace {

// The returned table views `rows` without copying it, so the array must outlive the table; the
// shensha_data arrays do, having static storage. Only evaluatorRows owns its strings.
template <std::size_t N>
KeyedShenShaTable tableOf(const std::array<KeyedShenShaRow, N>& rows)
{
    KeyedShenShaTable table{rows, {}};
    for (const KeyedShenShaRow& row : rows) {
        ShenShaRow& copy = table.evaluatorRows.emplace_back();
        copy.name = row.name;
        // targets() covers just the first `size` cells, so a stem row passes on 10 targets and the
        // evaluator never sees the two unused cells.
        copy.targets.assign(row.targets().begin(), row.targets().end());
    }
    return table;
}

} // namespace

// The pointer leads into the array that `rows` views, not into this object. If two rows share a
// name, the first one wins.
const KeyedShenShaRow* KeyedShenShaTable::row(std::string_view name) const
{
    for (const KeyedShenShaRow& r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

std::string_view KeyedShenShaTable::target(std::string_view name, int index) const
{
    const KeyedShenShaRow* r = row(name);
    // An unknown name and an index outside the row both give "", so a caller that must tell them
    // apart should ask row() first.
    return r ? r->target(index) : std::string_view{};
}

const KeyedShenShaTable& LiuRenShenShaTables::byYearStem()
{
    // Initialised once, even when several threads make the first call together; the other
    // accessors below work the same way.
    static const KeyedShenShaTable table = tableOf(shensha_data::byYearStemRows);
    return table;
}

const KeyedShenShaTable& LiuRenShenShaTables::byDayStem()
{
    static const KeyedShenShaTable table = tableOf(shensha_data::byDayStemRows);
    return table;
}

const KeyedShenShaTable& LiuRenShenShaTables::byDayBranch()
{
    static const KeyedShenShaTable table = tableOf(shensha_data::byDayBranchRows);
    return table;
}

const KeyedShenShaTable& LiuRenShenShaTables::byMonthBranch()
{
    static const KeyedShenShaTable table = tableOf(shensha_data::byMonthBranchRows);
    return table;
}

const KeyedShenShaTable& LiuRenShenShaTables::byMonthBranchExtra()
{
    static const KeyedShenShaTable table = tableOf(shensha_data::byMonthBranchExtraRows);
    return table;
}

const KeyedShenShaTable& LiuRenShenShaTables::byYearBranch()
{
    static const KeyedShenShaTable table = tableOf(shensha_data::byYearBranchRows);
    return table;
}

std::span<const ShenShaCategory> LiuRenShenShaTables::categories()
{
    return shensha_data::categories;
}

std::span<const std::string_view> LiuRenShenShaTables::category(std::string_view name)
{
    for (const ShenShaCategory& c : shensha_data::categories)
        if (c.name == name)
            return c.names;
    return {};
}

std::optional<LiuRenXunNumber> LiuRenShenShaTables::xunIndex(std::string_view xunHead)
{
    return liuRenXunNumberOfHead(xunHead);
}

const KeyedShenShaTable& LiuRenShenShaTables::xunDing()
{
    static const KeyedShenShaTable table = tableOf(shensha_data::xunDingRows);
    return table;
}

std::string_view LiuRenShenShaTables::xunDingOf(std::string_view xunHead)
{
    const auto index = xunIndex(xunHead);
    // The array has a single row, so row 0 is read without a search. For 甲寅 the index is 1 and the
    // target is 巳.
    return index ? shensha_data::xunDingRows[0].target(index->value) : std::string_view{};
}

} // namespace ovantu::calendar

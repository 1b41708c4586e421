#include "liuren/engine/ShenShaTables.h"

#include "liuren/engine/LiuRenData.h"

namespace ovantu::liuren {

const ShenShaRow* ShenShaTable::row(std::string_view name) const
{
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
    static const ShenShaTable table{data::byYearStemRows};
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byDayStem()
{
    static const ShenShaTable table{data::byDayStemRows};
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byDayBranch()
{
    static const ShenShaTable table{data::byDayBranchRows};
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byMonthBranch()
{
    static const ShenShaTable table{data::byMonthBranchRows};
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byMonthBranchExtra()
{
    static const ShenShaTable table{data::byMonthBranchExtraRows};
    return table;
}

const ShenShaTable& LiuRenShenShaTables::byYearBranch()
{
    static const ShenShaTable table{data::byYearBranchRows};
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

std::optional<int> LiuRenShenShaTables::xunIndex(std::string_view xunHead)
{
    for (std::size_t i = 0; i < data::xunHeads.size(); ++i)
        if (data::xunHeads[i] == xunHead)
            return static_cast<int>(i);
    return std::nullopt;
}

const ShenShaTable& LiuRenShenShaTables::xunDing()
{
    static const ShenShaTable table{data::xunDingRows};
    return table;
}

std::string_view LiuRenShenShaTables::xunDingOf(std::string_view xunHead)
{
    const std::optional<int> index = xunIndex(xunHead);
    return index ? data::xunDingRows[0].target(*index) : std::string_view{};
}

} // namespace ovantu::liuren

/*
 * Turns the raw region rows into string_view entries once and answers child lookups as spans into
 * that shared copy, found through a block list searched by parent code.
 */
#include "kit/models/RegionTable.h"

#include <algorithm>
#include <vector>

namespace ovantu::kit {
namespace {

RegionEntry entryOf(const detail::RegionRow& r)
{
    return {r.code, r.name, r.lng, r.lat};
}

struct Index {
    std::vector<RegionEntry> provinces;
    std::vector<RegionEntry> children;
};

const Index& index()
{
    static const Index idx = [] {
        Index i;
        for (const auto& r : detail::kProvinces)
            i.provinces.push_back(entryOf(r));
        // Rows keep their order, because a block's `first` is used as a position in this vector.
        i.children.reserve(detail::kChildCount);
        for (std::size_t k = 0; k < detail::kChildCount; ++k)
            i.children.push_back(entryOf(detail::kChildren[k]));
        return i;
    }();
    return idx;
}

} // namespace

std::span<const RegionEntry> provinceNames()
{
    return index().provinces;
}

std::span<const RegionEntry> regionChildren(std::string_view parentCode)
{
    const detail::RegionBlock* begin = detail::kBlocks;
    const detail::RegionBlock* end = detail::kBlocks + detail::kBlockCount;
    // The binary search needs kBlocks sorted by parent in string order. It stops at the first
    // parent not less than the code, hence the equality test that follows.
    const auto* it = std::lower_bound(begin, end, parentCode, [](const detail::RegionBlock& b, std::string_view code) {
        return std::string_view(b.parent) < code;
    });
    if (it == end || std::string_view(it->parent) != parentCode)
        return {};
    return std::span<const RegionEntry>(index().children).subspan(it->first, it->count);
}

} // namespace ovantu::kit

#include "kit/models/RegionTable.h"

#include <algorithm>

namespace ovantu::kit {

std::span<const RegionEntry> provinceNames()
{
    return {detail::kProvinces, 34};
}

std::span<const RegionEntry> regionChildren(std::string_view parentCode)
{
    const detail::RegionBlock* begin = detail::kBlocks;
    const detail::RegionBlock* end = detail::kBlocks + detail::kBlockCount;
    const auto* it = std::lower_bound(begin, end, parentCode,
                                      [](const detail::RegionBlock& b, std::string_view code) { return b.parent < code; });
    if (it == end || it->parent != parentCode)
        return {};
    return {detail::kChildren + it->first, it->count};
}

} // namespace ovantu::kit

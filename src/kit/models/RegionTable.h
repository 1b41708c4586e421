#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace ovantu::kit {

// One administrative unit: national division code, name, and the longitude and
// latitude of its seat as decimal-degree texts exactly as the table holds them.
struct RegionEntry {
    std::string_view code;
    std::string_view name;
    std::string_view lng;
    std::string_view lat;
};

// The 34 provinces in the order of the province wheel.
std::span<const RegionEntry> provinceNames();

// The children of a province (its prefecture-level units) or of a
// prefecture-level unit (its counties, or towns where it has no counties), in
// ascending code order; empty for an unknown code.
std::span<const RegionEntry> regionChildren(std::string_view parentCode);

namespace detail {
// The generated rows are plain pointers: a few thousand string_view
// aggregates make the compiler crawl.
struct RegionRow {
    const char* code;
    const char* name;
    const char* lng;
    const char* lat;
};
struct RegionBlock {
    const char* parent;
    std::size_t first;
    std::size_t count;
};
extern const RegionRow kProvinces[34];
extern const RegionRow kChildren[];
extern const RegionBlock kBlocks[];
extern const std::size_t kChildCount;
extern const std::size_t kBlockCount;
} // namespace detail

} // namespace ovantu::kit

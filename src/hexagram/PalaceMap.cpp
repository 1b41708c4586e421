/*
 * Holds the fixed assignment of the 64 hexagram names to their palaces and answers lookups from
 * it. hexagramPalaceMap() exposes the table in its stored order, so reordering rows changes what
 * its callers see, while hexagramPalace() gives the same answer in whatever order they stand.
 */
#include "hexagram/PalaceMap.h"

namespace ovantu::hexagram {
namespace {

// Literal data: the eight-palace rule applied to the 64 keys (the test replays
// the rule against this list).
constexpr std::array<PalaceName, 64> palaceTable{{
    {"乾为天", "乾"}, {"天风姤", "乾"}, {"天山遁", "乾"}, {"天地否", "乾"},
    {"风地观", "乾"}, {"山地剥", "乾"}, {"火地晋", "乾"}, {"火天大有", "乾"},
    {"兑为泽", "兑"}, {"泽水困", "兑"}, {"泽地萃", "兑"}, {"泽山咸", "兑"},
    {"水山蹇", "兑"}, {"地山谦", "兑"}, {"雷山小过", "兑"}, {"雷泽归妹", "兑"},
    {"离为火", "离"}, {"火山旅", "离"}, {"火风鼎", "离"}, {"火水未济", "离"},
    {"山水蒙", "离"}, {"风水涣", "离"}, {"天水讼", "离"}, {"天火同人", "离"},
    {"震为雷", "震"}, {"雷地豫", "震"}, {"雷水解", "震"}, {"雷风恒", "震"},
    {"地风升", "震"}, {"水风井", "震"}, {"泽风大过", "震"}, {"泽雷随", "震"},
    {"巽为风", "巽"}, {"风天小畜", "巽"}, {"风火家人", "巽"}, {"风雷益", "巽"},
    {"天雷无妄", "巽"}, {"火雷噬嗑", "巽"}, {"山雷颐", "巽"}, {"山风蛊", "巽"},
    {"坎为水", "坎"}, {"水泽节", "坎"}, {"水雷屯", "坎"}, {"水火既济", "坎"},
    {"泽火革", "坎"}, {"雷火丰", "坎"}, {"地火明夷", "坎"}, {"地水师", "坎"},
    {"艮为山", "艮"}, {"山火贲", "艮"}, {"山天大畜", "艮"}, {"山泽损", "艮"},
    {"火泽睽", "艮"}, {"天泽履", "艮"}, {"风泽中孚", "艮"}, {"风山渐", "艮"},
    {"坤为地", "坤"}, {"地雷复", "坤"}, {"地泽临", "坤"}, {"地天泰", "坤"},
    {"雷天大壮", "坤"}, {"泽天夬", "坤"}, {"水天需", "坤"}, {"水地比", "坤"},
}};

} // namespace

std::span<const PalaceName, 64> hexagramPalaceMap()
{
    return palaceTable;
}

std::optional<std::string_view> hexagramPalace(std::string_view name)
{
    // A linear scan comparing whole names: "水雷屯" gives "坎", while a shortened "屯" matches nothing.
    // The returned view points at a string literal, so it stays valid for the life of the program.
    for (const auto& p : palaceTable) {
        if (p.name == name)
            return p.palace;
    }
    return std::nullopt;
}

} // namespace ovantu::hexagram

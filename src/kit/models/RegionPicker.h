#pragma once

#include "kit/models/RegionTable.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace ovantu::kit {

// [province, city, district, longitude, latitude], the coordinates being the
// district's own, as texts.
using RegionSelection = std::vector<std::string>;

// The region every installation starts with.
RegionSelection defaultRegionSelection();

// Which wheels a format such as "province city district" asks for, always in
// the order province, city, district (the format is split at runs of "-", " "
// and "/").
struct RegionColumns {
    bool province = false;
    bool city = false;
    bool district = false;
};
RegionColumns regionColumnsOf(std::string_view format);

// State of the three region wheels while the picker sheet is open.
class RegionPickerState {
public:
    // Finds the wheel positions of `initial`; names that are not in the table
    // fall back to the first entry of their list. The coordinates of `initial`
    // are never read: they always come from the table.
    void initState(const RegionSelection& initial);

    // Clamps the dependent positions to their lists and takes the names and
    // coordinates from the table.
    void resolveSelection();

    // Wheel handlers: each leaves the selection resolved and returns it, the
    // value the picker reports to its caller.
    RegionSelection onProvinceChanged(int index);
    RegionSelection onCityChanged(int index);
    RegionSelection onDistrictChanged(int index);

    RegionSelection selection() const;

    int provinceIndex = 0;
    int cityIndex = 0;
    int districtIndex = 0;
    std::string provinceCode, provinceName, cityCode, cityName, districtName, lng, lat;
    std::map<int, double> columnWidths;
};

// Horizontal placement of picker columns: each column is its width plus 20
// units; what is left of the block (at most `maxBlockWidth`, at most the area
// width) is shared by the outermost columns, and the block is centred.
struct ColumnSlot {
    double x = 0;
    double width = 0; // never negative
};
std::vector<ColumnSlot> layoutPickerColumns(const std::vector<double>& widths, double maxBlockWidth,
                                            double areaWidth);

// The region picker's maximum block width: the sum of (width + 23.19047619047619).
double regionPickerMaxBlockWidth(const std::vector<double>& widths);

// Point size of a unit's name on the wheel, by its length in characters.
double regionWheelFontSize(std::string_view name);

} // namespace ovantu::kit

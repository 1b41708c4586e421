/*
 * Resolves three dependent wheels from the top down and computes the layout that shows them. A
 * province's code picks the city list, a city's code picks the district list, and the district row
 * supplies the coordinates. Opening the picker looks the names up; after that a wheel handler
 * stores its own position if it is valid, then lets resolveSelection bring the lower levels into
 * line. The layout functions at the end keep no state.
 */
#include "kit/models/RegionPicker.h"

#include <regex>

namespace ovantu::kit {
namespace {

// Returns 0 both for a match at the front and for no match, and also for an empty list, so a
// caller must still test for emptiness before it indexes with the result.
int positionOf(std::span<const RegionEntry> list, std::string_view name)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name)
            return static_cast<int>(i);
    }
    return 0;
}

std::size_t utf8Length(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so "北京市" counts as 3, not 9.
        if ((c & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

} // namespace

RegionSelection defaultRegionSelection()
{
    return {"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"};
}

RegionColumns regionColumnsOf(std::string_view format)
{
    RegionColumns columns;
    static const std::regex separators("[- /]+");
    const std::string text(format);
    // The -1 asks for the pieces between separators. The iterator refers into `text`, which is why
    // the format is first copied to a named string that outlives the loop.
    for (std::sregex_token_iterator it(text.begin(), text.end(), separators, -1), end; it != end; ++it) {
        const std::string word = it->str();
        if (word == "province")
            columns.province = true;
        else if (word == "city")
            columns.city = true;
        else if (word == "district")
            columns.district = true;
    }
    return columns;
}

void RegionPickerState::initState(const RegionSelection& initial)
{
    const auto provinces = provinceNames();
    provinceIndex = initial.empty() ? 0 : positionOf(provinces, initial[0]);
    provinceCode = std::string(provinces[provinceIndex].code);
    provinceName = std::string(provinces[provinceIndex].name);

    const auto cities = regionChildren(provinceCode);
    cityIndex = 0;
    if (initial.size() >= 2)
        cityIndex = positionOf(cities, initial[1]);
    if (!cities.empty()) {
        cityCode = std::string(cities[cityIndex].code);
        cityName = std::string(cities[cityIndex].name);
    }

    const auto districts = regionChildren(cityCode);
    districtIndex = initial.size() >= 3 ? positionOf(districts, initial[2]) : 0;
    // Only districtIndex is set so far; this call fills in the district's name and coordinates.
    resolveSelection();
}

void RegionPickerState::resolveSelection()
{
    const auto cities = regionChildren(provinceCode);
    // A position that still fits is kept and takes the new list's name there; one past the end
    // goes to the first entry, not the last. Position 5 stays 5 in a list of 8 but becomes 0 in a
    // list of 3.
    if (cityIndex < 0 || cityIndex >= static_cast<int>(cities.size()))
        cityIndex = 0;
    if (!cities.empty()) {
        cityCode = std::string(cities[cityIndex].code);
        cityName = std::string(cities[cityIndex].name);
    }
    const auto districts = regionChildren(cityCode);
    if (districtIndex < 0 || districtIndex >= static_cast<int>(districts.size()))
        districtIndex = 0;
    if (!districts.empty()) {
        districtName = std::string(districts[districtIndex].name);
        lng = std::string(districts[districtIndex].lng);
        lat = std::string(districts[districtIndex].lat);
    }
    columnWidths = {{0, 99.0}, {1, 99.0}, {2, 99.0}};
}

RegionSelection RegionPickerState::onProvinceChanged(int index)
{
    const auto provinces = provinceNames();
    if (index >= 0 && index < static_cast<int>(provinces.size())) {
        provinceIndex = index;
        provinceCode = std::string(provinces[index].code);
        provinceName = std::string(provinces[index].name);
    }
    resolveSelection();
    return selection();
}

RegionSelection RegionPickerState::onCityChanged(int index)
{
    const auto cities = regionChildren(provinceCode);
    if (index >= 0 && index < static_cast<int>(cities.size())) {
        cityIndex = index;
        cityCode = std::string(cities[index].code);
        cityName = std::string(cities[index].name);
    }
    resolveSelection();
    return selection();
}

RegionSelection RegionPickerState::onDistrictChanged(int index)
{
    const auto districts = regionChildren(cityCode);
    if (index >= 0 && index < static_cast<int>(districts.size())) {
        districtIndex = index;
        districtName = std::string(districts[index].name);
    }
    // The handler sets just the name; the matching coordinates are read here from districtIndex.
    resolveSelection();
    return selection();
}

RegionSelection RegionPickerState::selection() const
{
    return {provinceName, cityName, districtName, lng, lat};
}

std::vector<ColumnSlot> layoutPickerColumns(const std::vector<double>& widths, double maxBlockWidth,
                                            double areaWidth)
{
    const double usable = maxBlockWidth < areaWidth ? maxBlockWidth : areaWidth;
    double x = (areaWidth - usable) / 2;
    double rest = usable;
    // Take widths 99, 99, 99, a block limit of 366.57 and an area of 400: x starts at 16.71, rest
    // is 366.57 - 357 = 9.57, and the slots are 123.79, 119 and 123.79 wide. In an area of 300
    // rest is -57, so the outer slots shrink to 90.5.
    for (double w : widths)
        rest -= w + 20;
    std::vector<ColumnSlot> slots;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        double width = widths[i] + 20;
        if (i == 0 || i + 1 == widths.size())
            width += rest / 2;
        slots.push_back({x, width < 0 ? 0 : width});
        x += width;
    }
    return slots;
}

double regionPickerMaxBlockWidth(const std::vector<double>& widths)
{
    double sum = 0;
    for (double w : widths)
        sum += w + 23.19047619047619;
    return sum;
}

double regionWheelFontSize(std::string_view name)
{
    const std::size_t n = utf8Length(name);
    if (n <= 6)
        return 12.5;
    if (n <= 9)
        return 9.5;
    return 8.5;
}

} // namespace ovantu::kit

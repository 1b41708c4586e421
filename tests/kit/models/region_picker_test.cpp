/*
 * Checks the region table, the picker state built on it and the layout of its columns. Regions
 * form three levels, reached by passing a parent's code to regionChildren(), and provinceNames()
 * supplies the top level. The picker starts from names, turns them into one position per level,
 * and after a wheel change returns names plus the district's coordinates. A change on an upper
 * level replaces the lists below it, so lower positions must be checked against the new lists.
 */
#include "kit/models/RegionPicker.h"

#include <gtest/gtest.h>

using namespace ovantu::kit;

namespace {

struct Row {
    const char* parent;
    const char* code;
    const char* name;
    const char* lng;
    const char* lat;
};

// Searches the direct children of one parent and gives nullptr when the code is not among them.
// The pointer is used after the loop ends, so the entries behind regionChildren() must outlive
// that call.
const RegionEntry* find(std::string_view parent, std::string_view code)
{
    for (const RegionEntry& e : regionChildren(parent)) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

} // namespace

TEST(RegionTable, TellingRowsHoldTheirOwnCoordinates)
{
    // A city is looked up under its province and a district under its city. Some cities share
    // their first district's coordinates, so the name is compared as well.
    const Row rows[] = {
        {"110000", "110100", "北京城区", "116.4484808", "39.89751283"},
        {"110100", "110101", "东城区", "116.4484808", "39.89751283"},
        {"110100", "110102", "西城区", "116.3728918", "39.91873621"},
        {"110100", "110105", "朝阳区", "116.4497643", "39.9272774"},
        {"110100", "110106", "丰台区", "116.294836", "39.86580497"},
        {"110100", "110119", "延庆区", "115.9892937", "40.46833052"},
        {"120000", "120100", "天津城区", "117.2034455", "39.10860816"},
        {"120100", "120101", "和平区", "117.2034455", "39.10860816"},
        {"120100", "120102", "河东区", "117.2461775", "39.12104696"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const RegionEntry* e = find(r.parent, r.code);
        // Must stop the test here, since the next lines dereference the pointer.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, r.name);
        EXPECT_EQ(e->lng, r.lng);
        EXPECT_EQ(e->lat, r.lat);
    }
    EXPECT_EQ(regionChildren("110100").front().name, "东城区");
    EXPECT_EQ(regionChildren("110100").back().name, "延庆区");
    EXPECT_EQ(regionChildren("120000").size(), 1u);
}

TEST(RegionTable, ShapeAndOrder)
{
    const auto provinces = provinceNames();
    ASSERT_EQ(provinces.size(), 34u);
    EXPECT_EQ(provinces.front().name, "北京市");
    // Fixed neighbours in the middle of the list catch a shifted or swapped province that the
    // first and last names would miss.
    EXPECT_EQ(provinces[16].name, "湖北省");
    EXPECT_EQ(provinces[17].name, "湖南省");
    EXPECT_EQ(provinces.back().name, "澳门特别行政区");

    std::size_t prefectures = 0, counties = 0;
    for (const RegionEntry& p : provinces) {
        const auto cities = regionChildren(p.code);
        ASSERT_FALSE(cities.empty()) << p.name;
        prefectures += cities.size();
        for (std::size_t i = 0; i < cities.size(); ++i) {
            if (i > 0) {
                // Strictly ascending codes also rule out duplicates within a province.
                EXPECT_LT(cities[i - 1].code, cities[i].code);
            }
            const auto districts = regionChildren(cities[i].code);
            // The picker falls back to the first district of a city, so a city without districts
            // would leave it nothing to select.
            EXPECT_FALSE(districts.empty()) << cities[i].name << " has no district of its own";
            counties += districts.size();
            for (const RegionEntry& d : districts) {
                EXPECT_FALSE(d.lng.empty());
                EXPECT_FALSE(d.lat.empty());
            }
        }
    }
    EXPECT_EQ(prefectures, 364u);
    EXPECT_EQ(counties, 3230u + 83u);
    // 儋州 has towns with twelve-digit codes instead of counties.
    const RegionEntry* nada = find("460400", "460400100000");
    ASSERT_NE(nada, nullptr);
    EXPECT_EQ(nada->name, "那大镇");
    // An unknown parent gives an empty list, not an error.
    EXPECT_TRUE(regionChildren("999999").empty());
}

TEST(RegionPicker, StartsOnTheNamedEntriesAndFallsBackToTheFirst)
{
    struct Case {
        RegionSelection initial;
        RegionSelection expected;
        int province, city, district;
    };
    // Levels are matched by name from the top down, and a failed match takes the first entry of
    // that level. The search then goes on below it: an unknown province becomes 北京市, yet 北京城区 and
    // 西城区 are still found there, giving positions 0, 0, 1. Missing names behave like unknown ones.
    const Case cases[] = {
        {defaultRegionSelection(), defaultRegionSelection(), 0, 0, 0},
        // Coordinates given with the selection are never read.
        {{"北京市", "北京城区", "东城区", "1", "2"}, defaultRegionSelection(), 0, 0, 0},
        {{"火星", "北京城区", "西城区"}, {"北京市", "北京城区", "西城区", "116.3728918", "39.91873621"}, 0, 0, 1},
        {{"天津市", "没有的城"}, {"天津市", "天津城区", "和平区", "117.2034455", "39.10860816"}, 1, 0, 0},
        {{"北京市", "北京城区", "没有的区"}, defaultRegionSelection(), 0, 0, 0},
        {{}, defaultRegionSelection(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        RegionPickerState state;
        state.initState(c.initial);
        EXPECT_EQ(state.selection(), c.expected);
        EXPECT_EQ(state.provinceIndex, c.province);
        EXPECT_EQ(state.cityIndex, c.city);
        EXPECT_EQ(state.districtIndex, c.district);
        // The widths are keyed by column number and must be filled in before anything is laid out.
        EXPECT_EQ(state.columnWidths, (std::map<int, double>{{0, 99}, {1, 99}, {2, 99}}));
    }
}

// A province change carries over positions, not names. A position beyond the end of the new list
// falls back to 0, and city and district are judged separately.
TEST(RegionPicker, ProvinceChangeKeepsPositionsThatStillExist)
{
    RegionPickerState state;
    state.initState({"河北省"});
    state.onCityChanged(5);
    // Remembered by name so that the later return to this province can be compared with it.
    const std::string sixthOfHebei = state.cityName;
    ASSERT_EQ(state.cityIndex, 5);
    state.onDistrictChanged(3);

    // 北京市 has one city: the city falls back to 北京城区, the district keeps position 3.
    RegionSelection s = state.onProvinceChanged(0);
    EXPECT_EQ(state.cityIndex, 0);
    EXPECT_EQ(s[1], "北京城区");
    EXPECT_EQ(state.districtIndex, 3);
    EXPECT_EQ(s[2], std::string(regionChildren("110100")[3].name));

    // Two provinces with at least six cities: the sixth city of the new one.
    state.onProvinceChanged(2); // 河北省
    EXPECT_EQ(state.cityName, std::string(regionChildren("130000")[0].name));
    state.onCityChanged(5);
    EXPECT_EQ(state.cityName, sixthOfHebei);
    s = state.onProvinceChanged(5); // 辽宁省
    EXPECT_EQ(state.cityIndex, 5);
    EXPECT_EQ(s[1], std::string(regionChildren("210000")[5].name));
}

TEST(RegionPicker, DistrictChangeReportsThatDistrictsCoordinates)
{
    RegionPickerState state;
    state.initState(defaultRegionSelection());
    const RegionSelection s = state.onDistrictChanged(1);
    EXPECT_EQ(s, (RegionSelection{"北京市", "北京城区", "西城区", "116.3728918", "39.91873621"}));
    // A position outside the wheel changes nothing.
    EXPECT_EQ(state.onDistrictChanged(999), s);
    EXPECT_EQ(state.onCityChanged(-1), s);
}

TEST(RegionPicker, ColumnsAndFontSizes)
{
    const RegionColumns all = regionColumnsOf("province city district");
    EXPECT_TRUE(all.province && all.city && all.district);
    // Names are recognised among blanks, dashes and slashes, and a column that is not named stays
    // off.
    const RegionColumns two = regionColumnsOf(" city--/ district ");
    EXPECT_FALSE(two.province);
    EXPECT_TRUE(two.city && two.district);

    // Longer names get smaller type so that they fit the wheel: 3 characters give 12.5, 8 give 9.5
    // and 11 give 8.5.
    EXPECT_EQ(regionWheelFontSize("北京市"), 12.5);
    EXPECT_EQ(regionWheelFontSize("新疆维吾尔自治区"), 9.5);
    EXPECT_EQ(regionWheelFontSize("自治区直辖县级行政区划"), 8.5);
}

TEST(PickerColumnLayout, CentresTheBlockAndWidensTheOuterColumns)
{
    const std::vector<double> widths{99, 99, 99};
    const double max = regionPickerMaxBlockWidth(widths);
    EXPECT_DOUBLE_EQ(max, 366.57142857142856);

    auto slots = layoutPickerColumns(widths, max, 640);
    ASSERT_EQ(slots.size(), 3u);
    // The block is centred in the 640 available: (640 − 366.57) / 2 = 136.71. With the middle
    // column at 119, the remaining 247.57 is split evenly, which gives each outer column 123.79.
    EXPECT_DOUBLE_EQ(slots[0].x, 136.71428571428572);
    EXPECT_DOUBLE_EQ(slots[0].width, 123.78571428571428);
    EXPECT_DOUBLE_EQ(slots[1].width, 119);
    EXPECT_DOUBLE_EQ(slots[2].width, 123.78571428571428);
    EXPECT_DOUBLE_EQ(slots[2].x + slots[2].width, 503.2857142857143);

    // Narrower than 357: the outer columns shrink, down to nothing; the middle keeps 119.
    slots = layoutPickerColumns(widths, max, 300);
    EXPECT_LT(slots[0].width, 119);
    EXPECT_DOUBLE_EQ(slots[1].width, 119);
    // The middle column alone is wider than 100, so the outer widths must stop at zero and not
    // turn negative.
    slots = layoutPickerColumns(widths, max, 100);
    EXPECT_EQ(slots[0].width, 0);
    EXPECT_DOUBLE_EQ(slots[1].width, 119);
    EXPECT_EQ(slots[2].width, 0);
}

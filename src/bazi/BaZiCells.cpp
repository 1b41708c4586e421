/*
 * Serialises chart cells and the whole chart result to ordered JSON. The result's toJson hands its
 * lists to small array helpers, which call each row's own toJson, and the rows share helpers for
 * their pillar and date fields. The JSON type keeps keys in insertion order, so the order of the
 * assignments is the order of the output; moving a statement moves its key.
 */
#include "bazi/BaZiCells.h"

namespace ovantu::bazi {

namespace {

using Json = nlohmann::ordered_json;

void putPillar(Json& j, const PillarFields& p, bool withVoid = true) {
    j["gan"] = p.gan;
    j["ganshen"] = p.ganshen;
    j["zhi"] = p.zhi;
    j["zhishen"] = p.zhishen;
    if (withVoid)
        j["xk"] = p.xk;
}

// Leaves out dt, because month cells write it before the pillar fields and day cells after them.
void putDate(Json& j, const CellDate& d) {
    j["y"] = d.y;
    j["m"] = d.m;
    j["d"] = d.d;
}

template <typename List>
Json listJson(const List& list) {
    // Starting from an explicit array makes an empty list come out as [] instead of null.
    Json out = Json::array();
    for (const auto& item : list)
        out.push_back(item.toJson());
    return out;
}

Json textsJson(const ColumnTexts& texts) {
    Json out = Json::array();
    for (const auto& t : texts)
        out.push_back(t);
    return out;
}

Json cellsJson(const ColumnCells& columns) {
    Json out = Json::array();
    for (const auto& cells : columns)
        out.push_back(listJson(cells));
    return out;
}

} // namespace

Json TextValueCell::toJson() const { return Json{{"t", t}, {"v", v}}; }

Json DecadeRow::toJson() const {
    Json j;
    j["year"] = year;
    j["age"] = age;
    putPillar(j, *this);
    j["isSlear"] = isSlear;
    j["isSelected"] = isSelected;
    return j;
}

YearRow YearRow::blankRow() {
    YearRow row;
    row.blank = true;
    // Ten gods and void pair stay empty and year stays 0; toJson does not read them for a blank
    // row.
    row.age = row.gan = row.zhi = row.xy = std::string(blankCellText);
    return row;
}

Json YearRow::toJson() const {
    Json j;
    if (blank) {
        const std::string b(blankCellText);
        // A blank row's year is a text, while a real row's is a number.
        j["year"] = b;
        j["age"] = b;
        j["gan"] = b;
        j["zhi"] = b;
        j["xy"] = b;
        j["isSelected"] = isSelected;
        return j;
    }
    j["year"] = year;
    j["age"] = age;
    // The void pair is held back here because xk has to follow xy.
    putPillar(j, *this, false);
    j["xy"] = xy;
    j["xk"] = xk;
    j["isShowXy"] = isShowXy;
    j["isSelected"] = isSelected;
    return j;
}

Json MonthCell::toJson() const {
    Json j;
    j["jq"] = jq;
    j["dt"] = dt;
    putPillar(j, *this);
    putDate(j, *this);
    j["isSelected"] = isSelected;
    return j;
}

Json DayCell::toJson() const {
    Json j;
    putPillar(j, *this);
    j["dt"] = dt;
    putDate(j, *this);
    j["isSelected"] = isSelected;
    return j;
}

Json HourCell::toJson() const {
    Json j;
    putPillar(j, *this);
    j["isSelected"] = isSelected;
    return j;
}

// Looks the year up with find, since a const map cannot insert: an unknown year yields a shared
// empty list, whereas the non-const overload adds an empty entry.
const std::vector<YearRow>& BaZiChartResult::liuNianList() const {
    static const std::vector<YearRow> none;
    const auto it = map.find(liuNianYear);
    return it == map.end() ? none : it->second;
}

Json BaZiChartResult::toJson() const {
    Json j;
    j["qiYunText"] = qiYunText;
    j["baZiAttachInfo"] = Json::array();
    for (const auto& p : baZiAttachInfo)
        j["baZiAttachInfo"].push_back(p);
    j["baZiInfo"] = textsJson(baZiInfo);
    j["zhuXing"] = textsJson(zhuXing);
    j["cangGan"] = cellsJson(cangGan);
    j["shenSha"] = cellsJson(shenSha);
    j["kongWang"] = textsJson(kongWang);
    j["xingYun"] = textsJson(xingYun);
    j["ziZuo"] = textsJson(ziZuo);
    j["naYin"] = textsJson(naYin);
    j["daYunList"] = listJson(daYunList);
    j["liuNianList"] = listJson(liuNianList());
    j["liuYueList"] = listJson(liuYueList);
    j["liuRiList"] = listJson(liuRiList);
    j["liuShiList"] = listJson(liuShiList);
    j["daYunViewText"] = daYunViewText;
    // Years come out ascending, as the map sorts its int keys before they become texts; an empty
    // map gives {}.
    Json byYear = Json::object();
    for (const auto& [year, rows] : map)
        byYear[std::to_string(year)] = listJson(rows);
    j["map"] = byYear;
    j["siMingText"] = siMingText;
    return j;
}

} // namespace ovantu::bazi

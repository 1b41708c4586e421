/*
 * Serves the interpretation texts through small views over static row tables. Each accessor
 * creates its view on the first call and returns that same object afterwards, so references and
 * pointers to it stay valid between calls. The by-name lookups only choose among these accessors,
 * and text-keyed and palace-keyed members are reached through separate functions because their map
 * types differ.
 */
#include "qimen/QiMenTexts.h"

#include "qimen/QiMenTextsData.h"

namespace ovantu::qimen {

namespace td = textdata;

std::string_view QiMenTextMap::keyAt(std::size_t index) const
{
    return index < count_ ? std::string_view(rows_[index].key) : std::string_view();
}

std::optional<QiMenTextEntry> QiMenTextMap::find(std::string_view key) const
{
    // At most 81 rows: a scan is cheaper than building an index.
    for (std::size_t i = 0; i < count_; ++i) {
        // Rows are tried in stored order, so the first one would win if a key occurred twice.
        if (key == rows_[i].key)
            return QiMenTextEntry{rows_[i].name, rows_[i].content};
    }
    return std::nullopt;
}

int QiMenPalaceTextMap::palaceAt(std::size_t index) const
{
    // 0 can mark a bad index because palaces are numbered from 1.
    return index < count_ ? rows_[index].palace : 0;
}

std::optional<std::string_view> QiMenPalaceTextMap::find(int palace) const
{
    for (std::size_t i = 0; i < count_; ++i) {
        if (rows_[i].palace == palace)
            return std::string_view(rows_[i].text);
    }
    return std::nullopt;
}

const std::array<std::string_view, 9>& QiMenTexts::memberNames()
{
    // These spellings must match the comparisons in textMember and palaceMember: the first seven
    // resolve in the former, the last two in the latter. A name added only here would get nullptr
    // from both.
    static constexpr std::array<std::string_view, 9> names{
        "patternMap", "doorOverDoorMap", "doorOverGanMap", "ganMap", "doorMap",
        "starMap", "deityMap", "riverMapObj", "gwMapObj"};
    return names;
}

const QiMenTextMap& QiMenTexts::patternMap()
{
    // The view stores just the pointer and the count, so both must come from the same table; a
    // count from a longer one would make find() read past the rows. Initialisation of a local
    // static runs once, even with concurrent first calls.
    static const QiMenTextMap map(td::kPatternRows, td::kPatternRowsCount);
    return map;
}

const QiMenTextMap& QiMenTexts::doorOverDoorMap()
{
    static const QiMenTextMap map(td::kDoorOverDoorRows, td::kDoorOverDoorRowsCount);
    return map;
}

const QiMenTextMap& QiMenTexts::doorOverGanMap()
{
    static const QiMenTextMap map(td::kDoorOverGanRows, td::kDoorOverGanRowsCount);
    return map;
}

const QiMenTextMap& QiMenTexts::ganMap()
{
    static const QiMenTextMap map(td::kGanRows, td::kGanRowsCount);
    return map;
}

const QiMenTextMap& QiMenTexts::doorMap()
{
    static const QiMenTextMap map(td::kDoorRows, td::kDoorRowsCount);
    return map;
}

const QiMenTextMap& QiMenTexts::starMap()
{
    static const QiMenTextMap map(td::kStarRows, td::kStarRowsCount);
    return map;
}

const QiMenTextMap& QiMenTexts::deityMap()
{
    static const QiMenTextMap map(td::kDeityRows, td::kDeityRowsCount);
    return map;
}

const QiMenPalaceTextMap& QiMenTexts::riverMapObj()
{
    // The member name and the table name differ here: this one reads the native door rows, and
    // gwMapObj the palace name rows.
    static const QiMenPalaceTextMap map(td::kNativeDoorRows, td::kNativeDoorRowsCount);
    return map;
}

const QiMenPalaceTextMap& QiMenTexts::gwMapObj()
{
    static const QiMenPalaceTextMap map(td::kPalaceNameRows, td::kPalaceNameRowsCount);
    return map;
}

const QiMenTextMap* QiMenTexts::textMember(std::string_view memberName)
{
    if (memberName == "patternMap")
        return &patternMap();
    if (memberName == "doorOverDoorMap")
        return &doorOverDoorMap();
    if (memberName == "doorOverGanMap")
        return &doorOverGanMap();
    if (memberName == "ganMap")
        return &ganMap();
    if (memberName == "doorMap")
        return &doorMap();
    if (memberName == "starMap")
        return &starMap();
    if (memberName == "deityMap")
        return &deityMap();
    // Names of palace-keyed members also end here, so a caller that does not know the kind has to
    // try palaceMember as well.
    return nullptr;
}

const QiMenPalaceTextMap* QiMenTexts::palaceMember(std::string_view memberName)
{
    // Matching is exact, including case, and only the view that is asked for gets created.
    if (memberName == "riverMapObj")
        return &riverMapObj();
    if (memberName == "gwMapObj")
        return &gwMapObj();
    return nullptr;
}

} // namespace ovantu::qimen

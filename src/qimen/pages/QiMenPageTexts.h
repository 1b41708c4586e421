#pragma once

// Plain texts of the Qi Men chart page: the chosen-ju table, the method label,
// the chart date, the short star names and the copy text of a chart.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qimen/QiMenModel.h"

namespace ovantu::qimen::pages {

// The chosen-ju list: position 0 默认, 1..9 阳遁1局..阳遁9局, 10..18 阴遁1局..阴遁9局.
inline constexpr int kJuPickerSize = 19;
// Key at a position (0, 1..9, -1..-9); 0 outside [0, 18].
int juKeyAt(int position);
// Text of a key ("默认", "阳遁3局", "阴遁3局"); "默认" outside [-9, 9].
std::string juLabelOf(int key);
// All 19 texts in list order.
std::vector<std::string> juPickerLabels();

// 茅山转盘 … 拆补飞盘, 选局转盘 / 选局飞盘 (a chosen ju), 建宗奇门; "" for any other juType.
std::string methodLabel(int juType, int panType);

// 2024年7月9日 00:08
std::string formatChartDate(const CivilDateTime& moment);
// 2024-7-9 0:8
std::string formatUnpadded(const CivilDateTime& moment);

// The second character of `a` when a and b are both non-empty and a has more
// than one character; `a` itself otherwise.
std::string shortStarName(const std::string& a, const std::string& b);

// A text value of a palace map; "" when absent or not a text.
std::string palaceText(const nlohmann::ordered_json& palace, const char* key);

// What one cell of the palace grid draws. Absent texts are " " (a carried
// star's parts ""); the earth and heaven stems are red when they equal the
// six-yi stem of the hour xun outside palace 5.
struct PalaceCellView {
    std::string heaven = " ";
    bool heavenRed = false;
    bool heavenStrikes = false;  // jx
    std::string marks;           // ⊙ 时空, ◎ 日空
    std::string earth = " ";
    bool earthRed = false;
    bool earthStrikes = false;   // jx2
    // The centre stem lodged beside them on a rotating plate; "" elsewhere.
    std::string heavenLodged;    // attachRoofGan
    bool heavenLodgedRed = false;
    std::string earthLodged;     // attachEarthGan
    bool earthLodgedRed = false;
    struct StarPart {
        std::string text;
        bool red = false;
    };
    std::vector<StarPart> star;  // one part, or two when the palace carries 天禽
    std::string door = " ";
    bool doorRed = false;
    std::string deity = " ";
};
PalaceCellView palaceCellView(const nlohmann::ordered_json& header, const nlohmann::ordered_json& palace);

// The interpretation texts of one palace as the palace sheet lists them:
// title, then the entries in order (heaven stem, earth stem, pattern, the
// door entries that apply, star, deity). An entry without a text is left out.
struct PalaceSheetEntry {
    std::string name;
    std::string content;
    friend bool operator==(const PalaceSheetEntry&, const PalaceSheetEntry&) = default;
};
struct PalaceSheetTexts {
    std::string palaceName;
    std::string nativeDoor;
    std::vector<PalaceSheetEntry> entries;
};
PalaceSheetTexts palaceSheetTexts(bool isFp, const nlohmann::ordered_json& palace);

struct QiMenCopyInput {
    CivilDateTime chartDate;
    int juType = 0;
    int panType = 1;
    std::string pillarsText;
    nlohmann::ordered_json header = nlohmann::ordered_json::object();
    std::vector<std::string> pillarList;
    std::array<std::string, 3> nianMing1;
    std::array<std::string, 3> nianMing2;
    std::vector<nlohmann::ordered_json> palaces;  // grid order 4 9 2 / 3 5 7 / 8 1 6
    std::string question;
};

// The chart as plain text, three rows of three palaces padded with U+3000.
// Missing palaces or pillar entries read as "".
std::string buildQiMenCopyText(const QiMenCopyInput& input);

} // namespace ovantu::qimen::pages

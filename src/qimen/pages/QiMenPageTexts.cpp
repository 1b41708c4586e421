/*
 * Turns chart data in JSON, dates and picker positions into the texts of the chart cells, the
 * palace sheet and the copied chart. Palace texts are read by key through helpers that give a
 * blank for a key that is missing, null or of the wrong type, so an incomplete chart leaves gaps
 * in the text. Names are cut by UTF-8 characters, not bytes. The functions keep no state between
 * calls, so they can be called in any order.
 */
#include "qimen/pages/QiMenPageTexts.h"

#include <cstdio>

#include "calendar/StemBranchTables.h"
#include "kit/display/models/ChartComponents.h"
#include "qimen/QiMenTexts.h"

namespace ovantu::qimen::pages {

namespace {

constexpr const char* kFullSpace = "\u3000";

std::string spaces(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += kFullSpace;
    return s;
}

std::string two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string headerText(const nlohmann::ordered_json& header, const char* key) {
    if (!header.is_object())
        return "";
    auto it = header.find(key);
    return it != header.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string entry(const std::vector<std::string>& list, std::size_t i) {
    return i < list.size() ? list[i] : "";
}

} // namespace

// Positions 1 to 9 are the 阳遁 numbers and later ones the 阴遁 numbers as negatives: 10 gives -1 and
// 12 gives -3. Zero stands for no particular ju.
int juKeyAt(int position) {
    if (position <= 0 || position >= kJuPickerSize)
        return 0;
    return position <= 9 ? position : -(position - 9);
}

std::string juLabelOf(int key) {
    if (key == 0 || key > 9 || key < -9)
        return "默认";
    return (key > 0 ? "阳遁" : "阴遁") + std::to_string(key > 0 ? key : -key) + "局";
}

std::vector<std::string> juPickerLabels() {
    std::vector<std::string> labels;
    // Built with the same two functions as confirmJu(), so the label shown at a position is the
    // one stored for it.
    for (int i = 0; i < kJuPickerSize; ++i)
        labels.push_back(juLabelOf(juKeyAt(i)));
    return labels;
}

std::string methodLabel(int juType, int panType) {
    static constexpr const char* kMethods[] = {"茅山", "置闰", "拆补", "选局"};
    // Type 4 is tested first because its name takes no plate suffix and kMethods has no entry for
    // it. For the others, type 2 with plate 1 reads 拆补转盘.
    if (juType == 4)
        return "建宗奇门";
    if (juType < 0 || juType > 3)
        return "";
    return std::string(kMethods[juType]) + (panType == 1 ? "转盘" : "飞盘");
}

std::string formatChartDate(const CivilDateTime& m) {
    return std::to_string(m.year) + "年" + std::to_string(m.month) + "月" + std::to_string(m.day) + "日 " +
           two(m.hour) + ":" + two(m.minute);
}

// Pads nothing: 9:07 on 5 March 2024 reads 2024-3-5 9:7, where formatChartDate() writes 09:07.
std::string formatUnpadded(const CivilDateTime& m) {
    return std::to_string(m.year) + "-" + std::to_string(m.month) + "-" + std::to_string(m.day) + " " +
           std::to_string(m.hour) + ":" + std::to_string(m.minute);
}

// b serves only as a switch: when it is non-empty, a is cut to its second character. 天芮 with 天禽
// gives 芮, and 天芮 with an empty b stays whole.
std::string shortStarName(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return a;
    const auto chars = calendar::utf8Characters(a);
    return chars.size() > 1 ? std::string(chars[1]) : a;
}

std::string palaceText(const nlohmann::ordered_json& palace, const char* key) {
    return headerText(palace, key);
}

PalaceCellView palaceCellView(const nlohmann::ordered_json& header, const nlohmann::ordered_json& palace) {
    auto present = [&](const char* key) {
        if (!palace.is_object())
            return false;
        auto it = palace.find(key);
        return it != palace.end() && !it->is_null();
    };
    auto isTrue = [&](const char* key) {
        if (!palace.is_object())
            return false;
        auto it = palace.find(key);
        return it != palace.end() && it->is_boolean() && it->get<bool>();
    };
    auto textOr = [&](const char* key, const char* blank) {
        return present(key) && palace[key].is_string() ? palace[key].get<std::string>() : std::string(blank);
    };
    auto secondChar = [](const std::string& s) {
        const auto chars = calendar::utf8Characters(s);
        return chars.size() > 1 ? std::string(chars[1]) : std::string();
    };
    int luoshu = 0;
    if (present("luoshu") && palace["luoshu"].is_number_integer())
        luoshu = palace["luoshu"].get<int>();
    // The characters are views into the text: it must outlive them.
    const std::string xunText = headerText(header, "xunText");
    const auto xunChars = calendar::utf8Characters(xunText);
    // The third character of the xun text is the stem to mark red, 戊 in 甲子戊; a shorter text leaves
    // yi empty and marks none.
    const std::string yi = xunChars.size() > 2 ? std::string(xunChars[2]) : std::string();
    const std::string zhiFu = headerText(header, "zhiFuText");
    const std::string zhiShi = headerText(header, "zhiShiText");

    PalaceCellView v;
    v.heaven = textOr("roofGan", " ");
    v.earth = textOr("earthGan", " ");
    v.heavenRed = !yi.empty() && v.heaven == yi && luoshu != 5;
    v.earthRed = !yi.empty() && v.earth == yi && luoshu != 5;
    // The centre palace's stem rides with 天禽 on a rotating plate: beside the
    // heaven stem where the star arrives, beside the earth stem of the attach palace.
    v.heavenLodged = textOr("attachRoofGan", "");
    v.earthLodged = textOr("attachEarthGan", "");
    // The lodged texts are empty when nothing is lodged, so without the check on yi an empty yi
    // would match them and set their red flags.
    v.heavenLodgedRed = !yi.empty() && v.heavenLodged == yi && luoshu != 5;
    v.earthLodgedRed = !yi.empty() && v.earthLodged == yi && luoshu != 5;
    v.heavenStrikes = isTrue("jx");
    v.earthStrikes = isTrue("jx2");
    // Any non-null value brings the mark, even false; jx, jx2 and mp by contrast have to be the
    // boolean true.
    if (present("isEmpty"))
        v.marks += "⊙";
    if (present("isDayEmpty"))
        v.marks += "◎";
    const std::string carried = textOr("attachRoofStar", "");
    if (carried == "天禽") {
        // Two stars share the cell, so each is cut to one character, but the comparison uses full
        // names: 天芮 with 天禽 and zhiFu 天禽 gives a plain 芮 and a flagged 禽.
        const std::string star = textOr("roofStar", "");
        v.star.push_back({secondChar(star), !zhiFu.empty() && star == zhiFu});
        v.star.push_back({secondChar(carried), carried == zhiFu});
    } else {
        const std::string star = textOr("roofStar", " ");
        v.star.push_back({star, !zhiFu.empty() && star == zhiFu});
    }
    v.door = textOr("roofDoor", " ");
    // A door is red for either reason, and the check on zhiShi stops two empty texts from
    // matching.
    v.doorRed = isTrue("mp") || (!zhiShi.empty() && v.door == zhiShi);
    v.deity = textOr("roofDeity", " ");
    return v;
}

PalaceSheetTexts palaceSheetTexts(bool isFp, const nlohmann::ordered_json& palace) {
    PalaceSheetTexts out;
    int luoshu = 0;
    if (palace.is_object() && palace.contains("luoshu") && palace["luoshu"].is_number_integer())
        luoshu = palace["luoshu"].get<int>();
    if (auto name = QiMenTexts::gwMapObj().find(luoshu))
        out.palaceName = std::string(*name);
    // Unless isFp is set, the centre palace gets its name and no entries.
    if (!isFp && luoshu == 5)
        return out;

    const std::string door = palaceText(palace, "roofDoor");
    const std::string gan = palaceText(palace, "roofGan");
    const std::string earth = palaceText(palace, "earthGan");
    auto firstChar = [](const std::string& s) {
        const auto chars = calendar::utf8Characters(s);
        return chars.empty() ? std::string() : std::string(chars[0]);
    };
    auto lookup = [](const QiMenTextMap& map, const std::string& key) -> std::optional<PalaceSheetEntry> {
        if (auto e = map.find(key))
            return PalaceSheetEntry{std::string(e->name), std::string(e->content)};
        return std::nullopt;
    };
    std::optional<PalaceSheetEntry> doorOverDoor, doorOverGan, doorEntry;
    const bool lookDoors = !isFp || (door != "中门" && door != kFullSpace);
    if (lookDoors) {
        // The centre skips only the native door and the door-over-door text; its door is still
        // looked up against the stem and by itself.
        if (luoshu != 5) {
            if (auto native = QiMenTexts::riverMapObj().find(luoshu))
                out.nativeDoor = std::string(*native);
            doorOverDoor = lookup(QiMenTexts::doorOverDoorMap(), firstChar(door) + out.nativeDoor);
        }
        doorOverGan = lookup(QiMenTexts::doorOverGanMap(), firstChar(door) + gan);
        doorEntry = lookup(QiMenTexts::doorMap(), door);
    }
    // This is the order of out.entries: stems, their pair, doors, star, deity. Lookups that found
    // nothing drop out, and the same stem above and below is entered twice.
    for (const auto& e : {lookup(QiMenTexts::ganMap(), gan), lookup(QiMenTexts::ganMap(), earth),
                          lookup(QiMenTexts::patternMap(), gan + earth), doorOverDoor, doorOverGan, doorEntry,
                          lookup(QiMenTexts::starMap(), palaceText(palace, "roofStar")),
                          lookup(QiMenTexts::deityMap(), palaceText(palace, "roofDeity"))})
        if (e)
            out.entries.push_back(*e);
    return out;
}

std::string buildQiMenCopyText(const QiMenCopyInput& in) {
    // Static because at() returns a reference to it; an index past the end then reads as a palace
    // with blank texts.
    static const nlohmann::ordered_json kNone = nlohmann::ordered_json::object();
    auto at = [&](std::size_t i) -> const nlohmann::ordered_json& {
        return i < in.palaces.size() ? in.palaces[i] : kNone;
    };
    // A stem lodged with 天禽 follows the palace's own stem.
    auto G = [&](std::size_t i) { return palaceText(at(i), "roofGan") + palaceText(at(i), "attachRoofGan"); };
    auto E = [&](std::size_t i) { return palaceText(at(i), "earthGan") + palaceText(at(i), "attachEarthGan"); };
    auto D = [&](std::size_t i) { return palaceText(at(i), "roofDoor"); };
    auto P = [&](std::size_t i) { return palaceText(at(i), "roofDeity"); };
    auto S = [&](std::size_t i) {
        const std::string star = palaceText(at(i), "roofStar");
        const std::string carried = palaceText(at(i), "attachRoofStar");
        // Passing carried twice cuts it whenever it is present: 天芮 carrying 天禽 gives 芮禽, and 天芮
        // alone stays 天芮.
        return shortStarName(star, carried) + shortStarName(carried, carried);
    };
    auto heavenRow = [&](std::size_t a) {
        return G(a) + S(a) + spaces(2) + G(a + 1) + S(a + 1) + spaces(2) + G(a + 2) + S(a + 2) + "\n";
    };
    auto doorRow = [&](std::size_t a) {
        return spaces(1) + D(a) + spaces(3) + D(a + 1) + spaces(3) + D(a + 2) + "\n";
    };
    auto earthRow = [&](std::size_t a) {
        return E(a) + P(a) + spaces(2) + E(a + 1) + P(a + 1) + spaces(2) + E(a + 2) + P(a + 2) + "\n";
    };

    const CivilDateTime& m = in.chartDate;
    std::string t = "Ovantu 奇门排盘\n";
    t += std::to_string(m.year) + "年" + two(m.month) + "月" + two(m.day) + "日 " + two(m.hour) + "时" +
         two(m.minute) + "分 " + methodLabel(in.juType, in.panType) + "\n";
    t += in.pillarsText + "\n";
    t += "旬仪:" + headerText(in.header, "xunText") + " 日空:" + entry(in.pillarList, 10) + " 时空:" +
         entry(in.pillarList, 11) + "\n";
    t += headerText(in.header, "juText") + " 值符:" + headerText(in.header, "zhiFuText") + " 值使:" +
         headerText(in.header, "zhiShiText") + "\n";
    t += "\n";
    t += kitdisplay::shenShaSummaryText(in.pillarList, 2);
    t += "\n";
    // The first field alone decides whether the row is printed; the blank line follows once, for
    // one row or two.
    const bool nm1 = !in.nianMing1[0].empty();
    const bool nm2 = !in.nianMing2[0].empty();
    if (nm1)
        t += "年命一:" + in.nianMing1[0] + " " + in.nianMing1[1] + in.nianMing1[2] + "\n";
    if (nm2)
        t += "年命二:" + in.nianMing2[0] + " " + in.nianMing2[1] + in.nianMing2[2] + "\n";
    if (nm1 || nm2)
        t += "\n";

    t += heavenRow(0) + doorRow(0) + earthRow(0) + "\n";

    // Only in these two cases does palace 4 get its heaven stem, star and deity; otherwise the
    // middle block shows just its earth stem, with spaces filling the gap. Its door is not printed
    // in either case.
    const bool fullMiddle = in.juType == 4 || in.panType == 2;
    if (fullMiddle)
        t += heavenRow(3);
    else
        t += G(3) + S(3) + spaces(7) + G(5) + S(5) + "\n";
    t += spaces(1) + D(3) + spaces(8) + D(5) + "\n";
    if (fullMiddle)
        t += earthRow(3);
    else
        t += E(3) + P(3) + spaces(2) + E(4) + spaces(4) + E(5) + P(5) + "\n";
    t += "\n";

    t += heavenRow(6) + doorRow(6) + earthRow(6);
    // The last block has no blank line after it, so the question brings its own.
    if (!in.question.empty())
        t += "\n占问:" + in.question + "\n";
    return t;
}

} // namespace ovantu::qimen::pages

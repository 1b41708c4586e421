#include "jinkou/JinKouPosition.h"

#include "calendar/StemBranchTables.h"
#include "jinkou/JinKouTables.h"

#include <algorithm>

namespace ovantu::jinkou {
namespace {

constexpr std::string_view kVoid = "空";
constexpr std::string_view kBlank = "　"; // U+3000

bool holds(const std::vector<int>& elements, int element)
{
    return element != 0 && std::find(elements.begin(), elements.end(), element) != elements.end();
}

// Cell i of a plate list; "" when the list is shorter (a plate of bad inputs).
std::string_view cellOf(const std::vector<std::string>& list, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? std::string_view(list[static_cast<std::size_t>(i)])
                                                               : std::string_view{};
}

// A name of exactly two characters into its two; any other name leaves both.
void splitTwoCharacters(std::string_view name, std::string& first, std::string& second)
{
    const std::size_t n = calendar::utf8CharacterLength(name);
    const std::string_view rest = name.substr(n);
    const std::size_t m = calendar::utf8CharacterLength(rest);
    if (n == 0 || m == 0 || m != rest.size())
        return;
    first = name.substr(0, n);
    second = rest;
}

// One part's sign and element by its stem or branch attribute ("" without one).
void setAttribute(const StemBranchAttribute* a, std::string& biaoJi, std::string& wuXing)
{
    if (a) {
        biaoJi = a->biaoJi;
        wuXing = a->wuXing;
    }
}

// Polarity of a stem or branch index: yang at even indexes; -1 for none.
int polarityAt(int index)
{
    return index < 0 ? -1 : (index % 2 == 0 ? 1 : 0);
}

// The void test of a part by its element numbers (0 for none) and branch index.
bool isVoidPart(const std::vector<int>& voidElements, int stemElement, int branchElement, int branch,
                const std::vector<int>& voidBranches)
{
    return holds(voidElements, stemElement) || holds(voidElements, branchElement)
           || (branch >= 0 && std::find(voidBranches.begin(), voidBranches.end(), branch) != voidBranches.end());
}

// The use: "3" (贵神) or "2" (将神) by the sum of the four parts' polarities.
std::string yongOf(int s, int jiangPolarity)
{
    switch (s) {
    case 4: return "3";
    case 3: return jiangPolarity == 1 ? "3" : "2";
    case 1: return jiangPolarity == 1 ? "2" : "3";
    case 0:
    case 2: return "2";
    default: return {}; // a part without polarity
    }
}

} // namespace

std::array<const std::string*, 27> JinKouPosition::values() const
{
    return {&renYuan,          &renYuanBiaoJi,     &renYuanWuXing,      &renYuanWangShuai,
            &renYuanKongBiaoJi, &guiShenGan,       &guiShenZhi,         &guiShenXing,
            &guiShenMing,      &guiShenBiaoJi,     &guiShenWuXing,      &guiShenWangShuai,
            &guiShenKongBiaoJi, &jiangShenGan,     &jiangShenZhi,       &jiangShenXing,
            &jiangShenMing,    &jiangShenBiaoJi,   &jiangShenWuXing,    &jiangShenWangShuai,
            &jiangShenKongBiaoJi, &diFenZhi,       &diFenBiaoJi,        &diFenWuXing,
            &diFenWangShuai,   &diFenKongBiaoJi,   &yong};
}

const std::string* JinKouPosition::value(std::string_view key) const
{
    const auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? nullptr : values()[static_cast<std::size_t>(it - keys.begin())];
}

nlohmann::ordered_json JinKouPosition::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    const auto texts = values();
    for (std::size_t i = 0; i < keys.size(); ++i)
        json[std::string(keys[i])] = *texts[i];
    return json;
}

std::string_view jinKouKongMark(int kind, std::string_view stem, std::string_view branch,
                                const std::vector<int>& voidElements,
                                const std::vector<std::string_view>& voidBranches)
{
    std::vector<int> branches;
    for (std::string_view b : voidBranches)
        branches.push_back(calendar::branchIndexOf(b));
    const int stemElement = stemElementNumber(stem);
    const int b = calendar::branchIndexOf(branch);
    bool isVoid = false;
    switch (kind) {
    case kMarkStem: isVoid = holds(voidElements, stemElement); break;
    case kMarkBranch: isVoid = isVoidPart(voidElements, 0, branchElementNumberAt(b), b, branches); break;
    case kMarkStemAndBranch:
        isVoid = isVoidPart(voidElements, stemElement, branchElementNumberAt(b), b, branches);
        break;
    default: break;
    }
    return isVoid ? kVoid : kBlank;
}

namespace {

// What makes a part void in every position of a chart: the element of a 无
// xun's four great voids (0 for none) and the void branches as bits 0..11.
struct VoidParts {
    int element = 0;
    unsigned branches = 0;
};

VoidParts voidPartsOf(std::string_view xun, std::string_view voids)
{
    VoidParts v;
    v.element = elementNumber(fourGreatVoidOf(xun));
    for (std::string_view rest = voids; !rest.empty();) {
        const std::size_t n = calendar::utf8CharacterLength(rest);
        if (const int b = calendar::branchIndexOf(rest.substr(0, n)); b >= 0)
            v.branches |= 1U << b;
        rest.remove_prefix(n);
    }
    return v;
}

// Fills the position of di-fen branch a, 0..11.
void fillPosition(JinKouPosition& p, const liuren::LiuRenPlate& plate, int a, int th, const VoidParts& voids)
{
    using calendar::branchIndexOf;
    const auto dunStemAt = [&plate](int branch) { return cellOf(plate.timeGanList, branch); };

    // 贵神 by the earth-plate noble method: the spirit on the di-fen, at its home branch.
    const std::string_view spirit = spiritFullName(cellOf(plate.diJiang, a));
    p.guiShenZhi = spiritHomeBranch(spirit, th);
    const int gui = branchIndexOf(p.guiShenZhi); // [-1, 11]
    p.guiShenGan = dunStemAt(gui);
    splitTwoCharacters(spirit, p.guiShenXing, p.guiShenMing);

    // 将神: the heaven-plate branch over the di-fen with its month-general name.
    p.jiangShenZhi = cellOf(plate.tianPan, a);
    const int jiang = branchIndexOf(p.jiangShenZhi); // [-1, 11]
    p.jiangShenGan = dunStemAt(jiang);
    splitTwoCharacters(monthGeneralName(p.jiangShenZhi), p.jiangShenXing, p.jiangShenMing);

    p.renYuan = cellOf(plate.timeGanList, a);
    const int ren = calendar::stemIndexOf(p.renYuan); // [-1, 9]
    p.diFenZhi = calendar::branchAt(a);

    setAttribute(stemAttributeAt(ren), p.renYuanBiaoJi, p.renYuanWuXing);
    setAttribute(branchAttributeAt(gui), p.guiShenBiaoJi, p.guiShenWuXing);
    setAttribute(branchAttributeAt(jiang), p.jiangShenBiaoJi, p.jiangShenWuXing);
    setAttribute(branchAttributeAt(a), p.diFenBiaoJi, p.diFenWuXing);

    const std::array<int, 4> polarities{polarityAt(ren), polarityAt(gui), polarityAt(jiang), polarityAt(a)};
    const bool allKnown = std::all_of(polarities.begin(), polarities.end(), [](int v) { return v >= 0; });
    const int s = allKnown ? polarities[0] + polarities[1] + polarities[2] + polarities[3] : -1; // [0, 4]
    p.yong = yongOf(s, polarities[2]);

    const std::array<int, 4> elements{stemElementNumberAt(ren), branchElementNumberAt(gui),
                                      branchElementNumberAt(jiang), branchElementNumberAt(a)};
    const auto strengths = wangShuaiOf(elements);
    p.renYuanWangShuai = strengths[0];
    p.guiShenWangShuai = strengths[1];
    p.jiangShenWangShuai = strengths[2];
    p.diFenWangShuai = strengths[3];

    // A 无 xun (甲戌, 甲辰) is void by its branches alone.
    const auto elementVoid = [&voids](int element) { return element != 0 && element == voids.element; };
    const auto branchVoid = [&voids](int branch) { return branch >= 0 && ((voids.branches >> branch) & 1U); };
    const auto mark = [](bool isVoid) { return isVoid ? kVoid : kBlank; };
    const int guiStemElement = stemElementNumber(p.guiShenGan), jiangStemElement = stemElementNumber(p.jiangShenGan);
    p.renYuanKongBiaoJi = mark(elementVoid(elements[0]));
    p.guiShenKongBiaoJi = mark(elementVoid(guiStemElement) || elementVoid(elements[1]) || branchVoid(gui));
    p.jiangShenKongBiaoJi = mark(elementVoid(jiangStemElement) || elementVoid(elements[2]) || branchVoid(jiang));
    p.diFenKongBiaoJi = mark(elementVoid(elements[3]) || branchVoid(a));
}

} // namespace

JinKouPosition buildPosition(const liuren::LiuRenPlate& plate, int a, int th, std::string_view xun,
                             std::string_view voids)
{
    JinKouPosition p;
    if (a >= 0 && a <= 11)
        fillPosition(p, plate, a, th, voidPartsOf(xun, voids));
    return p;
}

std::vector<JinKouPosition> buildPositions(const liuren::LiuRenPlate& plate, int th, std::string_view xun,
                                           std::string_view voids)
{
    // The void parts are the chart's; the positions are filled in place.
    const VoidParts parts = voidPartsOf(xun, voids);
    std::vector<JinKouPosition> positions(12);
    for (int a = 0; a < 12; ++a)
        fillPosition(positions[static_cast<std::size_t>(a)], plate, a, th, parts);
    return positions;
}


} // namespace ovantu::jinkou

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

bool isVoidBranch(const std::vector<std::string_view>& voidBranches, std::string_view branch)
{
    return !branch.empty() && std::find(voidBranches.begin(), voidBranches.end(), branch) != voidBranches.end();
}

// Cell i of a plate list; "" when the list is shorter (a plate of bad inputs).
std::string_view cellOf(const std::vector<std::string>& list, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? std::string_view(list[static_cast<std::size_t>(i)])
                                                               : std::string_view{};
}

struct Attribute {
    std::string biaoJi, wuXing;
};
Attribute attributeOf(std::string_view character)
{
    const StemBranchAttribute* a = stemBranchAttribute(character);
    return a ? Attribute{std::string(a->biaoJi), std::string(a->wuXing)} : Attribute{};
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
    bool isVoid = false;
    switch (kind) {
    case kMarkStem:
        isVoid = holds(voidElements, stemElementNumber(stem));
        break;
    case kMarkBranch:
        isVoid = holds(voidElements, branchElementNumber(branch)) || isVoidBranch(voidBranches, branch);
        break;
    case kMarkStemAndBranch:
        isVoid = holds(voidElements, stemElementNumber(stem)) || holds(voidElements, branchElementNumber(branch))
                 || isVoidBranch(voidBranches, branch);
        break;
    default:
        break;
    }
    return isVoid ? kVoid : kBlank;
}

JinKouPosition buildPosition(const liuren::LiuRenPlate& plate, int a, int th, std::string_view xun,
                             std::string_view voids)
{
    JinKouPosition p;
    if (a < 0 || a > 11)
        return p;
    const auto dunStemOf = [&plate](std::string_view branch) {
        return std::string(cellOf(plate.timeGanList, calendar::branchIndexOf(branch)));
    };

    // 贵神 by the earth-plate noble method: the spirit on the di-fen, at its home branch.
    const std::string_view spirit = spiritFullName(cellOf(plate.diJiang, a));
    p.guiShenZhi = std::string(spiritHomeBranch(spirit, th));
    p.guiShenGan = dunStemOf(p.guiShenZhi);
    const auto spiritChars = calendar::utf8Characters(spirit);
    if (spiritChars.size() == 2) {
        p.guiShenXing = std::string(spiritChars[0]);
        p.guiShenMing = std::string(spiritChars[1]);
    }

    // 将神: the heaven-plate branch over the di-fen with its month-general name.
    p.jiangShenZhi = std::string(cellOf(plate.tianPan, a));
    p.jiangShenGan = dunStemOf(p.jiangShenZhi);
    const auto generalChars = calendar::utf8Characters(monthGeneralName(p.jiangShenZhi));
    if (generalChars.size() == 2) {
        p.jiangShenXing = std::string(generalChars[0]);
        p.jiangShenMing = std::string(generalChars[1]);
    }

    p.renYuan = std::string(cellOf(plate.timeGanList, a));
    p.diFenZhi = std::string(calendar::branchAt(a));

    Attribute ren = attributeOf(p.renYuan), gui = attributeOf(p.guiShenZhi), jiang = attributeOf(p.jiangShenZhi),
              di = attributeOf(p.diFenZhi);
    p.renYuanBiaoJi = std::move(ren.biaoJi);
    p.renYuanWuXing = std::move(ren.wuXing);
    p.guiShenBiaoJi = std::move(gui.biaoJi);
    p.guiShenWuXing = std::move(gui.wuXing);
    p.jiangShenBiaoJi = std::move(jiang.biaoJi);
    p.jiangShenWuXing = std::move(jiang.wuXing);
    p.diFenBiaoJi = std::move(di.biaoJi);
    p.diFenWuXing = std::move(di.wuXing);

    const std::array<int, 4> polarities{stemPolarity(p.renYuan), branchPolarity(p.guiShenZhi),
                                        branchPolarity(p.jiangShenZhi), branchPolarity(p.diFenZhi)};
    const bool allKnown = std::all_of(polarities.begin(), polarities.end(), [](int v) { return v >= 0; });
    const int s = allKnown ? polarities[0] + polarities[1] + polarities[2] + polarities[3] : -1; // [0, 4]
    p.yong = yongOf(s, polarities[2]);

    const auto strengths = wangShuaiOf({stemElementNumber(p.renYuan), branchElementNumber(p.guiShenZhi),
                                        branchElementNumber(p.jiangShenZhi), branchElementNumber(p.diFenZhi)});
    p.renYuanWangShuai = std::string(strengths[0]);
    p.guiShenWangShuai = std::string(strengths[1]);
    p.jiangShenWangShuai = std::string(strengths[2]);
    p.diFenWangShuai = std::string(strengths[3]);

    // A 无 xun (甲戌, 甲辰) is void by its branches alone.
    std::vector<int> voidElements;
    if (const int e = elementNumber(fourGreatVoidOf(xun)); e != 0)
        voidElements.push_back(e);
    const std::vector<std::string_view> voidBranches = calendar::utf8Characters(voids);
    p.renYuanKongBiaoJi = std::string(jinKouKongMark(kMarkStem, p.renYuan, {}, voidElements, voidBranches));
    p.guiShenKongBiaoJi =
        std::string(jinKouKongMark(kMarkStemAndBranch, p.guiShenGan, p.guiShenZhi, voidElements, voidBranches));
    p.jiangShenKongBiaoJi =
        std::string(jinKouKongMark(kMarkStemAndBranch, p.jiangShenGan, p.jiangShenZhi, voidElements, voidBranches));
    p.diFenKongBiaoJi = std::string(jinKouKongMark(kMarkBranch, {}, p.diFenZhi, voidElements, voidBranches));
    return p;
}

} // namespace ovantu::jinkou

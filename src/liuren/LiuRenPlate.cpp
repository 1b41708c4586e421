#include "liuren/LiuRenPlate.h"

#include "base/DebugLog.h"
#include "liuren/LiuRenTexts.h"
#include "liuren/SanChuanTable.h"

#include <string_view>

namespace ovantu::liuren {
namespace {

// Element index 0 木, 1 火, 2 土, 3 金, 4 水: of the stems 木木火火土土金金水水 and of
// the branches 水土木木土火火土金金土水.
constexpr std::array<int, 10> stemElement{0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
constexpr std::array<int, 12> branchElement{4, 2, 0, 0, 2, 1, 1, 2, 3, 3, 2, 4};

// The noble branch index by day stem 甲 … 癸: [helpmanType - 1][0 day, 1 night].
constexpr std::array<std::array<std::array<int, 10>, 2>, 2> nobleTable{{
    // 甲戊庚牛羊: day 丑子亥亥丑子丑午巳巳, night 未申酉酉未申未寅卯卯
    {{{1, 0, 11, 11, 1, 0, 1, 6, 5, 5}, {7, 8, 9, 9, 7, 8, 7, 2, 3, 3}}},
    // 甲羊戊庚牛: day 未申酉亥丑子丑午卯巳, night 丑子亥酉未申未寅巳卯
    {{{7, 8, 9, 11, 1, 0, 1, 6, 3, 5}, {1, 0, 11, 9, 7, 8, 7, 2, 5, 3}}},
}};

// Night hours are 酉 戌 亥 子 丑 寅, day hours 卯 … 申.
constexpr bool isNightHour(int hourBranch)
{
    return hourBranch >= 9 || hourBranch <= 2;
}

// Noble branch index, or -1 for a noble table other than 1 or 2.
int nobleBranchOf(const LiuRenPlateOptions& options, int dayStem, int hourBranch)
{
    if (options.helpmanType != 1 && options.helpmanType != 2)
        return -1;
    const bool night = options.helpmanMode == 1   ? false
                       : options.helpmanMode == 2 ? true
                                                  : isNightHour(hourBranch);
    return nobleTable[options.helpmanType - 1][night ? 1 : 0][dayStem];
}

// General index k of each of the twelve positions, laid from `start` (贵 there)
// backward or forward.
std::array<int, 12> layGenerals(int start, bool backward)
{
    std::array<int, 12> at{};
    for (int k = 0; k < 12; ++k)
        at[mod12(backward ? start - k : start + k)] = k;
    return at;
}

std::vector<std::string> blanks(std::size_t count)
{
    return std::vector<std::string>(count);
}

std::string joined(const std::vector<std::string>& cells)
{
    std::string text;
    for (const std::string& c : cells)
        text += c;
    return text;
}

} // namespace

std::array<const std::vector<std::string>*, 14> LiuRenPlate::lists() const
{
    return {&sanChuanLiuQin, &sanChuanTianGan, &sanChuan, &sanChuanTianJiang, &sanChuanKongTag,
            &siKeTianJiang, &siKe, &tianPan, &tianGan, &tianJiang, &diJiang, &timeGanList,
            &baziList, &siKeTianGan};
}

std::string lessonKey(const LiuRenPlate& plate)
{
    if (plate.siKe.size() != 8 || plate.siKe[0].empty())
        return {};
    return plate.siKe[0] + plate.siKe[4] + plate.siKe[1];
}

DayXunInfo dayXunInfo(int dayStem, int dayBranch)
{
    if (pillarIndexOf(dayStem, dayBranch) < 0)
        return {};
    const std::string pillar = std::string(stems[dayStem]) + std::string(branches[dayBranch]);
    // The xun's 甲 sits on (branch − stem); its 丁 three branches on.
    return {calendar::xunOf(pillar), calendar::xunKongOf(pillar), mod12(dayBranch - dayStem + 3)};
}

std::string buildTimeGanList(const std::vector<std::string>& pillars)
{
    const int dayStem = pillars.size() > 4 ? stemIndexOf(pillars[4]) : -1;
    if (dayStem < 0)
        return {};
    // 子 hour stem: 甲己→甲, 乙庚→丙, 丙辛→戊, 丁壬→庚, 戊癸→壬.
    const int first = (dayStem % 5) * 2;
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += stems[(first + i) % 10];
    return text;
}

std::string buildDiJiang(int nobleBranch)
{
    if (nobleBranch < 0 || nobleBranch > 11)
        return {};
    const bool backward = nobleBranch >= 5 && nobleBranch <= 9; // 巳 午 未 申 酉
    const std::array<int, 12> at = layGenerals(nobleBranch, backward);
    std::string text;
    for (int k : at)
        text += generals[k];
    return text;
}

LiuRenPlate computeLiuRenPlate(const LiuRenPlateOptions& options, const std::vector<std::string>& pillars)
{
    LiuRenPlate plate;
    plate.sanChuanLiuQin = blanks(3);
    plate.sanChuanTianGan = blanks(3);
    plate.sanChuan = blanks(3);
    plate.sanChuanTianJiang = blanks(3);
    plate.sanChuanKongTag = blanks(3);
    plate.siKeTianJiang = blanks(4);
    plate.siKe = blanks(8);
    plate.tianPan = blanks(12);
    plate.tianGan = blanks(12);
    plate.tianJiang = blanks(12);
    plate.diJiang = blanks(12);
    plate.timeGanList = blanks(12);
    plate.baziList = pillars;
    plate.siKeTianGan = blanks(4);

    if (pillars.size() < 8)
        return plate;
    const int stem = stemIndexOf(pillars[4]);     // [0, 9]
    const int branch = branchIndexOf(pillars[5]); // [0, 11]
    const int hour = branchIndexOf(pillars[7]);   // [0, 11]
    if (pillarIndexOf(stem, branch) < 0 || hour < 0 || options.monthWillIdx < 0 || options.monthWillIdx > 11)
        return plate;

    // 1. Heaven plate: the month general stands over the hour branch.
    const int turn = mod12(options.monthWillIdx - hour);
    const auto heavenOver = [turn](int earth) { return mod12(earth + turn); };
    const auto earthUnder = [turn](int heaven) { return mod12(heaven - turn); };
    for (int i = 0; i < 12; ++i)
        plate.tianPan[i] = branches[heavenOver(i)];

    // 2.–5. Noble and generals. The heaven-plate generals turn by where the noble
    // stands (backward over 巳 … 戌), the earth-plate ones by the noble branch itself.
    std::array<int, 12> generalAt;
    generalAt.fill(-1);
    const int noble = nobleBranchOf(options, stem, hour);
    if (noble >= 0) {
        const int nobleEarth = earthUnder(noble);
        const bool backward = nobleEarth >= 5 && nobleEarth <= 10;
        generalAt = layGenerals(nobleEarth, backward);
        for (int i = 0; i < 12; ++i)
            plate.tianJiang[i] = generals[generalAt[i]];
        const std::string earthGenerals = buildDiJiang(noble);
        for (int i = 0; i < 12; ++i)
            plate.diJiang[i] = earthGenerals.substr(3 * i, 3);
        debugLog("liuren noble " + std::string(branches[noble]) + (backward ? " backward " : " forward ")
                 + joined(plate.tianJiang));
    }
    const auto generalOn = [&generalAt](int earth) {
        return generalAt[earth] < 0 ? std::string() : std::string(generals[generalAt[earth]]);
    };

    // 6. Hour stems.
    const std::string hourStems = buildTimeGanList(pillars);
    for (int i = 0; i < 12; ++i)
        plate.timeGanList[i] = hourStems.substr(3 * i, 3);

    // 7. Hidden stems: each heaven branch carries the stem it pairs with in the day's
    // xun; the two void branches (head + 10, head + 11) carry none.
    const int head = mod12(branch - stem);
    const int headEarth = earthUnder(head);
    std::array<int, 12> hiddenAt; // stem index, -1 for void
    for (int k = 0; k < 12; ++k)
        hiddenAt[mod12(headEarth + k)] = k < 10 ? k : -1;
    for (int i = 0; i < 12; ++i)
        plate.tianGan[i] = hiddenAt[i] < 0 ? std::string(voidMark) : std::string(stems[hiddenAt[i]]);

    // 9. Four lessons.
    const int upper1 = heavenOver(lodgingBranch[stem]);
    const int upper2 = heavenOver(upper1);
    const int upper3 = heavenOver(branch);
    const int upper4 = heavenOver(upper3);
    plate.siKe = {std::string(stems[stem]), std::string(branches[upper1]),
                  std::string(branches[upper1]), std::string(branches[upper2]),
                  std::string(branches[branch]), std::string(branches[upper3]),
                  std::string(branches[upper3]), std::string(branches[upper4])};
    const std::array<int, 4> uppers{upper1, upper2, upper3, upper4};
    for (std::size_t k = 0; k < uppers.size(); ++k) {
        const int earth = earthUnder(uppers[k]);
        plate.siKeTianJiang[k] = generalOn(earth);
        plate.siKeTianGan[k] = plate.tianGan[earth];
    }

    // 10. Three transmissions.
    const std::string dayPillar = std::string(stems[stem]) + std::string(branches[branch]);
    const std::string_view chuan = lookupSanChuan(dayPillar, upper1, options.shehai);
    if (chuan.size() == 9) {
        // The heaven branches over the two void earth branches sit on void.
        const int sitsOnVoid1 = heavenOver(mod12(head + 10));
        const int sitsOnVoid2 = heavenOver(mod12(head + 11));
        for (int j = 0; j < 3; ++j) {
            const int t = branchIndexOf(chuan.substr(3 * j, 3)); // [0, 11], the table holds branches
            const int earth = earthUnder(t);
            plate.sanChuanLiuQin[j] = relations[(branchElement[t] - stemElement[stem] + 5) % 5];
            plate.sanChuanTianGan[j] = hiddenAt[earth] < 0 ? std::string(blankCell) : std::string(stems[hiddenAt[earth]]);
            plate.sanChuan[j] = branches[t];
            plate.sanChuanTianJiang[j] = generalOn(earth);
            plate.sanChuanKongTag[j] = (t == sitsOnVoid1 || t == sitsOnVoid2) ? sitsOnVoidMark
                                       : hiddenAt[earth] < 0                   ? voidMark
                                                                               : blankCell;
        }
    }
    return plate;
}

} // namespace ovantu::liuren

/*
 * Casts a chart for the page and packs all that the page shows or stores into one result.
 * castQiMenChart reads the pillars, fixes the ju, runs one of three plate builders and annotates
 * the palaces once a chart exists. Failures do not throw here: they leave the chart empty and set
 * a message, while the pillar header, record and 年命 texts are still filled. The options object is
 * changed along the way, before the builders read it.
 */
#include "qimen/QiMenCast.h"

#include "qimen/JuFixing.h"
#include "qimen/PalaceAnnotations.h"
#include "qimen/QiMenPlates.h"

namespace ovantu::qimen {

namespace {

// Slot 0 keeps the 1-based choices aligned with the table, so 1 reads 甲. nianMingTexts never shows
// it, because a 0 counts as not chosen.
constexpr std::array<const char*, 11> kStemTexts{"干", "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::array<const char*, 13> kBranchTexts{"支", "子", "丑", "寅", "卯", "辰", "巳",
                                                   "午", "未", "申", "酉", "戌", "亥"};

bool fullyChosen(const std::vector<int>& guazhu) {
    return guazhu.size() == 3 && guazhu[0] != 0 && guazhu[1] != 0 && guazhu[2] != 0;
}

template <std::size_t N>
std::string textAt(const std::array<const char*, N>& table, int index) {
    return index >= 0 && index < static_cast<int>(N) ? table[static_cast<std::size_t>(index)] : "";
}

std::string pillarHeaderOf(const PillarList& p) {
    if (p.size() < 8)
        return {};
    return p[0] + p[1] + "年 " + p[2] + p[3] + "月 " + p[4] + p[5] + "日 " + p[6] + p[7] + "时";
}

} // namespace

// A list with a 0 in it, or without exactly three values, gives three empty texts, which differs
// from the nullopt of an empty list. {2, 5, 7} gives 女, 戊, 午.
std::optional<std::array<std::string, 3>> nianMingTexts(const std::vector<int>& guazhu) {
    if (guazhu.empty())
        return std::nullopt;
    std::array<std::string, 3> texts{};
    if (fullyChosen(guazhu))
        texts = {guazhu[0] == 1 ? "男" : "女", textAt(kStemTexts, guazhu[1]), textAt(kBranchTexts, guazhu[2])};
    return texts;
}

QiMenCastResult castQiMenChart(const CivilDateTime& moment, QiMenOptions& options, const QiMenPageChoice& page,
                               const QiMenCalendarSource& calendar) {
    QiMenCastResult out;
    out.pillars = calendar.pillarInfoList(moment);

    // dingJu picks the plate while options.juType picks the ju method, so juByJianZong is reached
    // only when both are 4.
    const bool jianZong = page.dingJu == 4;
    if (jianZong || page.isFp) {
        options.isZhongMen = 0;
        options.isStarGateShun = 1;
    }

    // Checked before fixJu, which would also give no ju for such a type and so lead to the
    // out-of-range message.
    if (options.juType < 0 || options.juType > 4) {
        out.message = kMessageBadMethod;
    } else {
        // The plate follows options.dateStr, while out.pillars follows moment. The list is reused
        // only when the two agree to the millisecond.
        const PillarList plate = options.dateStr == moment ? out.pillars : calendar.pillarInfoList(options.dateStr);
        auto ju = fixJu(plate, options, calendar, jianZong);
        if (!ju) {
            out.message = kMessageOutOfRange;
        } else {
            if (!jianZong && options.selectJu != 0)
                ju->juNum = options.selectJu;
            // Runs after the override, so a chosen ju such as 12 is refused here too.
            if (ju->juNum == 0 || ju->juNum < -9 || ju->juNum > 9) {
                out.message = kMessageNoJu;
            } else if (jianZong) {
                out.chart = buildJianZongPlateFrom(plate, ju->juNum, ju->termIndex, options);
            } else if (page.isFp) {
                out.chart = buildFlyingPlateFrom(plate, ju->juNum, ju->termIndex, options);
            } else {
                out.chart = buildRotatingPlateFrom(plate, ju->juNum, ju->termIndex, options);
            }
            if (out.chart.empty() && out.message.empty())
                out.message = kMessageOutOfRange;
        }
    }

    out.pillarHeader = pillarHeaderOf(out.pillars);

    QiMenChartInput& r = out.record;
    r.id = 0;
    r.ext = QiMenChartExt{0, 0};
    r.shi = "";
    // Keeps the seconds and milliseconds that dateStr below drops.
    r.time = moment.epochMilliseconds();
    r.juType = options.juType;
    r.dateStr = formatYmdHm(moment);
    // A partly chosen list is stored as an empty one, since the record's list stands for a
    // complete choice or none.
    r.guazhu1 = fullyChosen(page.guazhu1) ? page.guazhu1 : std::vector<int>{};
    r.guazhu2 = fullyChosen(page.guazhu2) ? page.guazhu2 : std::vector<int>{};
    r.panType = page.isFp ? 2 : 1;
    r.selectJu = options.selectJu;
    r.horseType = 0;
    r.attachType = options.attachType;

    out.nianMing1 = nianMingTexts(page.guazhu1);
    out.nianMing2 = nianMingTexts(page.guazhu2);

    if (!out.chart.empty()) {
        annotatePalaces(out.chart.palaces, out.pillars);
        markStemStrikes(out.chart.palaces);
    }
    return out;
}

} // namespace ovantu::qimen

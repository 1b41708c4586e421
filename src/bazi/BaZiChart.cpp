#include "bazi/BaZiChart.h"

#include "base/DebugLog.h"
#include "bazi/BaZiShenSha.h"
#include "bazi/FlowLists.h"
#include "bazi/PillarText.h"
#include "bazi/SiMing.h"
#include "bazi/TenGods.h"
#include "calendar/LuckCycles.h"
#include "calendar/StemBranchTables.h"

namespace ovantu::bazi {

namespace cal = ovantu::calendar;

namespace {

// Stem and branch of a pillar text ("" and "" for anything else).
std::pair<std::string, std::string> split(std::string_view pillar) {
    const auto chars = cal::utf8Characters(pillar);
    if (chars.size() != 2)
        return {};
    return {std::string(chars[0]), std::string(chars[1])};
}

// Sets "N岁"; the texts of ages 0 to 149 are made once (a chart shows about
// a hundred year rows).
void setAgeText(ShortText& text, int age) {
    static const std::array<ShortText, 150> texts = [] {
        std::array<ShortText, 150> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = std::to_string(i) + "岁";
        return t;
    }();
    if (age >= 0 && age < static_cast<int>(texts.size()))
        text = texts[static_cast<std::size_t>(age)];
    else
        text = std::to_string(age) + "岁";
}

} // namespace

std::string qiYunTextOf(int years, int months, int days, const cal::SolarDate& start) {
    return "起运 出生" + std::to_string(years) + "年" + std::to_string(months) + "个月" + std::to_string(days) +
           "天 时间 " + start.toYmd();
}

void fillColumnRows(BaZiChartResult& chart, int c, std::string_view pillar, std::string_view dayStem) {
    if (c < 0 || c >= columnCount)
        return;
    const auto i = static_cast<std::size_t>(c);
    const auto [stem, branch] = split(pillar);
    chart.baZiInfo[i] = std::string(pillar);
    chart.zhuXing[i] = std::string(cal::tenGodOf(dayStem, stem));
    chart.cangGan[i] = buildCangGanCells(dayStem, branch);
    chart.kongWang[i] = voidPairOf(pillar);
    chart.xingYun[i] = growthStage(dayStem, branch);
    chart.ziZuo[i] = growthStage(stem, branch);
    chart.naYin[i] = std::string(cal::naYinOf(pillar));
}

BaZiChartResult computeBaZiChart(const cal::DateTime& moment, int gender, cal::ZiHourMode mode, int currentYear) {
    // 1. Calendar; every ten god and growth stage is seen from the day stem D.
    // Checked: an impossible date or time throws the calendar's message.
    const cal::SolarDate solar =
        cal::SolarDate::fromYmdHms(moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second);
    const cal::LunarDate lunar = cal::LunarDate::fromSolar(solar);
    const cal::FourPillars pillars(lunar, mode);
    const std::string D = pillars.dayStem();

    BaZiChartResult chart;
    // 2. Attached pillars.
    chart.baZiAttachInfo = {pillars.taiYuan(), pillars.taiXi(), pillars.mingGong(), pillars.shenGong()};

    // 3. Natal columns from the four pillars; columns 4 to 8 start blank.
    const std::string blank(blankColumnText);
    for (auto* texts : {&chart.baZiInfo, &chart.zhuXing, &chart.kongWang, &chart.xingYun, &chart.ziZuo, &chart.naYin})
        texts->fill(blank);
    for (std::size_t c = 4; c < columnCount; ++c)
        chart.cangGan[c] = {TextValueCell::blank()};
    const std::string natal[4] = {pillars.yearGanZhi(), pillars.monthGanZhi(), pillars.dayGanZhi(),
                                  pillars.hourGanZhi()};
    const std::string stems[4] = {pillars.yearStem(), pillars.monthStem(), D, pillars.hourStem()};
    const std::string branches[4] = {pillars.yearBranch(), pillars.monthBranch(), pillars.dayBranch(),
                                     pillars.hourBranch()};
    const std::string voids[4] = {pillars.yearXunKong(), pillars.monthXunKong(), pillars.dayXunKong(),
                                  pillars.hourXunKong()};
    const std::string stages[4] = {pillars.yearGrowthStage(), pillars.monthGrowthStage(), pillars.dayGrowthStage(),
                                   pillars.hourGrowthStage()};
    const std::string naYins[4] = {pillars.yearNaYin(), pillars.monthNaYin(), pillars.dayNaYin(),
                                   pillars.hourNaYin()};
    for (std::size_t c = 0; c < 4; ++c) {
        chart.baZiInfo[c] = natal[c];
        chart.zhuXing[c] = std::string(cal::tenGodOf(D, stems[c]));
        chart.cangGan[c] = buildCangGanCells(D, branches[c]);
        chart.kongWang[c] = voids[c];
        chart.xingYun[c] = stages[c];
        chart.ziZuo[c] = growthStage(stems[c], branches[c]);
        chart.naYin[c] = naYins[c];
    }

    // 4. Luck start; its hours stay out of the text.
    const cal::LuckStart luck = cal::LuckStart::of(pillars, gender);
    chart.qiYunText = qiYunTextOf(luck.startYears(), luck.startMonths(), luck.startDays(), luck.startSolar());
    debugLog(chart.qiYunText);

    // 5. Ruling stem of the birth month.
    chart.siMingText = siMingStem(lunar, pillars.monthBranch(), solar);

    // 6. Ten-year lucks with their year rows. The year and minor lucks of a
    // decade are read straight off it: a chart holds about a hundred of each.
    const std::vector<cal::DecadeLuck> decades = luck.decadeLucks();
    chart.daYunList.reserve(decades.size());
    const auto yearsOf = [](const cal::DecadeLuck& decade) {
        return static_cast<std::size_t>(decade.yearCount());
    };
    const auto annualAt = [](const cal::DecadeLuck& decade, std::size_t j) {
        return decade.annualLuck(static_cast<int>(j));
    };
    const auto minorAt = [](const cal::DecadeLuck& decade, std::size_t j) {
        return decade.minorLuck(static_cast<int>(j));
    };
    const int dayStemIndex = cal::stemIndexOf(D); // [0, 9]
    std::size_t s = 0;
    for (std::size_t i = 0; i < decades.size(); ++i) {
        const cal::DecadeLuck& decade = decades[i];
        const std::size_t years = yearsOf(decade);
        DecadeRow row;
        row.year = decade.startYear;
        setAgeText(row.age, decade.startAge);
        int pillar = decade.jiaZiIndex(); // [0, 59], -1 for decade 0
        if (pillar < 0) {
            // Decade 0 has no pillar of its own: it shows its first minor luck,
            // or, when the lucks start in the birth year, that of decade 1.
            const bool own = years > 0;
            const cal::DecadeLuck* source = own ? &decade : (i + 1 < decades.size() ? &decades[i + 1] : nullptr);
            if (source != nullptr && yearsOf(*source) > 0) {
                pillar = minorAt(*source, 0).jiaZiIndex();
                row.isSlear = !own;
            }
        }
        if (pillar >= 0)
            fillPillarFieldsAt(row, pillar, dayStemIndex);
        chart.daYunList.push_back(std::move(row));

        std::vector<YearRow> rows;
        rows.reserve(std::max<std::size_t>(years, 10));
        for (std::size_t j = 0; j < years; ++j) {
            const cal::AnnualLuck a = annualAt(decade, j);
            YearRow& yearRow = rows.emplace_back();
            yearRow.year = a.year;
            setAgeText(yearRow.age, a.age);
            fillPillarFieldsAt(yearRow, a.jiaZiIndex(), dayStemIndex);
            yearRow.xy = pillarTextAt(minorAt(decade, j).jiaZiIndex());
            yearRow.isShowXy = i == 0;
            if (a.year == currentYear)
                s = i;
        }
        while (rows.size() < 10)
            rows.push_back(YearRow::blankRow());
        // A later decade with the same start year replaces the earlier rows.
        chart.map[decade.startYear] = std::move(rows);
    }
    const bool firstDecadeEmpty = !decades.empty() && yearsOf(decades[0]) == 0;

    // 7. Chosen decade: never 0 when decade 0 has no years.
    if (s == 0 && firstDecadeEmpty)
        s = 1;
    if (s >= chart.daYunList.size())
        s = chart.daYunList.empty() ? 0 : chart.daYunList.size() - 1;
    for (std::size_t i = 0; i < chart.daYunList.size(); ++i)
        chart.daYunList[i].isSelected = i == s;
    if (!decades.empty() && debugLogActive()) {
        std::string text = "---小运1---";
        for (std::size_t j = 0; j < yearsOf(decades[0]); ++j)
            text += " " + minorAt(decades[0], j).ganZhi();
        debugLog(text);
    }

    // 8. Chosen year: the row of the current year, else the decade's first.
    std::size_t r = 0;
    if (!chart.daYunList.empty()) {
        chart.liuNianYear = chart.daYunList[s].year;
        auto& years = chart.liuNianList();
        bool found = false;
        for (std::size_t j = 0; j < years.size(); ++j) {
            years[j].isSelected = !years[j].blank && years[j].year == currentYear;
            if (years[j].isSelected && !found) {
                r = j;
                found = true;
            }
        }
        if (debugLogActive()) {
            std::string text = std::to_string(s) + "--======流年====--";
            for (const auto& y : years)
                text += y.blank ? std::string(" ") + std::string(blankCellText)
                                : " " + std::to_string(y.year) + y.gan + y.zhi;
            debugLog(text);
        }
    }

    // 9. Column 4: the chosen ten-year luck, or before it the first minor luck.
    if (s < decades.size()) {
        std::string pillar;
        std::string xk;
        if (s != 0) {
            pillar = decades[s].ganZhi();
            xk = decades[s].xunKong();
            chart.daYunViewText = "大运";
        } else if (!firstDecadeEmpty) {
            const cal::MinorLuck first = minorAt(decades[0], 0);
            pillar = first.ganZhi();
            xk = first.xunKong();
            chart.daYunViewText = "小运";
        }
        if (!pillar.empty()) {
            fillColumnRows(chart, 4, pillar, D);
            chart.kongWang[4] = xk;
        }
        debugLog("--======xyxyxyxyxy====--" + pillar);
    }

    // 10. Column 5: the chosen flow year.
    int flowYear = solar.year();
    if (s < decades.size() && r < yearsOf(decades[s])) {
        const cal::AnnualLuck a = annualAt(decades[s], r);
        flowYear = a.year;
        fillColumnRows(chart, 5, a.ganZhi(), D);
        chart.kongWang[5] = a.xunKong();
    }

    // 11. Spirit stars of columns 0 to 5, after columns 4 and 5 are set.
    buildColumnsShenSha(chart.baZiInfo, chart.kongWang, chart.naYin, std::span(chart.shenSha).first(6));
    for (std::size_t c = 6; c < columnCount; ++c)
        chart.shenSha[c] = {TextValueCell::blank()};

    // 12. Flow lists: the months of the flow year, the days of its first month
    // and the hours of that month's first day.
    FlowYearLists flow = flowYearLists(flowYear, D);
    chart.liuYueList = std::move(flow.months);
    chart.liuRiList = std::move(flow.days);
    chart.liuShiList = std::move(flow.hours);
    return chart;
}

} // namespace ovantu::bazi

/*
 * Derives the year, month, day and hour pillars of a lunar date, and the values that follow from
 * them, on demand. The object keeps its own copy of the date and a mode; the mode decides only
 * whether the day pillar is the kept or the rolled one. Values built on the day pillar, such as
 * ten gods, growth stages and 胎息, therefore change with the mode, while 命宫, 身宫 and 胎元 use the
 * year, month and hour and do not. Stems are handled as indexes 0 to 9 and branches as 0 to 11,
 * and become text at the end.
 */
#include "calendar/FourPillars.h"

#include "calendar/StemBranchTables.h"

namespace ovantu::calendar {

namespace {

// The % operator keeps the sign of the dividend, so a second reduction is needed: mod(-2, 12) is
// 10, where -2 % 12 alone is -2.
int mod(int a, int n) { return ((a % n) + n) % n; }

// Joins the two names without checking that they form one of the sixty pairs; callers bring in
// indexes that are already reduced.
std::string pillarText(int stem, int branch) { return std::string(stemAt(stem)) + std::string(branchAt(branch)); }

std::vector<std::string> tenGodsOf(std::string_view dayStem, std::string_view branch) {
    std::vector<std::string> gods;
    for (const auto& hidden : cangGanOf(branch))
        gods.emplace_back(tenGodOf(dayStem, hidden));
    return gods;
}

// Month and hour branches counted 寅 = 1 ... 子 = 11, 丑 = 12.
int countedFromYin(int branch) { return mod(branch - 2, 12) + 1; }

// The stem of a palace on the a-th branch from 寅 (a in [1, 12]) by the
// month-stem rule of the year stem: 寅 of a 甲 year is 丙.
int palaceStem(int yearStem, int a) {
    // For a 甲 year (0) and 寅 (1) this is 2 + 1 = 3, which returns index 2, 丙.
    int t = (yearStem + 1) * 2 + a; // [3, 32]
    // Reduces to 1 to 10 rather than 0 to 9, because the result is lowered by one afterwards: 32
    // becomes 2 and returns 1.
    while (t > 10)
        t -= 10;
    return t - 1;
}

} // namespace

// Any number other than 1 falls back to the calendar-date mode.
ZiHourMode ziHourModeOf(int mode) { return mode == 1 ? ZiHourMode::NextDayAt23 : ZiHourMode::CalendarDate; }

ZiHourMode ziHourModeForSetting(bool isZiShi) {
    // The flag runs the other way from the number above: true keeps the calendar-date day pillar,
    // false selects the one that moves on at 23:00.
    return isZiShi ? ZiHourMode::CalendarDate : ZiHourMode::NextDayAt23;
}

// These free functions read the date directly and take no mode, so the day comes in a rolled and a
// kept form.
std::string hourXun(const LunarDate& date) { return xunOf(date.hourGanZhi()); }
std::string dayXunRolled(const LunarDate& date) { return xunOf(date.dayGanZhiRolled()); }
std::string dayXunKept(const LunarDate& date) { return xunOf(date.dayGanZhi()); }
std::string monthXunExact(const LunarDate& date) { return xunOf(date.monthGanZhiExact()); }
std::string yearXunExact(const LunarDate& date) { return xunOf(date.yearGanZhiExact()); }
std::string dayXunKongRolled(const LunarDate& date) { return xunKongOf(date.dayGanZhiRolled()); }
std::string dayXunKongKept(const LunarDate& date) { return xunKongOf(date.dayGanZhi()); }
std::string monthXunKongExact(const LunarDate& date) { return xunKongOf(date.monthGanZhiExact()); }
std::string yearXunKongExact(const LunarDate& date) { return xunKongOf(date.yearGanZhiExact()); }

FourPillars::FourPillars(const LunarDate& lunar, ZiHourMode mode) : lunar_(lunar), mode_(mode) {
    // The copy needs no four pillars of its own; dropping the slot keeps a
    // date's cached pillars from holding further copies.
    lunar_.fourPillarsCache_.reset();
}

// Changing the mode of the copy is enough, since no pillar is stored in the object and each is
// worked out when asked for.
FourPillars FourPillars::withZiHourMode(ZiHourMode mode) const {
    FourPillars copy = *this;
    copy.mode_ = mode;
    return copy;
}

int FourPillars::dayStemIndex() const {
    // Must choose by the same test as dayBranchIndex; otherwise the stem and branch would come
    // from two different days after 23:00.
    return mode_ == ZiHourMode::CalendarDate ? lunar_.dayStemKept() : lunar_.dayStemRolled();
}

int FourPillars::dayBranchIndex() const {
    return mode_ == ZiHourMode::CalendarDate ? lunar_.dayBranchKept() : lunar_.dayBranchRolled();
}

std::string FourPillars::yearStem() const { return std::string(stemAt(lunar_.yearStemExact())); }
std::string FourPillars::yearBranch() const { return std::string(branchAt(lunar_.yearBranchExact())); }
std::string FourPillars::monthStem() const { return std::string(stemAt(lunar_.monthStemExact())); }
std::string FourPillars::monthBranch() const { return std::string(branchAt(lunar_.monthBranchExact())); }
std::string FourPillars::dayStem() const { return std::string(stemAt(dayStemIndex())); }
std::string FourPillars::dayBranch() const { return std::string(branchAt(dayBranchIndex())); }
std::string FourPillars::hourStem() const { return std::string(stemAt(lunar_.hourStem())); }
std::string FourPillars::hourBranch() const { return std::string(branchAt(lunar_.hourBranch())); }

std::string FourPillars::yearGanZhi() const { return pillarText(lunar_.yearStemExact(), lunar_.yearBranchExact()); }
std::string FourPillars::monthGanZhi() const {
    return pillarText(lunar_.monthStemExact(), lunar_.monthBranchExact());
}
std::string FourPillars::dayGanZhi() const { return pillarText(dayStemIndex(), dayBranchIndex()); }
std::string FourPillars::hourGanZhi() const { return pillarText(lunar_.hourStem(), lunar_.hourBranch()); }

std::string FourPillars::yearNaYin() const { return std::string(naYinOf(yearGanZhi())); }
std::string FourPillars::monthNaYin() const { return std::string(naYinOf(monthGanZhi())); }
std::string FourPillars::dayNaYin() const { return std::string(naYinOf(dayGanZhi())); }
std::string FourPillars::hourNaYin() const { return std::string(naYinOf(hourGanZhi())); }

std::string FourPillars::yearXunKong() const { return xunKongOf(yearGanZhi()); }
std::string FourPillars::monthXunKong() const { return xunKongOf(monthGanZhi()); }
std::string FourPillars::dayXunKong() const { return xunKongOf(dayGanZhi()); }
std::string FourPillars::hourXunKong() const { return xunKongOf(hourGanZhi()); }
std::string FourPillars::yearXun() const { return xunOf(yearGanZhi()); }
std::string FourPillars::monthXun() const { return xunOf(monthGanZhi()); }
std::string FourPillars::dayXun() const { return xunOf(dayGanZhi()); }
std::string FourPillars::hourXun() const { return xunOf(hourGanZhi()); }

std::vector<std::string> FourPillars::yearHiddenStems() const { return cangGanOf(yearBranch()); }
std::vector<std::string> FourPillars::monthHiddenStems() const { return cangGanOf(monthBranch()); }
std::vector<std::string> FourPillars::dayHiddenStems() const { return cangGanOf(dayBranch()); }
std::vector<std::string> FourPillars::hourHiddenStems() const { return cangGanOf(hourBranch()); }

// Every pillar's hidden stems are measured against the day stem, so the mode can change the ten
// gods of all four pillars.
std::vector<std::string> FourPillars::hiddenStemTenGods(std::string_view branch) const {
    return tenGodsOf(dayStem(), branch);
}
std::vector<std::string> FourPillars::yearHiddenStemTenGods() const { return hiddenStemTenGods(yearBranch()); }
std::vector<std::string> FourPillars::monthHiddenStemTenGods() const { return hiddenStemTenGods(monthBranch()); }
std::vector<std::string> FourPillars::dayHiddenStemTenGods() const { return hiddenStemTenGods(dayBranch()); }
std::vector<std::string> FourPillars::hourHiddenStemTenGods() const { return hiddenStemTenGods(hourBranch()); }

// Pairs the day stem with the branch of whichever pillar is asked for, not with that pillar's own
// stem.
std::string FourPillars::growthStageOfDayStem(int branchIndex) const {
    return std::string(growthStageOf(dayStemIndex(), branchIndex));
}
std::string FourPillars::yearGrowthStage() const { return growthStageOfDayStem(lunar_.yearBranchExact()); }
std::string FourPillars::monthGrowthStage() const { return growthStageOfDayStem(lunar_.monthBranchExact()); }
std::string FourPillars::dayGrowthStage() const { return growthStageOfDayStem(dayBranchIndex()); }
std::string FourPillars::hourGrowthStage() const { return growthStageOfDayStem(lunar_.hourBranch()); }

std::string FourPillars::mingGong() const {
    const int s = countedFromYin(lunar_.monthBranchExact()) + countedFromYin(lunar_.hourBranch()); // [2, 24]
    // The two counts and n add up to 14, or to 26 once 14 - s would drop below 1. Month 寅 (1) and
    // hour 子 (11) give s = 12 and n = 2.
    const int n = s >= 14 ? 26 - s : 14 - s;                                                       // [1, 12]
    // Count 1 is 寅, index 2, hence n + 1. With n = 2 in a 甲 year the branch is 3 and the stem 3,
    // giving 丁卯.
    return pillarText(palaceStem(lunar_.yearStemExact(), n), mod(n + 1, 12));
}

std::string FourPillars::shenGong() const {
    // The month is counted from 寅 but the hour from 子 = 1, unlike in mingGong. Month 亥 (10) and
    // hour 酉 (index 9) give 20, reduced to 8, which is branch 9, 酉.
    int a = countedFromYin(lunar_.monthBranchExact()) + lunar_.hourBranch() + 1; // [2, 24]
    while (a > 12)
        a -= 12;
    // The stem follows the same month-stem rule as 命宫 on the a-th branch, so
    // 身宫 at 丑 in a 甲 year is 丁丑, like 命宫 there.
    return pillarText(palaceStem(lunar_.yearStemExact(), a), mod(a + 1, 12));
}

std::string FourPillars::taiYuan() const {
    // One stem and three branches on from the month: 癸亥 (9, 11) wraps to 甲寅 (0, 2). Both steps are
    // odd, so a valid pair stays valid.
    return pillarText(mod(lunar_.monthStemExact() + 1, 10), mod(lunar_.monthBranchExact() + 3, 12));
}

std::string FourPillars::taiXi() const {
    // Stem partners combine five apart (甲己, 乙庚 ...), branch partners are the
    // six harmonies (子丑, 寅亥 ...).
    return pillarText(mod(dayStemIndex() + 5, 10), mod(13 - dayBranchIndex(), 12));
}

std::string FourPillars::toString() const {
    // The day part follows the mode, so the same date can give two different texts.
    return yearGanZhi() + " " + monthGanZhi() + " " + dayGanZhi() + " " + hourGanZhi();
}

const FourPillars& LunarDate::fourPillars() const {
    // Built on the first call and kept in the date, in calendar-date mode; use withZiHourMode on
    // the result for the other mode. The returned reference points to the object held by this slot
    // and must not outlive it.
    if (!fourPillarsCache_)
        fourPillarsCache_ = std::make_shared<const FourPillars>(*this, ZiHourMode::CalendarDate);
    return *fourPillarsCache_;
}

} // namespace ovantu::calendar

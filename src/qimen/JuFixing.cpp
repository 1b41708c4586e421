#include "qimen/JuFixing.h"

#include <charconv>
#include <string>

#include "base/DebugLog.h"
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

namespace {

std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

std::string dayPillarOf(const PillarList& p) { return p[4] + p[5]; }

JuResult withDayYuan(const PillarList& p, int juNum, int termIndex) {
    const YuanDay y = dayYuan(dayPillarOf(p));
    return JuResult{juNum, termIndex, y.yuan, y.yuanDay, std::nullopt};
}

constexpr std::int64_t kDay = 86400;

} // namespace

YuanDay dayYuan(std::string_view dayPillar) {
    const int s = stemIndex(pillarStem(dayPillar));
    const int r = branchIndex(pillarBranch(dayPillar));
    if (s < 0 || r < 0)
        return {};
    const int f = floorMod(r - s % 5, 12);  // branch of the 符头 day, s mod 5 days back
    static constexpr int kYuanByBranchMod3[3] = {0, 2, 1};
    return {kYuanByBranchMod3[f % 3], floorMod(r - f, 12) + 1};
}

int juDigit(int yuan, int termIndex) {
    if (yuan < 0 || yuan > 2 || termIndex < 0 || termIndex > 23)
        return 0;
    const int n = juDigitTable[static_cast<std::size_t>(yuan)][static_cast<std::size_t>(termIndex)] - '0';
    return termIndex < 12 ? n : -n;
}

bool isUsablePillarList(const PillarList& p) {
    if (p.size() < 26)
        return false;
    for (int i : {0, 2, 4, 6})
        if (stemIndex(p[static_cast<std::size_t>(i)]) < 0)
            return false;
    for (int i : {1, 3, 5, 7})
        if (branchIndex(p[static_cast<std::size_t>(i)]) < 0)
            return false;
    return xunIndexOf(p[6] + p[7]) >= 0 && xunIndexOf(p[4] + p[5]) >= 0 && termIndexOf(p[20]) >= 0 &&
           termIndexOf(p[22]) >= 0 && parseYmdHms(p[21]).has_value() && parseInt(p[24]).has_value() &&
           parseInt(p[25]).has_value();
}

std::optional<JuResult> juByMaoShan(const PillarList& p, const CivilDateTime& moment) {
    if (!isUsablePillarList(p))
        return std::nullopt;
    const int a = termIndexOf(p[20]);
    const CivilDateTime term = *parseYmdHms(p[21]);
    // Strict comparisons on the full time: T + 5 days exactly is already 中元.
    int yuan = 2;
    if (isBefore(moment, term.plusDays(5)))
        yuan = 0;
    else if (isBefore(moment, term.plusDays(10)))
        yuan = 1;
    else if (!isBefore(moment, term.plusDays(15)))
        debugLog("大于下元，继续用下元");
    return JuResult{juDigit(yuan, a), a, yuan, 0, std::nullopt};
}

std::optional<JuResult> juByChaiBu(const PillarList& p) {
    if (!isUsablePillarList(p))
        return std::nullopt;
    const int a = termIndexOf(p[20]);
    const YuanDay y = dayYuan(dayPillarOf(p));
    return JuResult{juDigit(y.yuan, a), a, y.yuan, y.yuanDay, std::nullopt};
}

std::optional<JuResult> juBySelection(const PillarList& p, int ju) {
    if (!isUsablePillarList(p))
        return std::nullopt;
    return withDayYuan(p, ju, termIndexOf(p[20]));
}

std::optional<JuResult> juByYinPan(const PillarList& p) {
    if (!isUsablePillarList(p))
        return std::nullopt;
    const int a = termIndexOf(p[20]);
    const int month = *parseInt(p[24]);
    const int day = *parseInt(p[25]);
    // A leap month counts with its absolute value.
    const int sum = branchIndex(p[1]) + (month < 0 ? -month : month) + day + branchIndex(p[7]) + 2;
    const int n = floorMod(sum, 9) == 0 ? 9 : floorMod(sum, 9);
    return withDayYuan(p, a < 12 ? n : -n, a);
}

std::optional<SolsticeHead> solsticeHead(const QiMenCalendarSource& calendar, int year, int half) {
    const int kind = half == 0 ? 23 : half - 1;
    const auto solstice = calendar.solsticeDayPillar(year, kind);
    if (!solstice)
        return std::nullopt;
    const YuanDay y = dayYuan(solstice->dayGz);
    if (y.yuanDay == 0)
        return std::nullopt;
    return SolsticeHead{solstice->dayTime, 5 * y.yuan + y.yuanDay};
}

std::optional<JuResult> juByZhiRun(const PillarList& p, const CivilDateTime& m,
                                   const QiMenCalendarSource& calendar) {
    if (!isUsablePillarList(p))
        return std::nullopt;
    const int a = termIndexOf(p[20]);
    const int b = termIndexOf(p[22]);
    const bool yang = a < 12;
    // Y: the year of the solstice that opened the current half.
    const int y = yang && m.month != 12 ? m.year - 1 : m.year;

    const auto s = solsticeHead(calendar, y, yang ? 0 : 12);
    if (!s)
        return std::nullopt;
    const int w = s->diffDay;
    // One threshold decides the whole chain: a solstice more than 9 days after
    // its last 上元 符头 opens its half on the next 符头 (接气) and makes the half
    // before it repeat its last term (置闰); on day 1 to 9 the half opens on the
    // 符头 on or before it (超神). Heads and leap tests that disagreed about day 9
    // made the terms run backwards.
    const auto opensLate = [](int diffDay) { return diffDay > 9; };
    // Each term of the half starts 15 days after the one before.
    const int shift = (opensLate(w) ? 15 - w : -w) + 15 * (a % 12);
    const CivilDateTime shifted = s->termDate.plusDays(shift);
    // A term starts at 23:00 on the eve of its 符头 day. A solstice after 23:00
    // already has the next day's pillar, so its eve is a day later; the head
    // of the next term moves with it, keeping every block fifteen days.
    CivilDateTime pHead = shifted.atHour(23);
    if (shifted.hour == 23)
        pHead = pHead.plusDays(1);
    const CivilDateTime aHead = pHead.plusDays(15);
    if (debugLogActive())
        debugLog("符头：" + formatYmdHms(pHead) + " 下一符头：" + formatYmdHms(aHead));

    int index = a;
    bool leap = false;
    if (isBefore(m, pHead)) {
        index = floorMod(a - 1, 24);
    } else if (isBefore(pHead, m) && isBefore(m, aHead)) {
        index = a;
    } else if (isBefore(aHead, m)) {
        index = b;
    }  // a moment exactly on a head keeps the term in force

    if (b % 12 == 0 && isBefore(aHead, m)) {
        const auto next = b == 0 ? solsticeHead(calendar, y, 0) : solsticeHead(calendar, y + 1, 12);
        if (!next)
            return std::nullopt;
        if (opensLate(next->diffDay) && !opensLate(w)) {
            index = floorMod(index - 1, 24);
            leap = true;
        }
    }
    if (a % 12 == 0 && isBefore(m, pHead)) {
        const auto before = a == 0 ? solsticeHead(calendar, y, 12) : solsticeHead(calendar, y - 1, 0);
        if (!before)
            return std::nullopt;
        if (opensLate(w) && !opensLate(before->diffDay))
            leap = true;
    }

    const YuanDay yd = dayYuan(dayPillarOf(p));
    JuResult result{juDigit(yd.yuan, index), index, yd.yuan, yd.yuanDay, std::nullopt};
    std::string desc(termNameAt(index));
    if (leap)
        desc += "（润）";
    desc += yuanNames[static_cast<std::size_t>(yd.yuan)];
    desc += "，第" + std::to_string(yd.yuanDay) + "天,节,isLeepTerm:" + (leap ? "true" : "false");
    result.desc = std::move(desc);
    if (debugLogActive())
        debugLog("局数：" + std::to_string(result.juNum));
    return result;
}

} // namespace ovantu::qimen

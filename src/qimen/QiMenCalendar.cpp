#include "qimen/QiMenCalendar.h"

#include <exception>
#include <tuple>

#include "base/BoundedCache.h"
#include "calendar/CalendarError.h"
#include "calendar/FourPillars.h"
#include "calendar/LunarDate.h"
#include "calendar/LunarYearTable.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"

namespace ovantu::qimen {

PillarList CoreCalendarSource::pillarInfoList(const CivilDateTime& m) const {
    try {
        const auto solar = calendar::SolarDate::fromYmdHms(m.year, m.month, m.day, m.hour, m.minute, m.second);
        return calendar::buildPillarInfoList(solar, calendar::ziHourModeForSetting(isZiShi_));
    } catch (const std::exception&) {  // CalendarError and any other refusal of the core
        return {};
    }
}

namespace {

std::optional<SolsticeMoment> findSolstice(int year, int kind, bool isZiShi) {
    const char* wanted = kind == 11 ? "夏至" : "冬至";
    const int month = kind == 11 ? 6 : 12;
    try {
        std::optional<SolsticeMoment> found;
        for (const auto& moment : calendar::LunarYearTable::of(year)->termMoments()) {
            // Only a June or December moment of the year can be the wanted solstice.
            if (moment.year() != year || moment.month() != month)
                continue;
            const auto lunar = calendar::LunarDate::fromSolar(moment);
            if (lunar.termNameOfDay() != wanted)
                continue;
            const auto dayTime = parseYmdHms(moment.toYmdHms());
            if (!dayTime)
                continue;
            found = SolsticeMoment{isZiShi ? lunar.dayGanZhi() : lunar.dayGanZhiRolled(), *dayTime};
        }
        return found;
    } catch (const std::exception&) {  // CalendarError and any other refusal of the core
        return std::nullopt;
    }
}

} // namespace

std::optional<SolsticeMoment> CoreCalendarSource::solsticeDayPillar(int year, int kind) const {
    if (kind != 11 && kind != 23)
        return std::nullopt;
    // A 置闰 cast reads one to three solstices; they are found once per year,
    // kind and zi-hour setting and kept.
    static BoundedCache<std::tuple<int, int, bool>, std::optional<SolsticeMoment>> kept(1024);
    return *kept.get({year, kind, isZiShi_}, [&] { return findSolstice(year, kind, isZiShi_); });
}

} // namespace ovantu::qimen

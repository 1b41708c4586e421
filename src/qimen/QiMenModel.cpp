#include "qimen/QiMenModel.h"

#include "calendar/DateTime.h"

#include <cstdio>

namespace ovantu::qimen {

namespace {

int daysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

} // namespace

// China Standard Time seconds since 1970-01-01 00:00 of that zone; the
// calendar core holds the civil-day arithmetic.
std::int64_t CivilDateTime::localSeconds() const {
    const calendar::DateTime t{year, month, day, hour, minute, second, 0};
    return calendar::epochMillisecondsOfChinaDateTime(t) / 1000 + 8 * 3600;
}

std::int64_t CivilDateTime::epochMilliseconds() const {
    return (localSeconds() - 8 * 3600) * 1000 + millisecond;
}

CivilDateTime CivilDateTime::fromLocalSeconds(std::int64_t seconds) {
    const calendar::DateTime d = calendar::chinaDateTimeFromEpochMilliseconds((seconds - 8 * 3600) * 1000);
    CivilDateTime t;
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.hour = d.hour;
    t.minute = d.minute;
    t.second = d.second;
    return t;
}

CivilDateTime CivilDateTime::plusDays(int days) const {
    CivilDateTime t = fromLocalSeconds(localSeconds() + static_cast<std::int64_t>(days) * 86400);
    t.millisecond = millisecond;
    return t;
}

CivilDateTime CivilDateTime::atHour(int hh) const {
    CivilDateTime t = *this;
    t.hour = hh;
    t.minute = t.second = t.millisecond = 0;
    return t;
}

bool isBefore(const CivilDateTime& a, const CivilDateTime& b) {
    const auto sa = a.localSeconds();
    const auto sb = b.localSeconds();
    return sa != sb ? sa < sb : a.millisecond < b.millisecond;
}

std::optional<CivilDateTime> parseYmdHms(const std::string& text) {
    CivilDateTime t;
    char tail = 0;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &tail) != 6)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

std::string formatYmdHm(const CivilDateTime& m) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", m.year, m.month, m.day, m.hour, m.minute);
    return buf;
}

std::string formatYmdHms(const CivilDateTime& m) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour,
                  m.minute, m.second);
    return buf;
}

const nlohmann::ordered_json* QiMenChart::palace(int number) const {
    for (const auto& p : palaces)
        if (p.value("luoshu", 0) == number)
            return &p;
    return nullptr;
}

} // namespace ovantu::qimen

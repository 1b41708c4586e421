/*
 * Implements the civil date-time arithmetic, its text forms and the JSON view of a chart.
 * Arithmetic goes through a count of whole seconds on the China clock, so localSeconds and
 * fromLocalSeconds must shift by the same eight hours in opposite directions. Milliseconds stay
 * outside that count and are added or restored separately. Parsing and formatting each try a
 * direct digit path first and leave unusual input to the C library functions.
 */
#include "qimen/QiMenModel.h"

#include "calendar/DateTime.h"

#include <cstdio>

namespace ovantu::qimen {

namespace {

// The month is used as an index and must be 1 to 12. Century years are leap years only when
// divisible by 400: 2000 has 29 days in February, 1900 has 28.
int daysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Does not check the characters, so the caller must know that the range lies in the text and holds
// digits only.
int digits(const std::string& text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// "dddd-dd-dd dd:dd:dd" exactly (19 characters); false for anything else.
bool readPlainYmdHms(const std::string& text, CivilDateTime& t) {
    static constexpr char kLayout[] = "dddd-dd-dd dd:dd:dd";
    // Reads 19 characters without a length test; parseYmdHms checks the size first. The fields are
    // set only after the whole layout matches, so a failed try leaves t as it was.
    for (std::size_t i = 0; i < 19; ++i) {
        if (kLayout[i] == 'd' ? !isDigit(text[i]) : text[i] != kLayout[i])
            return false;
    }
    t.year = digits(text, 0, 4);
    t.month = digits(text, 5, 2);
    t.day = digits(text, 8, 2);
    t.hour = digits(text, 11, 2);
    t.minute = digits(text, 14, 2);
    t.second = digits(text, 17, 2);
    return true;
}

// Appends `value` in `width` digits with leading zeros; `value` in [0, 10^width).
void appendDigits(std::string& out, int value, int width) {
    // Four characters are the widest field, the year. Digits are filled from the right, so 7 in
    // width 2 becomes "07".
    char buf[4];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<std::size_t>(width));
}

// The moment as "yyyy-MM-dd HH:mm" (and ":ss"), or false when a field is
// outside what four and two plain digits hold (printf formats those).
bool formatPlain(const CivilDateTime& m, bool seconds, std::string& out) {
    const auto twoDigits = [](int v) { return v >= 0 && v <= 99; };
    // Tests only the width of the fields, not whether the date exists, and does so before anything
    // is written, so out is still untouched on failure.
    if (m.year < 0 || m.year > 9999 || !twoDigits(m.month) || !twoDigits(m.day) || !twoDigits(m.hour) ||
        !twoDigits(m.minute) || !twoDigits(m.second))
        return false;
    out.reserve(19);
    appendDigits(out, m.year, 4);
    out += '-';
    appendDigits(out, m.month, 2);
    out += '-';
    appendDigits(out, m.day, 2);
    out += ' ';
    appendDigits(out, m.hour, 2);
    out += ':';
    appendDigits(out, m.minute, 2);
    if (seconds) {
        out += ':';
        appendDigits(out, m.second, 2);
    }
    return true;
}

} // namespace

// China Standard Time seconds since 1970-01-01 00:00 of that zone; the
// calendar core holds the civil-day arithmetic.
std::int64_t CivilDateTime::localSeconds() const {
    const calendar::DateTime t{year, month, day, hour, minute, second, 0};
    // The calendar call counts from the UTC epoch, so eight hours are added to get the local
    // clock: 1970-01-01 08:00 in China is epoch 0 and gives 28800 here.
    return calendar::epochMillisecondsOfChinaDateTime(t) / 1000 + 8 * 3600;
}

std::int64_t CivilDateTime::epochMilliseconds() const {
    // Takes the eight hours off again and adds the milliseconds, which localSeconds leaves out.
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
    // Going through seconds carries over month and year ends: 2024-02-28 plus 2 days is
    // 2024-03-01. The product is widened first because 24856 days already exceed a 32-bit count of
    // seconds.
    CivilDateTime t = fromLocalSeconds(localSeconds() + static_cast<std::int64_t>(days) * 86400);
    // The count of seconds has lost the milliseconds, so they are copied back.
    t.millisecond = millisecond;
    return t;
}

CivilDateTime CivilDateTime::atHour(int hh) const {
    CivilDateTime t = *this;
    // Stored as given, with no carry into the date, so an hour of 24 would not become the next
    // day.
    t.hour = hh;
    t.minute = t.second = t.millisecond = 0;
    return t;
}

bool isBefore(const CivilDateTime& a, const CivilDateTime& b) {
    const auto sa = a.localSeconds();
    const auto sb = b.localSeconds();
    // Milliseconds decide only between moments in the same second.
    return sa != sb ? sa < sb : a.millisecond < b.millisecond;
}

std::optional<CivilDateTime> parseYmdHms(const std::string& text) {
    CivilDateTime t;
    // Catches a character left over after the seconds: sscanf then reports seven items instead of
    // six, and the text is refused.
    char tail = 0;
    if (text.size() != 19)
        return std::nullopt;
    // The calendar's own texts are all digits in place: read them directly;
    // anything else goes the scanf way, which also takes signs and blanks.
    if (!readPlainYmdHms(text, t) &&
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &tail) != 6)
        return std::nullopt;
    // The month is tested before daysInMonth is called, because that function indexes its table
    // with it.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

std::string formatYmdHm(const CivilDateTime& m) {
    // The direct path fails for a negative field, a year above 9999 or another field above 99;
    // printf then writes such values in more characters.
    if (std::string out; formatPlain(m, false, out))
        return out;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", m.year, m.month, m.day, m.hour, m.minute);
    return buf;
}

std::string formatYmdHms(const CivilDateTime& m) {
    if (std::string out; formatPlain(m, true, out))
        return out;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour,
                  m.minute, m.second);
    return buf;
}

nlohmann::ordered_json QiMenHeader::toJson() const {
    nlohmann::ordered_json h = nlohmann::ordered_json::object();
    h["dayGan"] = dayGan;
    h["hourGan"] = hourGan;
    h["baziList"] = baziList;
    h["juText"] = juText;
    h["xunText"] = xunText;
    h["zhiFuText"] = zhiFuText;
    h["zhiShiText"] = zhiShiText;
    return h;
}

// Searches by number because the vector is in grid order, where the position does not equal the
// palace number. The pointer refers into this chart and ends with its vector.
const QiMenPalace* QiMenChart::palace(int number) const {
    for (const auto& p : palaces)
        if (p.luoshu() == number)
            return &p;
    return nullptr;
}

nlohmann::ordered_json QiMenChart::headerJson() const {
    return empty() ? nlohmann::ordered_json::object() : header.toJson();
}

std::vector<nlohmann::ordered_json> QiMenChart::palacesJson() const {
    std::vector<nlohmann::ordered_json> out;
    out.reserve(palaces.size());
    // Keeps the grid order, so a reader can place the entries by position.
    for (const auto& p : palaces)
        out.push_back(p.toJson());
    return out;
}

} // namespace ovantu::qimen

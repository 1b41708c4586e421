#pragma once

// Public holidays and their make-up working days, looked up by date in one
// built-in text of 18-digit records (2002 to 2026).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::calendar {

struct HolidayEntry {
    std::string day;     // "yyyy-MM-dd"
    std::string name;    // one of HolidayTable::names
    bool workDay = false; // true for a make-up working day (调休)
    std::string target;  // "yyyy-MM-dd", the holiday this day belongs to

    // A record: day yyyyMMdd, name digit, "0" working day / "1" day off,
    // target yyyyMMdd. Nothing when the text is not such a record.
    static std::optional<HolidayEntry> fromRecord(std::string_view record);
    // Day, a blank, name, "调休" for a working day, a blank, target
    // ("2001-12-29 元旦节调休 2002-01-01").
    std::string toString() const;

    friend bool operator==(const HolidayEntry&, const HolidayEntry&) = default;
};

class HolidayTable {
public:
    // By name digit 0 ... 8.
    static constexpr std::array<std::string_view, 9> names{
        "元旦节", "春节", "清明节", "劳动节", "端午节", "中秋节", "国庆节", "国庆中秋", "抗战胜利日"};

    // The whole record text, records sorted by day.
    static std::string_view records();
    // The first entry of a day "yyyy-MM-dd" (every "-" is removed first);
    // nothing when the day is not in the table or the text is not a date.
    static std::optional<HolidayEntry> holidayOf(std::string_view day);
    // Every entry of a day given as eight digits yyyyMMdd; empty when none.
    static std::vector<HolidayEntry> holidaysOf(std::string_view key);
    // The record text from the first record of the day on; nothing when the
    // key does not occur, "" when it occurs only inside other records. A key
    // that is not eight digits gives nothing.
    static std::optional<std::string_view> findRecords(std::string_view key);
};

} // namespace ovantu::calendar

#include "calendar/Holidays.h"

#include "calendar/AlmanacData.h"

#include <algorithm>

namespace ovantu::calendar {

namespace {

constexpr std::size_t recordLength = 18;

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "yyyyMMdd" -> "yyyy-MM-dd"; a date that already holds "-" stays as it is.
std::string withDashes(std::string_view date) {
    if (date.find('-') != std::string_view::npos || date.size() < 6)
        return std::string(date);
    return std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" + std::string(date.substr(6));
}

} // namespace

std::optional<HolidayEntry> HolidayEntry::fromRecord(std::string_view record) {
    if (record.size() != recordLength || !allDigits(record))
        return std::nullopt;
    const int nameDigit = record[8] - '0';
    if (nameDigit >= static_cast<int>(HolidayTable::names.size()))
        return std::nullopt;
    return HolidayEntry{withDashes(record.substr(0, 8)), std::string(HolidayTable::names[nameDigit]),
                        record[9] == '0', withDashes(record.substr(10, 8))};
}

std::string HolidayEntry::toString() const {
    return day + " " + name + (workDay ? "调休" : "") + " " + target;
}

std::string_view HolidayTable::records() { return data::holidayRecords; }

std::optional<std::string_view> HolidayTable::findRecords(std::string_view key) {
    // An empty or partial key would match everywhere; only whole days are keys.
    if (key.size() != 8 || !allDigits(key))
        return std::nullopt;
    const std::string_view text = records();
    const auto p = text.find(key);
    if (p == std::string_view::npos)
        return std::nullopt;
    std::string_view r = text.substr(p);
    // p fell inside a record: move on to the next record boundary.
    r.remove_prefix(r.size() % recordLength);
    while (!r.starts_with(key) && r.size() >= recordLength)
        r.remove_prefix(recordLength);
    return r;
}

std::vector<HolidayEntry> HolidayTable::holidaysOf(std::string_view key) {
    std::vector<HolidayEntry> entries;
    if (key.size() != 8 || !allDigits(key))
        return entries;
    // The records are sorted by day: the day's first record is the first one
    // not before it (the calendar page asks for every day of a month, and a
    // search through the whole text for each was most of its cost).
    const std::string_view text = records();
    std::size_t low = 0;
    std::size_t high = text.size() / recordLength;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (text.substr(middle * recordLength, 8) < key)
            low = middle + 1;
        else
            high = middle;
    }
    std::optional<std::string_view> r = text.substr(low * recordLength);
    while (r->starts_with(key) && r->size() >= recordLength) {
        if (auto entry = HolidayEntry::fromRecord(r->substr(0, recordLength)))
            entries.push_back(std::move(*entry));
        r->remove_prefix(recordLength);
    }
    return entries;
}

std::optional<HolidayEntry> HolidayTable::holidayOf(std::string_view day) {
    std::string key;
    for (char c : day) {
        if (c != '-')
            key.push_back(c);
    }
    auto entries = holidaysOf(key);
    if (entries.empty())
        return std::nullopt;
    return std::move(entries.front());
}

} // namespace ovantu::calendar

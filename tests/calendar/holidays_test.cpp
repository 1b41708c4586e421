/*
 * Checks the public holiday table, one long text of 18-character records, and the lookups that
 * search it. A record holds the day (8 digits), a name code, a flag for work or rest, and the date
 * of the holiday it belongs to (8 digits). Because the records have no separators, a key can also
 * turn up inside one, and several tests cover such hits.
 */
#include "calendar/Holidays.h"

#include <gtest/gtest.h>

using namespace ovantu::calendar;

TEST(Holidays, TableCountsThrough2025) {
    const auto text = HolidayTable::records();
    ASSERT_EQ(text.size() % 18, 0u);
    int through2025 = 0, daysOff = 0, total = 0;
    std::string previous;
    for (std::size_t p = 0; p < text.size(); p += 18) {
        const auto record = text.substr(p, 18);
        ASSERT_TRUE(HolidayEntry::fromRecord(record).has_value()) << record;
        // Strictly ascending days also rule out duplicates; the empty starting text sorts before
        // the first record.
        EXPECT_LT(previous, std::string(record.substr(0, 8)));
        previous = std::string(record.substr(0, 8));
        ++total;
        if (record.substr(0, 4) <= "2025") {
            ++through2025;
            // Position 9 is the flag: 1 marks a day off, 0 a make-up working day.
            daysOff += record[9] == '1';
        }
    }
    EXPECT_EQ(through2025, 821);
    EXPECT_EQ(daysOff, 662);
    EXPECT_EQ(through2025 - daysOff, 159);
    EXPECT_EQ(total, 821 + 39);
    EXPECT_TRUE(text.starts_with("200112290020020101"));
}

TEST(Holidays, LookupsOfTellingDays) {
    struct Case { const char* day; const char* name; bool workDay; const char* target; };
    // A working day can come before its holiday, as here, or after it, as on 2015-09-06. Days of
    // one break may carry different names yet share a target, as on 1 and 2 October 2020.
    for (const auto& c : std::vector<Case>{{"2020-01-19", "春节", true, "2020-01-25"},
                                           {"2020-01-25", "春节", false, "2020-01-25"},
                                           {"2002-01-01", "元旦节", false, "2002-01-01"},
                                           {"2015-09-03", "抗战胜利日", false, "2015-09-03"},
                                           {"2015-09-06", "抗战胜利日", true, "2015-09-03"},
                                           {"2020-10-01", "国庆中秋", false, "2020-10-01"},
                                           {"2020-10-02", "国庆节", false, "2020-10-01"},
                                           {"2025-10-11", "国庆中秋", true, "2025-10-01"},
                                           {"2026-01-01", "元旦节", false, "2026-01-01"}}) {
        SCOPED_TRACE(c.day);
        const auto entry = HolidayTable::holidayOf(c.day);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->day, c.day);
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->workDay, c.workDay);
        EXPECT_EQ(entry->target, c.target);
    }
}

TEST(Holidays, KeySeenInsideARecordMovesToTheNextBoundary) {
    // 20200125 first occurs as the target of the 2020-01-19 record.
    const auto text = HolidayTable::records();
    // The target begins after 8 + 1 + 1 characters, hence offset 10; a record's own day is at
    // offset 0.
    EXPECT_EQ(text.find("20200125") % 18, 10u);
    const auto r = HolidayTable::findRecords("20200125");
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->starts_with("20200125"));
    // Other records that have this day as their target are not counted.
    EXPECT_EQ(HolidayTable::holidaysOf("20200125").size(), 1u);
}

TEST(Holidays, DaysNotInTheTable) {
    // 20020111 occurs across two 2020 records: the search runs to the end.
    ASSERT_NE(HolidayTable::records().find("20020111"), std::string_view::npos);
    // The result holds an empty view, which differs from no value: the digits were found, but not
    // at a record start.
    EXPECT_EQ(HolidayTable::findRecords("20020111"), std::string_view{});
    EXPECT_FALSE(HolidayTable::holidayOf("2002-01-11").has_value());
    // Digits that occur nowhere give nothing at once.
    for (const char* key : {"20200120", "20270101"})
        EXPECT_FALSE(HolidayTable::findRecords(key).has_value()) << key;
    EXPECT_FALSE(HolidayTable::holidayOf("2020-01-20").has_value());
    EXPECT_FALSE(HolidayTable::holidayOf("2027-01-01").has_value());
    // Texts that are not dates.
    for (const char* bad : {"", "-", "2020", "2020-01-2x", "202001190"})
        EXPECT_FALSE(HolidayTable::holidayOf(bad).has_value()) << bad;
    // An empty key is a prefix of each record, yet it must match none.
    EXPECT_TRUE(HolidayTable::holidaysOf("").empty());
}

TEST(Holidays, RecordTexts) {
    const auto first = HolidayEntry::fromRecord("200112290020020101");
    ASSERT_TRUE(first.has_value());
    // The flag 0 adds 调休 to the name; the record below has flag 1 and shows the plain name.
    EXPECT_EQ(first->toString(), "2001-12-29 元旦节调休 2002-01-01");
    EXPECT_EQ(HolidayEntry::fromRecord("202002021120200125")->toString(), "2020-02-02 春节 2020-01-25");
    // Refused for its name code 9; the next text is refused because it has 17 characters.
    EXPECT_FALSE(HolidayEntry::fromRecord("200112299020020101").has_value());
    EXPECT_FALSE(HolidayEntry::fromRecord("20011229002002010").has_value());
}

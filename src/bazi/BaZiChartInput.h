#pragma once

// The BaZi chart record: the caseInfo of a saved case of dataType 5, the moment
// and gender from which the chart is cast again.

#include "calendar/DateTime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace ovantu::bazi {

struct BaZiChartInput {
    std::int64_t id = 0;
    std::string xb;        // gender in decimal: "1" male, "2" female
    std::string shi;       // "" when the system writes a record
    std::string name;      // "" when the system writes a record
    std::int64_t time = 0; // cast moment, epoch milliseconds

    // The record of a new cast: id 0, xb the gender in decimal, shi and name "",
    // time the moment's epoch milliseconds (UTC+8 civil time).
    static BaZiChartInput forCast(const calendar::DateTime& moment, int gender);

    // Keys in the order id, xb, shi, name, time.
    nlohmann::ordered_json toJson() const;

    // Reads a stored record. Every key is required: id and time integers, xb,
    // shi and name texts; xb a decimal integer; |time| at most 8.64e15 and its
    // moment inside the calendar's years 1900 to 2099 (UTC+8). Anything else
    // throws BaZiError, so a case that cannot be cast is reported, not cast.
    static BaZiChartInput fromJson(const nlohmann::ordered_json& json);
    static BaZiChartInput fromJson(const nlohmann::json& json);

    // The gender written in xb (the record has been read, so it is decimal).
    int gender() const;
    // The civil date-time (UTC+8) of time.
    calendar::DateTime moment() const;

    friend bool operator==(const BaZiChartInput&, const BaZiChartInput&) = default;
};

} // namespace ovantu::bazi

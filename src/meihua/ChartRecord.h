#pragma once

#include "calendar/DateTime.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ovantu::meihua {

// Casting modes, shared by the input panel, the cast and the record. 6 is not
// used; any value outside these casts 乾为天 with the bottom line moving.
namespace castmode {
inline constexpr int time = 1;
inline constexpr int random = 2;
inline constexpr int twoNumbers = 3;
inline constexpr int chosenLines = 4;
inline constexpr int twoNumbersWithHour = 5;
inline constexpr int threeNumbers = 7;
inline constexpr int hourMinute = 8;
inline constexpr int threeNumbersWithHour = 9;

// Modes whose trigram numbers and moving line are stored in the record.
bool usesStoredNumbers(int type);
} // namespace castmode

// The record of one Mei Hua cast, stored as a case's caseInfo (dataType 3):
// what it takes to cast the chart again. Field order is the JSON key order.
struct MeihuaChartInput {
    int dy = 0;           // moving line 1..6 from the bottom; 0 in mode 4 (flags in dyl)
    std::int64_t id = 0;  // case id of the page at the cast; 0 for no case yet
    std::int64_t n1 = 0;  // numbers as the user entered them (up to ten digits)
    std::int64_t n2 = 0;
    std::int64_t n3 = 0;
    int sc = 0;           // hour-branch number 子 1 … 亥 12 of the number modes, else 0
    std::string sg = "0"; // upper trigram number as decimal text
    std::string xg = "0"; // lower trigram number as decimal text
    std::vector<int> dyl; // six moving flags, top line first
    std::string shi;      // always ""
    std::string time = "0"; // cast moment, decimal epoch milliseconds
    int type = 0;         // casting mode (castmode)

    bool operator==(const MeihuaChartInput&) const = default;

    // {"dy", "id", "n1", "n2", "n3", "sc", "sg", "xg", "dyl", "shi", "time", "type"}.
    nlohmann::ordered_json toJson() const;

    // Reads a stored map; an absent or null key takes its default. Throws
    // MeihuaError for a value of the wrong kind (an int key that is no integer,
    // "shi" no text, "dyl" no list of integers, "sg" / "xg" / "time" neither
    // text nor number) and for a record no cast writes (see invalidReason).
    static MeihuaChartInput fromJson(const nlohmann::json& map);
    static MeihuaChartInput fromJson(const nlohmann::ordered_json& map);

    // Why the record lies outside what a cast writes, "" when it does not:
    // "time" no decimal integer of a moment of 1900-01-01 to 2099-12-31; and in the
    // modes that read stored numbers, "sg" / "xg" not "1".."8", "dy" outside
    // 0..6, "dy" 0 outside mode 4, or a "dyl" that is not six 0/1 flags in
    // mode 4 (whatever "dy" holds) or with "dy" 0.
    std::string invalidReason() const;
    bool isValid() const { return invalidReason().empty(); }

    // The moment of "time" in China Standard Time. Throws MeihuaError when
    // "time" is no decimal integer of a moment of 1900-01-01 to 2099-12-31.
    calendar::DateTime moment() const;

    // The case tile's title: mode label, a blank, main name, "之", changed name
    // ("报数排盘 天地否之天山遁"). Mode 1 takes its hexagram from "time"; a mode
    // outside the table gives the empty label (the title starts with the blank)
    // and 乾为天之天风姤. "" for a record outside the invariants.
    std::string caseTitle() const;
};

// The label of a mode in case titles ("时间排盘", "报数排盘" …); "" outside the table.
std::string_view castModeLabel(int type);

} // namespace ovantu::meihua

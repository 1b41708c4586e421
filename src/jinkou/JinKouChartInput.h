#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ovantu::jinkou {

// Thrown by JinKouChartInput::fromJson for a map that is no Jin Kou record; the
// text names the key and the problem.
class JinKouRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Jin Kou Jue chart record: the few numbers a chart is cast again from. It is
// the `caseInfo` of a saved case of dataType 6. The member defaults are the
// page's record before its first cast.
struct JinKouChartInput {
    std::int64_t id = 0;
    std::int64_t df = 0;            // di-fen branch 0..11 (the page's dfIndex)
    std::int64_t gr = 1;
    std::int64_t th = 2;            // always 2: the 天后 setting is read at each cast, not stored
    std::int64_t sc = 0;            // 报数: the branch 0..11 the number gave; else 0
    std::int64_t yj = 0;            // month general branch 0..11
    std::vector<std::int64_t> dry;  // 干支: 8 indexes (stem, branch per pillar) or 5
                                    // (year branch, month branch, day stem, day branch,
                                    // hour branch); else []
    std::string shi;
    std::int64_t time = 1720615980000; // cast moment, milliseconds since the epoch
    std::int64_t type = 1;          // 1 时间, 2 干支, 3 报数
    std::int64_t guiren = 1;        // noble tables (helpmanType)
    std::int64_t paiban = 3;        // 1 in every cast record
    std::int64_t shehai = 2;
    std::vector<std::int64_t> guazhu1; // [gender, branch] or [gender, stem, branch], 0-based
                                       // indexes, gender 1 男 / other 女; [] when off
    std::vector<std::int64_t> guazhu2;
    std::int64_t guirenfun = 3;     // noble choice (helpmanMode): 1 day, 2 night, 3 by the hour

    // The sixteen keys in the record's order.
    static constexpr const char* keys[16] = {"id",   "df",   "gr",     "th",     "sc",     "yj",
                                             "dry",  "shi",  "time",   "type",   "guiren", "paiban",
                                             "shehai", "guazhu1", "guazhu2", "guirenfun"};

    // The sixteen keys in order; integers as numbers, lists as arrays.
    nlohmann::ordered_json toJson() const;

    // Reads a stored record. Every key is required and none may be null: the
    // twelve integer keys hold integral numbers, "shi" a text, "dry", "guazhu1"
    // and "guazhu2" lists of integral numbers. The indexes a cast looks up must lie
    // in their ranges: df, yj and sc 0..11; dry's stems 0..9 and branches 0..11 (by
    // the five- or eight-index layout); a 卦主 list's stem 0..9 and branch 0..11;
    // time within 1900-01-01 … 2099-12-31 (China Standard Time). Anything else throws
    // JinKouRecordError and no record is made.
    static JinKouChartInput fromJson(const nlohmann::ordered_json& json);

    bool operator==(const JinKouChartInput&) const = default;
};

} // namespace ovantu::jinkou

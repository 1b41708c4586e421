#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovantu::liuren {

// Thrown by LiuRenChartInput::fromJson for a map that is no Liu Ren record; the text
// names the key and the problem.
class LiuRenRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Liu Ren chart record: the inputs of one casting, enough to cast it again. It is
// the `caseInfo` of a saved case of dataType 2.
struct LiuRenChartInput {
    std::int64_t id = 0;
    std::int64_t sc = 0;         // hour branch 0..11 of casting type 3 (活时起课), else 0
    std::int64_t yj = 0;         // month general branch 0..11
    std::vector<std::int64_t> dry; // picker indexes: year branch, month branch, day stem, day branch, hour branch
    std::string shi;
    std::int64_t time = 1720615980000; // cast moment, milliseconds since the epoch
    std::int64_t type = 1;       // 1 正时起课, 2 指定干支, 3 活时起课, 4 指定阳历
    std::int64_t guiren = 1;
    std::int64_t paiban = 3;
    std::int64_t shehai = 2;     // transmission table variant, 1 or 2
    std::vector<std::int64_t> guazhu1; // [gender 1 male / 2 female, birth branch 1..12 (子 … 亥)] or []
    std::vector<std::int64_t> guazhu2;
    std::int64_t guirenfun = 3;  // the noble choice passed to the plate

    // The page's record before its first cast (the member defaults above).
    static LiuRenChartInput pageDefault() { return {}; }

    // The thirteen keys in the record's order: id sc yj dry shi time type guiren
    // paiban shehai guazhu1 guazhu2 guirenfun.
    nlohmann::ordered_json toJson() const;

    // Reads a stored record. Required: id, sc, yj, time, type, paiban (integral
    // numbers), shi (a text), dry, guazhu1, guazhu2 (lists of integral numbers).
    // guiren and guirenfun read as 0 when absent or null. shehai is any value whose
    // text form is a decimal integer (2 and "2" alike).
    // Values must lie in their ranges: type 1..4, guiren 0..2, guirenfun 0..3,
    // sc and yj 0..11, shehai 1..2; dry holds five indexes (or none, except for
    // type 2), entries 0..11 (the day stem, entry 2, 0..9) with a day stem and
    // branch of equal parity; guazhu entries 1-based with 0 for none (gender
    // 0..2, branch choice 0..12). Anything else throws LiuRenRecordError, so
    // a case that cannot be opened is reported rather than cast.
    static LiuRenChartInput fromJson(const nlohmann::ordered_json& json);

    bool operator==(const LiuRenChartInput&) const = default;
};

} // namespace ovantu::liuren

#pragma once

// Strict readers of JSON record fields shared by the chart records.
//
// Every function takes the JSON type as a template parameter (records read both
// nlohmann::json and nlohmann::ordered_json), so this header needs no JSON
// library of its own. Readers that can fail take a `fail(key, problem)`
// callable supplied by the record: it builds and throws the record's own error,
// so each record keeps its exception type and message layout. `fail` must not
// return.

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ovantu::fields {

// The range of a stored date-time in milliseconds: ±100,000,000 days around
// the epoch.
inline constexpr std::int64_t kMaxMomentMagnitude = 8'640'000'000'000'000;

constexpr bool withinMomentRange(std::int64_t milliseconds)
{
    return milliseconds >= -kMaxMomentMagnitude && milliseconds <= kMaxMomentMagnitude;
}

// Epoch milliseconds of 1900-01-01 00:00 and of 2100-01-01 00:00 China
// Standard Time: a chart record's `time` lies in [first, end), the years the
// calendar's tables and the charts are made for.
inline constexpr std::int64_t kFirstChartMoment = -2'209'017'600'000;
inline constexpr std::int64_t kEndOfChartMoments = 4'102'416'000'000;

constexpr bool withinChartYears(std::int64_t milliseconds)
{
    return milliseconds >= kFirstChartMoment && milliseconds < kEndOfChartMoments;
}

// The thrower of records whose messages read `<prefix>"<key>" <problem>`.
template <typename Error>
struct QuotedKeyError {
    std::string_view prefix;

    Error make(std::string_view key, std::string_view problem) const
    {
        return Error(std::string(prefix) + "\"" + std::string(key) + "\" " + std::string(problem));
    }

    [[noreturn]] void operator()(std::string_view key, std::string_view problem) const { throw make(key, problem); }
};

// The value under `key`, or nullptr when the key is missing (a null is kept).
template <typename Json>
const Json* find(const Json& map, std::string_view key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// The value under `key`, or nullptr when the key is missing or null.
template <typename Json>
const Json* present(const Json& map, std::string_view key)
{
    const Json* value = find(map, key);
    return value && !value->is_null() ? value : nullptr;
}

// Why a JSON value is not a 64-bit signed integer.
enum class IntegerFault { none, notInteger, outOfRange };

struct IntegerValue {
    std::int64_t value = 0;
    IntegerFault fault = IntegerFault::none;
};

// An integral JSON number that fits in 64 signed bits; a fraction, a text
// ("5"), a bool or null is notInteger, an unsigned number past INT64_MAX is
// outOfRange.
template <typename Json>
IntegerValue integerValue(const Json& value)
{
    if (!value.is_number_integer())
        return {0, IntegerFault::notInteger};
    if (value.is_number_unsigned()
        && value.template get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return {0, IntegerFault::outOfRange};
    return {value.template get<std::int64_t>(), IntegerFault::none};
}

// The integer of a JSON value when it is one and fits in 64 bits; nothing
// otherwise (for readers that do not tell the two faults apart).
template <typename Json>
std::optional<std::int64_t> asInteger(const Json& value)
{
    const IntegerValue read = integerValue(value);
    if (read.fault != IntegerFault::none)
        return std::nullopt;
    return read.value;
}

// A whole decimal text: an optional minus sign, then digits only (no blank, no
// plus sign), fitting `Int`.
template <typename Int>
std::optional<Int> decimalInteger(std::string_view text)
{
    Int value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (text.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// The value under `key`; fail(key, "is missing") without it. A null is
// returned as it is, for the value check to reject.
template <typename Json, typename Fail>
const Json& requireKey(const Json& map, std::string_view key, const Fail& fail)
{
    const Json* value = find(map, key);
    if (!value)
        fail(key, "is missing");
    return *value;
}

// The 64-bit integer of `value`: fail(key, "is not an integer") or
// fail(key, "is out of range").
template <typename Json, typename Fail>
std::int64_t integral(const Json& value, std::string_view key, const Fail& fail)
{
    const IntegerValue read = integerValue(value);
    if (read.fault == IntegerFault::notInteger)
        fail(key, "is not an integer");
    if (read.fault == IntegerFault::outOfRange)
        fail(key, "is out of range");
    return read.value;
}

// The list of 64-bit integers of `value`: fail(key, "is not a list"), or the
// integral() failure of its first bad item.
template <typename Json, typename Fail>
std::vector<std::int64_t> integralList(const Json& value, std::string_view key, const Fail& fail)
{
    if (!value.is_array())
        fail(key, "is not a list");
    std::vector<std::int64_t> list;
    list.reserve(value.size());
    for (const Json& element : value)
        list.push_back(integral(element, key, fail));
    return list;
}

// The text of `value`: a JSON string only (a number is no text);
// fail(key, "is not a text") otherwise.
template <typename Json, typename Fail>
std::string text(const Json& value, std::string_view key, const Fail& fail)
{
    if (!value.is_string())
        fail(key, "is not a text");
    return value.template get<std::string>();
}

// fail(key, "holds <value>, outside <low>..<high>") unless low <= value <= high.
template <typename Fail>
void checkRange(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view key, const Fail& fail)
{
    if (value < low || value > high)
        fail(key, "holds " + std::to_string(value) + ", outside " + std::to_string(low) + ".." + std::to_string(high));
}

// A chart record's moment: refused outside 1900-01-01 … 2099-12-31 (China
// Standard Time), where no chart can be computed.
template <typename Fail>
void checkChartTime(std::int64_t milliseconds, std::string_view key, const Fail& fail)
{
    if (!withinChartYears(milliseconds))
        fail(key, "holds " + std::to_string(milliseconds) + ", outside 1900-01-01 to 2099-12-31");
}

} // namespace ovantu::fields

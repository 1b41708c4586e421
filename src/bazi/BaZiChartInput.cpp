/*
 * Turns the chart record into JSON and back, and its stored fields into the gender and moment a
 * chart is cast from. Both fromJson overloads go through the template read, which settles presence
 * and type field by field before it checks the values of xb and time. Whatever fails a check
 * leaves as a BaZiError, so no partly read record reaches a caller.
 */
#include "bazi/BaZiChartInput.h"

#include "base/JsonFields.h"
#include "bazi/BaZiError.h"

namespace ovantu::bazi {

namespace {

constexpr int firstYear = 1900;
constexpr int lastYear = 2099;

// BaZi messages name the key bare: "time is not an integer".
struct BareKeyError {
    [[noreturn]] void operator()(std::string_view key, std::string_view problem) const {
        throw BaZiError(std::string(key) + " " + std::string(problem));
    }
};
constexpr BareKeyError fail;

// A missing key has its own message; a null reaches the value check.
template <typename Json>
const Json& required(const Json& json, const char* key) {
    const Json* value = fields::find(json, key);
    if (!value)
        throw BaZiError(std::string("the BaZi record has no ") + key);
    return *value;
}

template <typename Json>
std::int64_t integer(const Json& json, const char* key) {
    return fields::integral(required(json, key), key, fail);
}

template <typename Json>
std::string text(const Json& json, const char* key) {
    return fields::text(required(json, key), key, fail);
}

// A decimal integer with an optional minus sign that fits an int.
bool parseDecimal(const std::string& s, int& value) {
    const auto parsed = fields::decimalInteger<int>(s);
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

template <typename Json>
BaZiChartInput read(const Json& json) {
    if (!json.is_object())
        throw BaZiError("the BaZi record is not a map");
    BaZiChartInput record;
    record.id = integer(json, "id");
    record.xb = text(json, "xb");
    record.shi = text(json, "shi");
    record.name = text(json, "name");
    record.time = integer(json, "time");
    // The parsed number is dropped: xb stays the text that was read, so writing the record back
    // gives the same text, and any int passes here, not just 1 and 2.
    int gender = 0;
    if (!parseDecimal(record.xb, gender))
        throw BaZiError("xb is not a decimal integer: " + record.xb);
    if (!fields::withinMomentRange(record.time))
        throw BaZiError("time is out of range: " + std::to_string(record.time));
    // The year is taken in UTC+8, so 1899-12-31 16:00 UTC already counts as 1900 and is accepted.
    // The range check above must come first, since it bounds what the conversion is given.
    const int year = calendar::chinaDateTimeFromEpochMilliseconds(record.time).year;
    if (year < firstYear || year > lastYear)
        throw BaZiError("time " + std::to_string(record.time) + " is outside 1900-2099");
    return record;
}

} // namespace

BaZiChartInput BaZiChartInput::forCast(const calendar::DateTime& moment, int gender) {
    BaZiChartInput record;
    record.xb = std::to_string(gender);
    record.time = calendar::epochMillisecondsOfChinaDateTime(moment);
    return record;
}

nlohmann::ordered_json BaZiChartInput::toJson() const {
    // ordered_json keeps insertion order, so the order of these assignments is the key order of
    // the written record.
    nlohmann::ordered_json json;
    json["id"] = id;
    json["xb"] = xb;
    json["shi"] = shi;
    json["name"] = name;
    json["time"] = time;
    return json;
}

BaZiChartInput BaZiChartInput::fromJson(const nlohmann::ordered_json& json) { return read(json); }
BaZiChartInput BaZiChartInput::fromJson(const nlohmann::json& json) { return read(json); }

int BaZiChartInput::gender() const {
    int value = 0;
    // A text that does not parse, possible only in a record that did not come from read, gives 0,
    // which computeBaZiChart treats as female.
    return parseDecimal(xb, value) ? value : 0;
}

calendar::DateTime BaZiChartInput::moment() const { return calendar::chinaDateTimeFromEpochMilliseconds(time); }

} // namespace ovantu::bazi

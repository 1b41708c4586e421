#include "bazi/BaZiChartInput.h"

#include "bazi/BaZiError.h"

#include <charconv>
#include <limits>

namespace ovantu::bazi {

namespace {

constexpr std::int64_t maxTimeMagnitude = 8'640'000'000'000'000; // milliseconds
constexpr int firstYear = 1900;
constexpr int lastYear = 2099;

template <typename Json>
const Json& required(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end())
        throw BaZiError(std::string("the BaZi record has no ") + key);
    return *it;
}

template <typename Json>
std::int64_t integer(const Json& json, const char* key) {
    const Json& value = required(json, key);
    if (value.is_number_unsigned()) {
        if (value.template get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw BaZiError(std::string(key) + " is out of range");
        return static_cast<std::int64_t>(value.template get<std::uint64_t>());
    }
    if (!value.is_number_integer())
        throw BaZiError(std::string(key) + " is not an integer");
    return value.template get<std::int64_t>();
}

template <typename Json>
std::string text(const Json& json, const char* key) {
    const Json& value = required(json, key);
    if (!value.is_string())
        throw BaZiError(std::string(key) + " is not a text");
    return value.template get<std::string>();
}

// A decimal integer with an optional minus sign that fits an int.
bool parseDecimal(const std::string& s, int& value) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return !s.empty() && ec == std::errc() && ptr == end;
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
    int gender = 0;
    if (!parseDecimal(record.xb, gender))
        throw BaZiError("xb is not a decimal integer: " + record.xb);
    if (record.time > maxTimeMagnitude || record.time < -maxTimeMagnitude)
        throw BaZiError("time is out of range: " + std::to_string(record.time));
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
    return parseDecimal(xb, value) ? value : 0;
}

calendar::DateTime BaZiChartInput::moment() const { return calendar::chinaDateTimeFromEpochMilliseconds(time); }

} // namespace ovantu::bazi

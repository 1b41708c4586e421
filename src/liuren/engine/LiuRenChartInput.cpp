/*
 * Converts a cast record to a JSON object and back. Reading runs through small helpers that check
 * presence and type and throw LiuRenRecordError with the key's name, so a caller gets a complete
 * record or an exception. The ranges are checked once the fields are read, which means a missing
 * or mistyped member is reported before a value out of range.
 */
#include "liuren/engine/LiuRenChartInput.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace ovantu::liuren {
namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void fail(std::string_view key, std::string_view problem)
{
    throw LiuRenRecordError("Liu Ren record: \"" + std::string(key) + "\" " + std::string(problem));
}

const Json& member(const Json& json, std::string_view key)
{
    const auto it = json.find(key);
    if (it == json.end())
        fail(key, "is missing");
    return *it;
}

std::int64_t integral(const Json& value, std::string_view key)
{
    if (!value.is_number_integer())
        fail(key, "is not an integer");
    // A value above INT64_MAX is held unsigned, and the signed read below would turn it negative.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        fail(key, "is out of range");
    return value.get<std::int64_t>();
}

std::int64_t requiredInt(const Json& json, std::string_view key)
{
    return integral(member(json, key), key);
}

std::int64_t optionalInt(const Json& json, std::string_view key)
{
    const auto it = json.find(key);
    // Absent and null both read as 0, but a value of another type still fails.
    return it == json.end() || it->is_null() ? 0 : integral(*it, key);
}

std::vector<std::int64_t> requiredIntList(const Json& json, std::string_view key)
{
    const Json& value = member(json, key);
    if (!value.is_array())
        fail(key, "is not a list");
    std::vector<std::int64_t> list;
    list.reserve(value.size());
    // One bad element fails the whole list, and the message carries the list's key.
    for (const Json& element : value)
        list.push_back(integral(element, key));
    return list;
}

void checkRange(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view key)
{
    if (value < low || value > high)
        fail(key, "holds " + std::to_string(value) + ", outside " + std::to_string(low) + ".."
                      + std::to_string(high));
}

// The text form of a JSON value read as a decimal integer: 2 and "2" give 2; a
// fraction, a boolean, null or any other text fails. Blanks around the digits and
// one leading sign are accepted.
std::int64_t decimalOf(const Json& value, std::string_view key)
{
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    std::string_view digits = text;
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
        digits.remove_prefix(1);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back())))
        digits.remove_suffix(1);
    // from_chars reads a leading minus but stops at a plus, so the plus is taken off first.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The end check refuses text that only starts with digits: 2.5 stops at the point. A number
    // too large for 64 bits comes back as an error code.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        fail(key, "is not a decimal integer");
    return number;
}

} // namespace

nlohmann::ordered_json LiuRenChartInput::toJson() const
{
    // ordered_json keeps insertion order, so the order of these assignments is the key order of
    // the written record.
    Json json = Json::object();
    json["id"] = id;
    json["sc"] = sc;
    json["yj"] = yj;
    json["dry"] = dry;
    json["shi"] = shi;
    json["time"] = time;
    json["type"] = type;
    json["guiren"] = guiren;
    json["paiban"] = paiban;
    json["shehai"] = shehai;
    json["guazhu1"] = guazhu1;
    json["guazhu2"] = guazhu2;
    json["guirenfun"] = guirenfun;
    return json;
}

LiuRenChartInput LiuRenChartInput::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        throw LiuRenRecordError("Liu Ren record: not an object");
    LiuRenChartInput record;
    record.id = requiredInt(json, "id");
    record.sc = requiredInt(json, "sc");
    record.yj = requiredInt(json, "yj");
    record.dry = requiredIntList(json, "dry");
    const Json& shi = member(json, "shi");
    if (!shi.is_string())
        fail("shi", "is not a text");
    record.shi = shi.get<std::string>();
    record.time = requiredInt(json, "time");
    record.type = requiredInt(json, "type");
    record.guiren = optionalInt(json, "guiren");
    record.paiban = requiredInt(json, "paiban");
    record.shehai = decimalOf(member(json, "shehai"), "shehai");
    record.guazhu1 = requiredIntList(json, "guazhu1");
    record.guazhu2 = requiredIntList(json, "guazhu2");
    record.guirenfun = optionalInt(json, "guirenfun");

    checkRange(record.sc, 0, 11, "sc");
    checkRange(record.yj, 0, 11, "yj");
    checkRange(record.shehai, 1, 2, "shehai");
    // Item 2 is the day stem and ends at 9; the other items are branches and end at 11. An empty
    // list passes.
    for (std::size_t i = 0; i < record.dry.size(); ++i)
        checkRange(record.dry[i], 0, i == 2 ? 9 : 11, "dry");
    for (const auto* list : {&record.guazhu1, &record.guazhu2}) {
        const char* key = list == &record.guazhu1 ? "guazhu1" : "guazhu2";
        // Item 0 is the gender, 0..2, where 0 means none chosen; later items go up to 12 because
        // birth branches count from 1 here.
        for (std::size_t i = 0; i < list->size(); ++i)
            checkRange((*list)[i], 0, i == 0 ? 2 : 12, key);
    }
    return record;
}

} // namespace ovantu::liuren

#include "liuren/LiuRenChartInput.h"

#include "base/JsonFields.h"

#include <cctype>
#include <string_view>

namespace ovantu::liuren {
namespace {

using Json = nlohmann::ordered_json;

const fields::QuotedKeyError<LiuRenRecordError> fail{"Liu Ren record: "};

// A missing key fails; a null reaches the value check (Jin Kou records reject it
// as "is null").
const Json& member(const Json& json, std::string_view key)
{
    return fields::requireKey(json, key, fail);
}

std::int64_t requiredInt(const Json& json, std::string_view key)
{
    return fields::integral(member(json, key), key, fail);
}

std::int64_t optionalInt(const Json& json, std::string_view key)
{
    const Json* value = fields::present(json, key);
    return value ? fields::integral(*value, key, fail) : 0;
}

std::vector<std::int64_t> requiredIntList(const Json& json, std::string_view key)
{
    return fields::integralList(member(json, key), key, fail);
}

void checkRange(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view key)
{
    fields::checkRange(value, low, high, key, fail);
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
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    const auto number = fields::decimalInteger<std::int64_t>(digits);
    if (!number)
        fail(key, "is not a decimal integer");
    return *number;
}

} // namespace

nlohmann::ordered_json LiuRenChartInput::toJson() const
{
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
    record.shi = fields::text(member(json, "shi"), "shi", fail);
    record.time = requiredInt(json, "time");
    fields::checkChartTime(record.time, "time", fail);
    record.type = requiredInt(json, "type");
    record.guiren = optionalInt(json, "guiren");
    record.paiban = requiredInt(json, "paiban");
    record.shehai = decimalOf(member(json, "shehai"), "shehai");
    record.guazhu1 = requiredIntList(json, "guazhu1");
    record.guazhu2 = requiredIntList(json, "guazhu2");
    record.guirenfun = optionalInt(json, "guirenfun");

    checkRange(record.type, 1, 4, "type");
    // The noble table (1 甲戊庚牛羊, 2 甲羊戊庚牛) and choice (3 by the hour,
    // 1 昼贵, 2 夜贵); 0 stands for a record written before they were stored.
    checkRange(record.guiren, 0, 2, "guiren");
    checkRange(record.guirenfun, 0, 3, "guirenfun");
    checkRange(record.sc, 0, 11, "sc");
    checkRange(record.yj, 0, 11, "yj");
    checkRange(record.shehai, 1, 2, "shehai");
    // The five picker indexes; a given-pillars cast (type 2) needs them, the
    // others store them or an empty list.
    if (record.dry.size() != 5 && (record.type == 2 || !record.dry.empty()))
        fail("dry", "holds " + std::to_string(record.dry.size()) + " indexes, not 5");
    for (std::size_t i = 0; i < record.dry.size(); ++i)
        checkRange(record.dry[i], 0, i == 2 ? 9 : 11, "dry");
    if (record.dry.size() == 5 && record.dry[2] % 2 != record.dry[3] % 2)
        fail("dry", "holds a day stem and branch of unequal parity");
    for (const auto* list : {&record.guazhu1, &record.guazhu2}) {
        const char* key = list == &record.guazhu1 ? "guazhu1" : "guazhu2";
        for (std::size_t i = 0; i < list->size(); ++i)
            checkRange((*list)[i], 0, i == 0 ? 2 : 12, key);
    }
    return record;
}

} // namespace ovantu::liuren

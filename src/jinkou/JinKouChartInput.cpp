#include "jinkou/JinKouChartInput.h"

#include "base/JsonFields.h"

#include <string>
#include <string_view>

namespace ovantu::jinkou {
namespace {

using Json = nlohmann::ordered_json;

const fields::QuotedKeyError<JinKouRecordError> fail{"Jin Kou record: "};

// A key that is missing or null fails; Liu Ren records let a null reach the value check.
const Json& member(const Json& json, std::string_view key)
{
    const Json& value = fields::requireKey(json, key, fail);
    if (value.is_null())
        fail(key, "is null");
    return value;
}

std::int64_t requiredInt(const Json& json, std::string_view key)
{
    return fields::integral(member(json, key), key, fail);
}

std::vector<std::int64_t> requiredIntList(const Json& json, std::string_view key)
{
    return fields::integralList(member(json, key), key, fail);
}

void checkRange(std::int64_t value, std::int64_t high, std::string_view key)
{
    fields::checkRange(value, 0, high, key, fail);
}

// Highest index of each item of a 干支 list: five indexes [year branch, month
// branch, day stem, day branch, hour branch], or stem and branch of each pillar in
// turn (items past the eighth are read by nothing, but kept to an index range).
std::int64_t dryItemLimit(std::size_t size, std::size_t i)
{
    if (size == 5)
        return i == 2 ? 9 : 11;
    return i < 8 && i % 2 == 0 ? 9 : 11;
}

// A 卦主 list is [gender, branch] or [gender, stem, branch]; a list of any other
// length is read as no person, so only those two layouts have indexes.
void checkPersonList(const std::vector<std::int64_t>& list, std::string_view key)
{
    if (list.size() == 2) {
        checkRange(list[1], 11, key);
    } else if (list.size() == 3) {
        checkRange(list[1], 9, key);
        checkRange(list[2], 11, key);
    }
}

} // namespace

nlohmann::ordered_json JinKouChartInput::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["df"] = df;
    json["gr"] = gr;
    json["th"] = th;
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

JinKouChartInput JinKouChartInput::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        throw JinKouRecordError("Jin Kou record: not an object");
    JinKouChartInput record;
    record.id = requiredInt(json, "id");
    record.df = requiredInt(json, "df");
    record.gr = requiredInt(json, "gr");
    record.th = requiredInt(json, "th");
    record.sc = requiredInt(json, "sc");
    record.yj = requiredInt(json, "yj");
    record.dry = requiredIntList(json, "dry");
    record.shi = fields::text(member(json, "shi"), "shi", fail);
    record.time = requiredInt(json, "time");
    record.type = requiredInt(json, "type");
    record.guiren = requiredInt(json, "guiren");
    record.paiban = requiredInt(json, "paiban");
    record.shehai = requiredInt(json, "shehai");
    record.guazhu1 = requiredIntList(json, "guazhu1");
    record.guazhu2 = requiredIntList(json, "guazhu2");
    record.guirenfun = requiredInt(json, "guirenfun");

    checkRange(record.df, 11, "df");
    checkRange(record.sc, 11, "sc");
    checkRange(record.yj, 11, "yj");
    for (std::size_t i = 0; i < record.dry.size(); ++i)
        checkRange(record.dry[i], dryItemLimit(record.dry.size(), i), "dry");
    checkPersonList(record.guazhu1, "guazhu1");
    checkPersonList(record.guazhu2, "guazhu2");
    fields::checkChartTime(record.time, "time", fail);
    return record;
}

} // namespace ovantu::jinkou

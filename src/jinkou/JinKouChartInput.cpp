#include "jinkou/JinKouChartInput.h"

#include <string>
#include <string_view>

namespace ovantu::jinkou {
namespace {

using Json = nlohmann::ordered_json;

// The range of a date-time: ±100,000,000 days around the epoch.
constexpr std::int64_t kMaxMoment = 8'640'000'000'000'000;

[[noreturn]] void fail(std::string_view key, std::string_view problem)
{
    throw JinKouRecordError("Jin Kou record: \"" + std::string(key) + "\" " + std::string(problem));
}

const Json& member(const Json& json, std::string_view key)
{
    const auto it = json.find(key);
    if (it == json.end())
        fail(key, "is missing");
    if (it->is_null())
        fail(key, "is null");
    return *it;
}

std::int64_t integral(const Json& value, std::string_view key)
{
    if (!value.is_number_integer())
        fail(key, "is not an integer");
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        fail(key, "is out of range");
    return value.get<std::int64_t>();
}

std::int64_t requiredInt(const Json& json, std::string_view key)
{
    return integral(member(json, key), key);
}

std::vector<std::int64_t> requiredIntList(const Json& json, std::string_view key)
{
    const Json& value = member(json, key);
    if (!value.is_array())
        fail(key, "is not a list");
    std::vector<std::int64_t> list;
    list.reserve(value.size());
    for (const Json& element : value)
        list.push_back(integral(element, key));
    return list;
}

void checkRange(std::int64_t value, std::int64_t high, std::string_view key)
{
    if (value < 0 || value > high)
        fail(key, "holds " + std::to_string(value) + ", outside 0.." + std::to_string(high));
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
    const Json& shi = member(json, "shi");
    if (!shi.is_string())
        fail("shi", "is not a text");
    record.shi = shi.get<std::string>();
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
    if (record.time < -kMaxMoment || record.time > kMaxMoment)
        fail("time", "is outside the range of a date-time");
    return record;
}

} // namespace ovantu::jinkou

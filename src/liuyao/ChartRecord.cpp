/*
 * Turns a stored Liu Yao cast into a checked LiuYaoChartInput and back, and makes the title of a
 * case. Both fromJson overloads run the same template, which fetches each key through typed
 * readers and then tests the ranges. Any failure leaves as an exception, so a caller gets a
 * complete record or none. The title is computed from the line and flag lists through the hexagram
 * keys.
 */
#include "liuyao/ChartRecord.h"

#include "base/JsonFields.h"
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"
#include "liuyao/Najia.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace ovantu::liuyao {
namespace {

// The result refers into the given map, so the map must outlive it.
template <typename Json>
const Json& member(const Json& map, const char* key)
{
    if (!map.is_object())
        throw LiuYaoError("a Liu Yao record must be a map");
    const Json* value = fields::present(map, key);
    if (!value)
        throw LiuYaoError(std::string("Liu Yao record without \"") + key + "\"");
    return *value;
}

// Merges "no integer" and "does not fit an int" into one empty result; smallInt has already ruled
// out the first through integer, so there it means out of range.
std::optional<int> asInt(std::optional<std::int64_t> v)
{
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*v);
}

const fields::QuotedKeyError<LiuYaoError> badValue{"Liu Yao record: "};

template <typename Json>
std::int64_t integer(const Json& map, const char* key)
{
    const auto v = fields::asInteger(member(map, key));
    if (!v)
        throw badValue.make(key, "is not an integer");
    return *v;
}

template <typename Json>
int smallInt(const Json& map, const char* key)
{
    const auto v = asInt(integer(map, key));
    if (!v)
        throw badValue.make(key, "is out of range");
    return *v;
}

template <typename Json>
std::vector<int> intList(const Json& map, const char* key)
{
    const auto& v = member(map, key);
    if (!v.is_array())
        throw badValue.make(key, "is not a list");
    std::vector<int> out;
    for (const auto& item : v) {
        const auto n = asInt(fields::asInteger(item));
        if (!n)
            throw badValue.make(key, "holds a value that is not a small integer");
        out.push_back(*n);
    }
    return out;
}

void requireRange(bool ok, const char* key)
{
    if (!ok)
        throw badValue.make(key, "is out of range");
}

bool sixBinary(const std::vector<int>& v)
{
    return v.size() == 6 && std::all_of(v.begin(), v.end(), [](int x) { return x == 0 || x == 1; });
}

// An empty list passes here; read asks for five values separately when timet is 2.
bool validPillars(const std::vector<int>& dry)
{
    if (dry.empty())
        return true;
    if (dry.size() != 5)
        return false;
    // In the order year branch, month branch, day stem, day branch, hour branch; only the stem has
    // ten values.
    const std::array<int, 5> limit{12, 12, 10, 12, 12};
    for (std::size_t i = 0; i < 5; ++i) {
        if (dry[i] < 0 || dry[i] >= limit[i])
            return false;
    }
    // Stem and branch advance together through the sixty-day cycle, so their parities agree: stem
    // 0 with branch 0 (甲子) exists, stem 0 with branch 1 (甲丑) does not.
    return dry[2] % 2 == dry[3] % 2; // a day pillar of the sixty
}

bool validQuerent(const std::vector<int>& g)
{
    if (g.size() > 3)
        return false;
    for (std::size_t i = 0; i < g.size(); ++i) {
        // The first value is the gender, up to 2; the one or two after it are branches up to 12.
        // An empty list passes.
        const int max = i == 0 ? 2 : 12;
        if (g[i] < 0 || g[i] > max)
            return false;
    }
    return true;
}

// Apart from time, which is checked as soon as it is read, ranges are tested after all keys have
// been read. A record with both a missing guazhu2 and a bad type therefore reports the missing
// key.
template <typename Json>
LiuYaoChartInput read(const Json& map)
{
    LiuYaoChartInput r;
    r.id = smallInt(map, "id");
    r.dry = intList(map, "dry");
    r.shi = fields::text(member(map, "shi"), "shi", badValue);
    r.time = integer(map, "time");
    fields::checkChartTime(r.time, "time", badValue);
    r.type = smallInt(map, "type");
    r.timet = smallInt(map, "timet");
    r.yaoarr = intList(map, "yaoarr");
    r.dyaoarr = intList(map, "dyaoarr");
    r.guazhu1 = intList(map, "guazhu1");
    r.guazhu2 = intList(map, "guazhu2");
    requireRange(r.type == 1 || r.type == 2, "type");
    requireRange(r.timet == 1 || r.timet == 2, "timet");
    // Date mode 2 reads its pillars from dry alone, so it needs all five.
    requireRange(validPillars(r.dry) && (r.timet != 2 || r.dry.size() == 5), "dry");
    requireRange(sixBinary(r.yaoarr), "yaoarr");
    requireRange(sixBinary(r.dyaoarr), "dyaoarr");
    requireRange(validQuerent(r.guazhu1), "guazhu1");
    requireRange(validQuerent(r.guazhu2), "guazhu2");
    return r;
}

// Reads three lines beginning at from; the caller must ensure they exist, because subspan does not
// check. A trigram number of 0 stands for lines that form no trigram.
int trigramOf(const std::vector<int>& lines, std::size_t from)
{
    const int n = hexagram::trigramNumber(std::span<const int>(lines).subspan(from, 3));
    if (n == 0)
        throw LiuYaoError("line values must be 0 or 1");
    return n;
}

} // namespace

nlohmann::ordered_json LiuYaoChartInput::toJson() const
{
    // Each inner pair starts with a string, so nlohmann builds an object rather than a list, and
    // ordered_json keeps the keys in this order.
    return {{"id", id},         {"dry", dry},         {"shi", shi},         {"time", time},
            {"type", type},     {"timet", timet},     {"yaoarr", yaoarr},   {"dyaoarr", dyaoarr},
            {"guazhu1", guazhu1}, {"guazhu2", guazhu2}};
}

LiuYaoChartInput LiuYaoChartInput::fromJson(const nlohmann::ordered_json& map)
{
    return read(map);
}

LiuYaoChartInput LiuYaoChartInput::fromJson(const nlohmann::json& map)
{
    return read(map);
}

std::string LiuYaoChartInput::caseTitle() const
{
    if (yaoarr.size() < 6 || dyaoarr.size() < 6)
        throw LiuYaoError("six line values and six moving flags expected");
    const int upper = trigramOf(yaoarr, 0);
    const int lower = trigramOf(yaoarr, 3);
    const auto mainKey = hexagram::hexagramKey(upper, lower);
    const auto changedKey = hexagram::changedHexagramKey(upper, lower, 0, dyaoarr);
    return std::string(hexagram::hexagramName(mainKey)) + "之" + std::string(hexagram::hexagramName(changedKey));
}

} // namespace ovantu::liuyao

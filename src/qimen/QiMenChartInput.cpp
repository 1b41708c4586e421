/*
 * Converts the chart record to and from JSON, checking values on the way in only. The small
 * readers build on each other: field finds the key, readInt64 checks the type, readInt narrows the
 * range, and the fromJson methods add the limits of each value. The first problem found ends the
 * reading with a QiMenRecordError, so a caller never receives a half-filled record.
 */
#include "qimen/QiMenChartInput.h"

#include "base/JsonFields.h"
#include "qimen/QiMenModel.h"

#include <limits>

namespace ovantu::qimen {

using nlohmann::ordered_json;

namespace {

// A key that is missing or null reads as absent.
const ordered_json* field(const ordered_json& map, const char* key) { return fields::present(map, key); }

// Being noreturn, it lets the readers use a pointer right after its null check without an else
// branch.
[[noreturn]] void fail(const std::string& reason) { throw QiMenRecordError("奇门记录无效：" + reason); }

std::int64_t readInt64(const ordered_json& map, const char* key) {
    const ordered_json* v = field(map, key);
    if (!v)
        fail(std::string("缺少 ") + key);
    // The two faults are told apart so that a number too large for 64 bits is not reported as a
    // wrong type.
    const fields::IntegerValue read = fields::integerValue(*v);
    if (read.fault == fields::IntegerFault::notInteger)
        fail(std::string(key) + " 不是整数");
    if (read.fault == fields::IntegerFault::outOfRange)
        fail(std::string(key) + " 超出范围");
    return read.value;
}

// Reads 64 bits first and then narrows, so 3000000000 is refused instead of being cut to another
// number.
int readInt(const ordered_json& map, const char* key) {
    const std::int64_t value = readInt64(map, key);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        fail(std::string(key) + " 超出范围");
    return static_cast<int>(value);
}

// The fallback covers only a missing or null key; a value of the wrong type still throws.
int readIntOr(const ordered_json& map, const char* key, int fallback) {
    return field(map, key) ? readInt(map, key) : fallback;
}

std::string readString(const ordered_json& map, const char* key) {
    const ordered_json* v = field(map, key);
    if (!v)
        fail(std::string("缺少 ") + key);
    if (!v->is_string())
        fail(std::string(key) + " 不是文本");
    return v->get<std::string>();
}

// The key itself must be present: [] is a valid empty choice, a missing key is not. [2, 10, 12]
// passes, while [3, 1, 1] fails on its first value.
std::vector<int> readGuaZhu(const ordered_json& map, const char* key) {
    const ordered_json* v = field(map, key);
    if (!v)
        fail(std::string("缺少 ") + key);
    if (!v->is_array())
        fail(std::string(key) + " 不是整数列表");
    if (!v->empty() && v->size() != 3)
        fail(std::string(key) + " 应为空或三个值");
    static constexpr int kMax[3] = {2, 10, 12};  // gender, stem, branch; 0 = not chosen
    std::vector<int> out;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const ordered_json& e = (*v)[i];
        if (!e.is_number_integer())
            fail(std::string(key) + " 不是整数列表");
        // An unsigned number above the int64 maximum turns negative in this conversion, so the
        // test below refuses it as well.
        const std::int64_t value = e.get<std::int64_t>();
        if (value < 0 || value > kMax[i])
            fail(std::string(key) + " 超出范围");
        out.push_back(static_cast<int>(value));
    }
    return out;
}

} // namespace

QiMenChartExt QiMenChartExt::fromJson(const ordered_json& map) {
    if (!map.is_object())
        fail("ext 不是对象");
    return {readInt(map, "emptyType"), readInt(map, "attachType")};
}

ordered_json QiMenChartExt::toJson() const {
    ordered_json m = ordered_json::object();
    m["emptyType"] = emptyType;
    m["attachType"] = attachType;
    return m;
}

QiMenChartInput QiMenChartInput::fromJson(const ordered_json& map) {
    if (!map.is_object())
        fail("不是对象");
    QiMenChartInput r;
    r.id = readInt(map, "id");
    // A record without ext keeps the defaults, but an ext that is present must be an object
    // holding both of its keys.
    if (const ordered_json* ext = field(map, "ext"))
        r.ext = QiMenChartExt::fromJson(*ext);
    r.shi = readString(map, "shi");
    r.time = readInt64(map, "time");
    if (!fields::withinChartYears(r.time))
        fail("time 不在 1900-01-01 至 2099-12-31 之间");
    r.juType = readInt(map, "juType");
    if (r.juType < 0 || r.juType > 4)
        fail("juType 超出范围");
    r.dateStr = readString(map, "dateStr");
    // Adding ":00" lets the full parser check the text, so "2024-02-30 10:00" fails as a date that
    // does not exist. A text that already has seconds becomes 22 characters long and fails on
    // length. The year is read only once the moment is known to exist.
    if (const auto moment = parseYmdHms(r.dateStr + ":00"); !moment || moment->year < 1900 || moment->year > 2099)
        fail("dateStr 不是 1900 至 2099 年的 yyyy-MM-dd HH:mm 时间");
    r.guazhu1 = readGuaZhu(map, "guazhu1");
    r.guazhu2 = readGuaZhu(map, "guazhu2");
    r.panType = readInt(map, "panType");
    r.selectJu = readInt(map, "selectJu");
    if (r.selectJu < -9 || r.selectJu > 9)
        fail("selectJu 超出范围");
    r.horseType = readIntOr(map, "horseType", 0);
    r.attachType = readIntOr(map, "attachType", 0);
    return r;
}

ordered_json QiMenChartInput::toJson() const {
    // An ordered object keeps the order of insertion, so the order of these statements is the key
    // order of the output.
    ordered_json m = ordered_json::object();
    m["id"] = id;
    m["ext"] = ext.toJson();
    m["shi"] = shi;
    m["time"] = time;
    m["juType"] = juType;
    m["dateStr"] = dateStr;
    m["guazhu1"] = guazhu1;
    m["guazhu2"] = guazhu2;
    m["panType"] = panType;
    m["selectJu"] = selectJu;
    m["horseType"] = horseType;
    m["attachType"] = attachType;
    return m;
}

} // namespace ovantu::qimen

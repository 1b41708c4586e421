/*
 * Moves the record of a Mei Hua cast to and from JSON and derives its moment and case title. Both
 * fromJson overloads share the read template, which first checks the kind of each value and then
 * runs invalidReason on the filled record, because the rules for one field depend on others. A
 * record filled in by hand skips that check, so moment and caseTitle test what they need
 * themselves. toJson writes the fields without checking them.
 */
#include "meihua/ChartRecord.h"

#include "base/JsonFields.h"
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"
#include "hexagram/TimeNumbers.h"
#include "meihua/MeihuaError.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

namespace ovantu::meihua {

// Mode 1 is left out because its numbers are recomputed from the moment. Unknown modes give false
// as well, which sends them to the fixed 乾为天 cast.
bool castmode::usesStoredNumbers(int type)
{
    switch (type) {
    case random:
    case twoNumbers:
    case chosenLines:
    case twoNumbersWithHour:
    case threeNumbers:
    case hourMinute:
    case threeNumbersWithHour:
        return true;
    default:
        return false;
    }
}

namespace {

const fields::QuotedKeyError<MeihuaError> badValue{"Mei Hua record: "};

using fields::asInteger;
using fields::present;

template <typename Json>
std::int64_t readInteger(const Json& map, const char* key)
{
    const Json* v = present(map, key);
    if (!v)
        return 0;
    const auto n = asInteger(*v);
    if (!n)
        throw badValue.make(key, "is not an integer");
    return *n;
}

// Reads 64 bits first so that the range can be tested before narrowing: 3000000000 is refused
// instead of wrapping to a negative int.
template <typename Json>
int readInt(const Json& map, const char* key)
{
    const std::int64_t n = readInteger(map, key);
    if (n < INT_MIN || n > INT_MAX)
        throw badValue.make(key, "is out of range");
    return static_cast<int>(n);
}

// A text key that also accepts a number, kept as its decimal text.
template <typename Json>
std::string readNumberText(const Json& map, const char* key)
{
    const Json* v = present(map, key);
    if (!v)
        return "0";
    if (v->is_string())
        return v->template get<std::string>();
    // A number 3 becomes "3". A fraction such as 2.5 also passes here as "2.5", but as a trigram
    // in a stored-number mode it then fails invalidReason for being longer than one character.
    if (v->is_number())
        return v->dump();
    throw badValue.make(key, "is neither a text nor a number");
}

template <typename Json>
MeihuaChartInput read(const Json& map)
{
    if (!map.is_object())
        throw MeihuaError("a Mei Hua record must be a map");
    MeihuaChartInput r;
    r.dy = readInt(map, "dy");
    r.id = readInteger(map, "id");
    r.n1 = readInteger(map, "n1");
    r.n2 = readInteger(map, "n2");
    r.n3 = readInteger(map, "n3");
    r.sc = readInt(map, "sc");
    r.sg = readNumberText(map, "sg");
    r.xg = readNumberText(map, "xg");
    // Without the key the list stays empty. Neither its length nor the 0/1 range is tested here,
    // since they matter only in some modes; invalidReason decides.
    if (const Json* v = present(map, "dyl")) {
        if (!v->is_array())
            throw badValue.make("dyl", "is not a list");
        for (const auto& item : *v) {
            const auto n = asInteger(item);
            if (!n || *n < INT_MIN || *n > INT_MAX)
                throw badValue.make("dyl", "holds a value that is not an integer");
            r.dyl.push_back(static_cast<int>(*n));
        }
    }
    if (const Json* v = present(map, "shi")) {
        r.shi = fields::text(*v, "shi", badValue);
    }
    r.time = readNumberText(map, "time");
    r.type = readInt(map, "type");
    // Has to come last: which of the fields must be valid depends on the type, which is read just
    // above.
    if (const auto reason = r.invalidReason(); !reason.empty())
        throw MeihuaError("Mei Hua record: " + reason);
    return r;
}

// Moments the record accepts: 1900-01-01 to 2099-12-31 of China Standard
// Time, the years a chart can be cast for.
std::optional<std::int64_t> epochOf(std::string_view time)
{
    const auto ms = fields::decimalInteger<std::int64_t>(time);
    if (!ms || !fields::withinChartYears(*ms))
        return std::nullopt;
    return ms;
}

// Exactly one character is accepted, so "" and "08" both fail. Code that takes sg[0] - '0' after a
// validity check relies on this.
std::optional<int> trigramText(std::string_view text)
{
    if (text.size() != 1 || text[0] < '1' || text[0] > '8')
        return std::nullopt;
    return text[0] - '0';
}

} // namespace

nlohmann::ordered_json MeihuaChartInput::toJson() const
{
    // ordered_json keeps insertion order, so the order of these assignments is the key order of
    // the stored text.
    nlohmann::ordered_json j;
    j["dy"] = dy;
    j["id"] = id;
    j["n1"] = n1;
    j["n2"] = n2;
    j["n3"] = n3;
    j["sc"] = sc;
    j["sg"] = sg;
    j["xg"] = xg;
    j["dyl"] = dyl;
    j["shi"] = shi;
    j["time"] = time;
    j["type"] = type;
    return j;
}

MeihuaChartInput MeihuaChartInput::fromJson(const nlohmann::json& map)
{
    return read(map);
}

MeihuaChartInput MeihuaChartInput::fromJson(const nlohmann::ordered_json& map)
{
    return read(map);
}

std::string MeihuaChartInput::invalidReason() const
{
    // Tested in every mode, since a cast needs its moment whatever the numbers are. The default
    // "0" passes: it is a moment in 1970.
    if (!epochOf(time))
        return "\"time\" is no moment of 1900-01-01 to 2099-12-31";
    // The other modes do not cast from sg, xg, dy or dyl, so odd values there do not make the
    // record invalid.
    if (!castmode::usesStoredNumbers(type))
        return {};
    if (!trigramText(sg))
        return "\"sg\" is no trigram number 1..8";
    if (!trigramText(xg))
        return "\"xg\" is no trigram number 1..8";
    if (dy < 0 || dy > 6)
        return "\"dy\" is outside 0..6";
    // With 0 the flags would have to say what moves, and mode 4 is the one mode in which they are
    // chosen.
    if (dy == 0 && type != castmode::chosenLines)
        return "\"dy\" is 0 in a mode that needs a moving line";
    // Mode 4 casts from its six chosen flags whatever `dy` holds.
    if ((dy == 0 || type == castmode::chosenLines) &&
        (dyl.size() != 6 || !std::all_of(dyl.begin(), dyl.end(), [](int f) { return f == 0 || f == 1; })))
        return "\"dyl\" is not six flags 0/1";
    return {};
}

// Parses "time" again instead of assuming a checked record, so it can be called on one that was
// filled in by hand.
calendar::DateTime MeihuaChartInput::moment() const
{
    const auto ms = epochOf(time);
    if (!ms)
        throw badValue.make("time", "is no moment of 1900-01-01 to 2099-12-31");
    return calendar::chinaDateTimeFromEpochMilliseconds(*ms);
}

std::string_view castModeLabel(int type)
{
    switch (type) {
    case castmode::time:
        return "时间排盘";
    case castmode::random:
        return "随机排盘";
    case castmode::twoNumbers:
    case castmode::twoNumbersWithHour:
    case castmode::threeNumbers:
    case castmode::threeNumbersWithHour:
        return "报数排盘";
    case castmode::chosenLines:
        return "自选排盘";
    case castmode::hourMinute:
        return "时分排盘";
    default:
        return "";
    }
}

// Rebuilds just the main and changed hexagrams, without casting a chart. Mode 3 with sg "1", xg
// "8" and dy 3 gives 天地否, whose third line flips to make 天山遁: "报数排盘 天地否之天山遁".
std::string MeihuaChartInput::caseTitle() const
{
    // Also guards the sg[0] and xg[0] reads below, which need one digit in each text.
    if (!isValid())
        return {};
    // These starting values stand for a mode outside the table and yield 乾为天 with its bottom line
    // moving.
    int upper = 1;
    int lower = 1;
    int moving = 1;
    if (type == castmode::time) {
        try {
            const auto n = hexagram::meiHuaTimeNumbers(moment());
            upper = n.sg;
            lower = n.xg;
            moving = n.dy;
        } catch (const std::exception&) {
            return {}; // a moment the calendar cannot place
        }
    } else if (castmode::usesStoredNumbers(type)) {
        upper = sg[0] - '0';
        lower = xg[0] - '0';
        moving = dy;
    }
    // With a moving line the marks are rebuilt from it; only mode 4 with dy 0
    // reads the stored flags, which the invariants hold to six.
    const std::array<int, 6> none{};
    // Both spans are views, of the member list or of the local array, and so must not outlive this
    // call.
    const std::span<const int> marks = moving == 0 ? std::span<const int>(dyl) : std::span<const int>(none);
    const auto mainKey = hexagram::hexagramKey(upper, lower);
    const auto changedKey = hexagram::changedHexagramKey(upper, lower, moving, marks);
    std::string title(castModeLabel(type));
    title += ' ';
    title += hexagram::hexagramName(mainKey);
    title += "之";
    title += hexagram::hexagramName(changedKey);
    return title;
}

} // namespace ovantu::meihua

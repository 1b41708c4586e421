/*
 * Turns cast arguments into a complete Mei Hua chart. castMeihua checks the moment, lets numbersOf
 * settle the two trigrams and the moving line, works out the hexagram keys and the Liu Yao chart
 * in locals, and then writes them to the chart along with a record of the cast. Lines travel in
 * two forms, '0'/'1' text for table lookups and six ints for the chart, both top line first. The
 * moving flags already in the chart are an input too: they survive a cast that brings neither
 * flags nor a moving line. castArgumentsOf leads back from a stored record to arguments.
 */
#include "meihua/Casting.h"

#include "base/DebugLog.h"
#include "calendar/CalendarError.h"
#include "calendar/SolarDate.h"
#include "hexagram/HexagramKeys.h"
#include "hexagram/HexagramTexts.h"
#include "hexagram/TimeNumbers.h"
#include "meihua/DerivedKeys.h"
#include "meihua/MeihuaError.h"

#include <algorithm>
#include <string_view>

namespace ovantu::meihua {
namespace {

constexpr std::string_view branches = "子丑寅卯辰巳午未申酉戌亥"; // 3 bytes a character

std::string join(std::span<const int> values)
{
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

// The key must hold at least six characters, because the indexing is unchecked. A character other
// than '1' becomes 0.
SixLines linesOf(std::string_view key)
{
    SixLines lines{};
    for (std::size_t i = 0; i < 6; ++i)
        lines[i] = key[i] == '1' ? 1 : 0;
    return lines;
}

// The inverse of linesOf, needed for the 参 hexagrams: they are put together from lines, not from
// trigram numbers, so they have no key to look a name up with.
std::string keyOf(const SixLines& lines)
{
    std::string key(6, '0');
    for (std::size_t i = 0; i < 6; ++i)
        key[i] = lines[i] == 1 ? '1' : '0';
    return key;
}

std::string nameOf(std::string_view key)
{
    return std::string(hexagram::hexagramName(key));
}

// The range is half open: (0, 3) covers the upper trigram and (3, 6) the lower one.
bool anyMoving(const SixLines& flags, std::size_t from, std::size_t to)
{
    return std::any_of(flags.begin() + from, flags.begin() + to, [](int f) { return f == 1; });
}

// What the cast works from once the mode is resolved. A moving value of 0 or less means that the
// flags alone say which lines move.
struct Numbers {
    int upper = 1;
    int lower = 1;
    int moving = 1;
    std::int64_t time = 0;
};

// Mode 1 ignores args.sg, args.xg and args.b and derives them from the moment, while the
// stored-number modes take them as given. A calendar error is rethrown as MeihuaError, so callers
// have one error type to catch.
Numbers numbersOf(const CastArguments& args)
{
    const std::int64_t momentMs = calendar::epochMillisecondsOfChinaDateTime(args.moment);
    if (args.type == castmode::time) {
        hexagram::TimeNumbers n;
        try {
            n = hexagram::meiHuaTimeNumbers(args.moment);
        } catch (const calendar::CalendarError& e) {
            throw MeihuaError(std::string("Mei Hua cast: the calendar cannot place the moment: ") + e.what());
        }
        debugLogLazily([&] { return "===== guaInfo == " + n.toJson().dump(); });
        return {n.sg, n.xg, n.dy, n.time};
    }
    if (castmode::usesStoredNumbers(args.type)) {
        if (args.sg < 1 || args.sg > 8 || args.xg < 1 || args.xg > 8)
            throw MeihuaError("Mei Hua cast: a trigram number outside 1..8");
        // There is no lower bound, since 0 or less is the way to say "no moving line". A 7 would
        // make the flag index 6 - 7 in castMeihua negative, which wraps to a huge std::size_t.
        if (args.b > 6)
            throw MeihuaError("Mei Hua cast: a moving line above 6");
        return {args.sg, args.xg, args.b, momentMs};
    }
    return {1, 1, 1, momentMs};
}

} // namespace

// Mode 5 with n1 12, n2 7 and sc 3 takes the three bytes at offset (3 - 1) * 3 = 6, which are 寅,
// and gives "(12,7,寅时)".
std::string castingTextOf(const MeihuaChartInput& record)
{
    std::vector<std::string> items;
    const bool withHour = record.type == castmode::twoNumbersWithHour || record.type == castmode::threeNumbersWithHour;
    switch (record.type) {
    case castmode::twoNumbers:
    case castmode::twoNumbersWithHour:
        items = {std::to_string(record.n1), std::to_string(record.n2)};
        break;
    case castmode::threeNumbers:
    case castmode::threeNumbersWithHour:
        items = {std::to_string(record.n1), std::to_string(record.n2), std::to_string(record.n3)};
        break;
    default:
        return {};
    }
    if (withHour) {
        // This must precede the substr below: sc 0 would turn into a huge offset and make substr
        // throw. An sc of 12 starts at byte 33, the last character.
        if (record.sc < 1 || record.sc > 12) {
            debugLog("Invalid 'sc' value: " + std::to_string(record.sc));
            return {};
        }
        items.push_back(std::string(branches.substr(static_cast<std::size_t>(record.sc - 1) * 3, 3)) + "时");
    }
    std::string text = "(";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            text += ',';
        text += items[i];
    }
    return text + ")";
}

void setCastingText(MeihuaChart& chart, const MeihuaChartInput& record)
{
    debugLogLazily([&] { return "=====meihua==========" + record.toJson().dump(); });
    chart.castType = record.type;
    chart.castingText = castingTextOf(record);
}

// n1, n2, n3 and sc keep their 0 defaults, so a recast in mode 3 gives the text "(0,0)" until
// setCastingText is called with the stored record. The validity check comes first because the
// digit conversions below read sg[0] and xg[0] directly.
CastArguments castArgumentsOf(const MeihuaChartInput& record)
{
    if (const auto reason = record.invalidReason(); !reason.empty())
        throw MeihuaError("Mei Hua record: " + reason);
    CastArguments args;
    args.type = record.type;
    args.moment = record.moment();
    if (castmode::usesStoredNumbers(record.type)) {
        // The invariants hold both to one digit 1..8.
        args.sg = record.sg[0] - '0';
        args.xg = record.xg[0] - '0';
    }
    args.b = record.dy;
    args.dlVal = record.dyl;
    return args;
}

CastOutcome castMeihua(MeihuaChart& chart, const CastArguments& args, const CastSettings& settings)
{
    debugLogLazily([&] {
        return "castMeihua type " + std::to_string(args.type) + " moment " +
               calendar::formatDateTime(args.moment, "yyyy-MM-dd HH:mm:ss") + " sg " + std::to_string(args.sg) +
               " xg " + std::to_string(args.xg) + " b " + std::to_string(args.b) + " dlVal [" + join(args.dlVal) +
               "] n1 " + std::to_string(args.n1) + " n2 " + std::to_string(args.n2) + " n3 " +
               std::to_string(args.n3) + " sc " + std::to_string(args.sc);
    });

    // Everything that can fail comes before the first write to the chart. The
    // moment is checked first, so that neither the calendar nor the hexagram
    // tables meet one they cannot place and throw their own errors.
    try {
        // The returned date is dropped; the call is made for the exception it throws on an
        // impossible date.
        calendar::SolarDate::fromDateTime(args.moment);
    } catch (const calendar::CalendarError& e) {
        throw MeihuaError(std::string("Mei Hua cast: the moment is impossible: ") + e.what());
    }
    // These are the same years that MeihuaChartInput::invalidReason accepts for "time".
    if (args.moment.year < 1900 || args.moment.year > 2099)
        throw MeihuaError("Mei Hua cast: the moment lies outside 1900-2099");
    const Numbers n = numbersOf(args);
    // A working copy, so that a later throw leaves the chart's own flags as they were.
    SixLines flags = chart.movingFlags;
    if (args.type == castmode::chosenLines) {
        if (args.dlVal.size() != 6 ||
            !std::all_of(args.dlVal.begin(), args.dlVal.end(), [](int f) { return f == 0 || f == 1; }))
            throw MeihuaError("Mei Hua cast: the chosen moving flags are not six 0/1 values");
        std::copy(args.dlVal.begin(), args.dlVal.end(), flags.begin());
    }
    if (n.moving > 0) {
        flags = {};
        flags[static_cast<std::size_t>(6 - n.moving)] = 1; // n.moving in [1, 6]
    }

    const std::string mainKey = hexagram::hexagramKey(n.upper, n.lower);
    std::string mutualKey = mutualHexagramCode(n.upper, n.lower);
    const std::string changedKey = hexagram::changedHexagramKey(n.upper, n.lower, n.moving, flags);
    const std::string oppositeKey = oppositeHexagramCode(n.upper, n.lower);
    const std::string reversedKey = reversedHexagramCode(n.upper, n.lower);
    const bool pureHeavenOrEarth = (n.upper == 1 && n.lower == 1) || (n.upper == 8 && n.lower == 8);
    if (settings.isQkhqb && pureHeavenOrEarth) {
        const int changedUpper = trigramOfCode(std::string_view(changedKey).substr(0, 3));
        const int changedLower = trigramOfCode(std::string_view(changedKey).substr(3, 3));
        mutualKey = mutualHexagramCode(changedUpper, changedLower);
    }
    const SixLines mainLines = linesOf(mainKey);
    // Held in a local until the end, because the assembly may throw and the chart must not be half
    // written by then.
    auto liuYaoChart = liuyao::assembleLiuYaoChart(args.moment, mainLines, flags, settings.isZiShi);

    chart.castMoment = args.moment;
    chart.movingFlags = flags;

    MeihuaChartInput record;
    record.dy = n.moving;
    record.id = chart.caseId;
    record.n1 = args.n1;
    record.n2 = args.n2;
    record.n3 = args.n3;
    record.sc = args.sc;
    record.sg = std::to_string(n.upper);
    record.xg = std::to_string(n.lower);
    // The final flags are stored in whichever mode was cast, so "dyl" has six entries even where a
    // single moving line decided the cast.
    record.dyl.assign(flags.begin(), flags.end());
    record.time = std::to_string(n.time);
    record.type = args.type;
    debugLogLazily([&] { return "======postDataMeihua:" + record.toJson().dump(); });
    chart.chartInput = std::move(record);
    // Runs after the move, so it has to read the record from its new place in the chart; the local
    // one is spent.
    setCastingText(chart, chart.chartInput);

    chart.mainLines = mainLines;
    chart.mutualLines = linesOf(mutualKey);
    chart.changedLines = linesOf(changedKey);
    chart.oppositeLines = linesOf(oppositeKey);
    chart.reversedLines = linesOf(reversedKey);
    chart.mainName = nameOf(mainKey);
    chart.mutualName = nameOf(mutualKey);
    chart.changedName = nameOf(changedKey);
    chart.oppositeName = nameOf(oppositeKey);
    chart.reversedName = nameOf(reversedKey);
    debugLog("main [" + join(chart.mainLines) + "] changed [" + join(chart.changedLines) + "]");

    CastOutcome outcome;
    const bool upperMoves = anyMoving(flags, 0, 3);
    const bool lowerMoves = anyMoving(flags, 3, 6);
    if (upperMoves && lowerMoves) {
        chart.crossLinesA = sixYang;
        chart.crossLinesB = sixYang;
        chart.crossNameA = "乾为天";
        chart.crossNameB = "乾为天";
        // A later cast with one moving half does not set this back to true; the caller learns of
        // the change through the outcome.
        chart.isCanGua = false;
        outcome.canGuaSwitchedOff = true;
        debugLog("--上下卦都有动爻，参卦不在显示--");
    } else if (upperMoves || lowerMoves) {
        // The changed hexagram differs from the main one only in the moving
        // half: 参Ⅰ sets that half of the main over that half of the changed,
        // 参Ⅱ the other way round.
        const std::size_t half = upperMoves ? 0 : 3;
        for (std::size_t i = 0; i < 3; ++i) {
            chart.crossLinesA[i] = chart.mainLines[half + i];
            chart.crossLinesA[3 + i] = chart.changedLines[half + i];
            chart.crossLinesB[i] = chart.changedLines[half + i];
            chart.crossLinesB[3 + i] = chart.mainLines[half + i];
        }
        chart.crossNameA = nameOf(keyOf(chart.crossLinesA));
        chart.crossNameB = nameOf(keyOf(chart.crossLinesB));
    }

    chart.inlineTextKey = mainKey;
    chart.inlineTextMarks = flags;

    // The lowest moving line, 0-based from the bottom: flags run top first.
    for (int i = 0; i < 6; ++i) {
        if (flags[static_cast<std::size_t>(5 - i)] == 1) {
            chart.ceGui = ceGuiOf(chart.mainName, i); // every main name is in the table
            debugLogLazily([&] {
                return "---" + chart.mainName + "---计算策轨数===" + (chart.ceGui ? chart.ceGui->toJson().dump() : "{}");
            });
            break;
        }
    }

    chart.liuYaoChart = std::move(liuYaoChart);
    return outcome;
}

} // namespace ovantu::meihua

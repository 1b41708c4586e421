/*
 * Turns what the input panel holds into one cast. castFromPanel picks a branch by mode, and the
 * number, line and random pages come down to an upper trigram, a lower trigram and moving line
 * data, while the time page passes on just a moment. The number pages first send their texts
 * through requiredNumbers, where one unusable field ends the cast with the toast. Apart from the
 * process-wide random generator no state is kept here, so the outcome depends on the inputs and on
 * nextInt.
 */
#include "meihua/PanelRules.h"

#include "base/DebugLog.h"
#include "hexagram/HexagramKeys.h"

#include <algorithm>

namespace ovantu::meihua {
namespace {

// The value of a number field: "" is 0; nothing for a text that is not one to
// ten digits (the field lets no other text through).
std::optional<std::int64_t> fieldValue(std::string_view text)
{
    if (text.empty())
        return 0;
    // The length check bounds the loop below: ten digits exceed 32 bits but fit easily in
    // std::int64_t, so the sum cannot overflow.
    if (text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t v = 0;
    for (char c : text)
        v = v * 10 + (c - '0'); // at most 9,999,999,999
    return v;
}

// Each required field filled with a value above 0.
std::optional<std::vector<std::int64_t>> requiredNumbers(const MeihuaPanelInputs& inputs, std::size_t count)
{
    std::vector<std::int64_t> values;
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = fieldValue(inputs.numberTexts[i]);
        // An empty field arrives as 0 and a malformed one as nullopt; both end in the same
        // refusal.
        if (!v || *v == 0)
            return std::nullopt;
        values.push_back(*v);
    }
    return values;
}

// Tens digit plus units digit, for hours and minutes: 14 gives 1 + 4 = 5, 30 gives 3 + 8 = 11 and
// 0 gives 8, so the sum never reaches 0 for them.
int digitSum(int n)
{
    const int units = n % 10;
    return n / 10 + (units == 0 ? 8 : units);
}

PanelCast refused()
{
    return {std::nullopt, std::string(positiveIntegerToast)};
}

PanelCast sent(MeihuaPanelResult r)
{
    return {std::move(r), {}};
}

} // namespace

int trigramNumberOf(std::int64_t x)
{
    if (x >= 1 && x <= 8)
        return static_cast<int>(x);
    // C++ remainders take the sign of the dividend, so 8 is added before the second remainder: -3
    // becomes 5, while 16 leaves 0 and is read as 8.
    const auto r = static_cast<int>(((x % 8) + 8) % 8);
    return r == 0 ? 8 : r;
}

int movingLineOf(std::int64_t x)
{
    if (x >= 1 && x <= 6)
        return static_cast<int>(x);
    const auto r = static_cast<int>(((x % 6) + 6) % 6);
    return r == 0 ? 6 : r;
}

int hourNumberOf(int hour)
{
    const int h0 = ((hour % 24) + 24) % 24;
    // Moving the clock on by one hour puts 23 and 0 in the same pair: both give 1, hours 1 and 2
    // give 2, and hour 22 gives 23 / 2 + 1 = 12.
    return ((h0 + 1) % 24) / 2 + 1; // [1, 12]
}

hexagram::TimeNumbers meiHuaHourMinuteNumbers(const calendar::DateTime& moment, int rule)
{
    int h = moment.hour;
    int m = moment.minute;
    if (rule == 1) {
        h = digitSum(moment.hour);
        m = digitSum(moment.minute);
        debugLog("Hour sum: " + std::to_string(h) + "  Minute sum: " + std::to_string(m));
    }
    hexagram::TimeNumbers n;
    n.sg = trigramNumberOf(h);
    n.xg = trigramNumberOf(m);
    // The moving line comes from the unreduced h and m, not from sg and xg. With rule 1, 14:30
    // gives h 5 and m 11, so sg is 5, xg is 3 and dy is D(16) = 4.
    n.dy = movingLineOf(h + m);
    n.time = calendar::epochMillisecondsOfChinaDateTime(moment);
    debugLog(std::to_string(h) + " " + std::to_string(m));
    debugLog(std::to_string(n.sg) + " " + std::to_string(n.xg) + " " + std::to_string(n.dy));
    return n;
}

std::array<int, 2> linesToTrigrams(std::span<const int> values)
{
    // Compares three values starting at `from` with each row of the trigram table. The size check
    // comes first because std::equal would otherwise read past the end of a short span.
    auto half = [&](std::size_t from) {
        if (values.size() < from + 3)
            return 0;
        for (std::size_t t = 0; t < hexagram::trigramLines.size(); ++t) {
            const auto& row = hexagram::trigramLines[t];
            if (std::equal(row.begin(), row.end(), values.begin() + static_cast<std::ptrdiff_t>(from)))
                return static_cast<int>(t) + 1;
        }
        return 0;
    };
    return {half(0), half(3)};
}

CastArguments MeihuaPanelResult::castArguments() const
{
    return {type, dateTime, sgVal, xgVal, bVal, dlVal, n1, n2, n3, sc};
}

NextInt systemNextInt()
{
    // Used from the user-interface thread only, like every cast.
    static std::mt19937 generator{std::random_device{}()};
    // The generator is static, so the lambda captures nothing and may outlive this call; all
    // functions returned from here draw from one sequence.
    return [](int k) { return std::uniform_int_distribution<int>(0, k - 1)(generator); };
}

PanelCast castFromPanel(int mode, const MeihuaPanelInputs& inputs, const NextInt& nextInt)
{
    MeihuaPanelResult r;
    r.dateTime = inputs.clockDate;
    const int hour = hourNumberOf(inputs.clockDate.hour); // always from the clock moment
    switch (mode) {
    case panelmode::time:
        r.type = castmode::time;
        // No numbers are worked out for this page: sgVal, xgVal and bVal go out with their default
        // of 1.
        r.dateTime = inputs.sunTimeRadioVal == 1 ? inputs.trueDate : inputs.clockDate;
        return sent(r);
    case panelmode::hourMinute: {
        // Works from the clock moment even when sunTimeRadioVal is 1.
        const auto n = meiHuaHourMinuteNumbers(inputs.clockDate, inputs.shiFenMethod);
        debugLog("===== guaInfo == " + n.toJson().dump());
        r.type = castmode::hourMinute;
        r.sgVal = n.sg;
        r.xgVal = n.xg;
        r.bVal = n.dy;
        return sent(r);
    }
    case panelmode::twoNumbers: {
        debugLog("输入的数字是: " + inputs.numberTexts[0] + " " + inputs.numberTexts[1] + " " +
                 (inputs.addHour ? "true" : "false") + " " + std::to_string(hour));
        // Just the first two fields are checked, so text left in the third by the three-number
        // page cannot block this cast.
        const auto v = requiredNumbers(inputs, 2);
        if (!v)
            return refused();
        std::int64_t s = (*v)[0] + (*v)[1];
        r.type = castmode::twoNumbers;
        if (inputs.addHour) {
            // The hour enters the moving line and leaves both trigrams alone. Numbers 12 and 7 at
            // hour number 3 give upper 4, lower 7 and moving line D(22) = 4.
            s += hour;
            r.type = castmode::twoNumbersWithHour;
        }
        r.sgVal = trigramNumberOf((*v)[0]);
        r.xgVal = trigramNumberOf((*v)[1]);
        r.bVal = movingLineOf(s);
        r.n1 = (*v)[0];
        r.n2 = (*v)[1];
        // The hour number is handed on even when the switch is off; the type tells whether it was
        // counted.
        r.sc = hour;
        debugLog("上卦: " + std::to_string(r.sgVal));
        debugLog("下卦: " + std::to_string(r.xgVal));
        debugLog("动爻: " + std::to_string(r.bVal));
        debugLog("类型: " + std::to_string(r.type));
        return sent(r);
    }
    case panelmode::threeNumbers: {
        const auto v = requiredNumbers(inputs, 3);
        if (!v)
            return refused();
        const auto [n1, n2, n3] = std::array{(*v)[0], (*v)[1], (*v)[2]};
        r.sgVal = trigramNumberOf(n1);
        std::int64_t s = n3;
        // Method 1 puts the third number into the lower trigram and all three into the moving
        // line. For 5, 9, 4 it gives lower T(13) = 5 and line D(18) = 6; the other method gives
        // lower T(9) = 1 and line D(4) = 4.
        if (inputs.threeNumMethod == 1) {
            r.xgVal = trigramNumberOf(n2 + n3);
            s = n1 + n2 + n3;
        } else {
            r.xgVal = trigramNumberOf(n2);
        }
        r.type = castmode::threeNumbers;
        if (inputs.addHour) {
            s += hour;
            r.type = castmode::threeNumbersWithHour;
        }
        r.bVal = movingLineOf(s);
        r.n1 = n1;
        r.n2 = n2;
        r.n3 = n3;
        r.sc = hour;
        debugLog(std::to_string(r.sgVal) + "-" + std::to_string(r.xgVal) + "-" + std::to_string(r.bVal));
        return sent(r);
    }
    case panelmode::chosenLines: {
        std::array<int, 6> values{};
        r.dlVal.resize(6);
        for (std::size_t i = 0; i < 6; ++i) {
            values[i] = inputs.chosenLines[i] ? 1 : 0;
            r.dlVal[i] = inputs.chosenMoving[i] ? 1 : 0;
        }
        const auto [upper, lower] = linesToTrigrams(values); // both found: the values are 0/1
        debugLog(std::to_string(upper) + "," + std::to_string(lower) + " - " + [&] {
            std::string flags;
            for (int f : r.dlVal)
                flags += std::to_string(f);
            return flags;
        }());
        r.type = castmode::chosenLines;
        r.sgVal = upper;
        r.xgVal = lower;
        // Moving lines travel as flags in dlVal here, since several or none may be marked; bVal 0
        // replaces the default 1, which would name a line.
        r.bVal = 0;
        return sent(r);
    }
    case panelmode::random:
        r.type = castmode::random;
        r.dateTime = inputs.now;
        // Separate statements fix the order of the draws, so a seeded generator gives a repeatable
        // cast.
        r.sgVal = nextInt(8) + 1;
        r.xgVal = nextInt(8) + 1;
        r.bVal = nextInt(6) + 1;
        return sent(r);
    default:
        // An unknown mode returns neither result nor toast, so callers must test both members.
        return {};
    }
}

} // namespace ovantu::meihua

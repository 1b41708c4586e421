/*
 * Turns a pillar info list, a stem or branch text, a panel size or a clock moment into values the
 * chart pages can draw. Star lookups all go through commonShenShaStars; its 24 results become
 * "name-target" entries, which chunk cuts into lines for both the copy text and the panel. The
 * growth-stage panel keeps its own row and rule and reloads its twelve texts from them. Text that
 * is not recognised mostly ends as an empty string, row 0 or no value, while a true-solar moment
 * is refused if its longitude cannot be read or its result leaves the calendar's years.
 */
#include "kit/display/models/ChartComponents.h"

#include "base/DebugLog.h"
#include "calendar/StemBranchTables.h"
#include "calendar/ShenShaTables.h"
#include "calendar/CalendarError.h"
#include "calendar/DateTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovantu::kitdisplay {

namespace {

using calendar::LiuRenShenShaTables;

// Decides both the table a star is read from and the pillar text that keys it. XunDing differs
// from the rest: its lookup takes the xun head's text alone, without the star's name.
enum class Source { DayBranch, DayStem, XunDing, MonthBranch, MonthBranchExtra, YearBranch };

// The name is the key in the lookup table as well as the label shown, so changing its text also
// changes what is looked up.
struct StarSpec {
    std::string_view name;
    Source source;
};

// The fixed order of the panel and of the summary.
constexpr std::array<StarSpec, 24> kStars{{
    {"驿马", Source::DayBranch},   {"桃花", Source::DayBranch},        {"日禄", Source::DayStem},
    {"日德", Source::DayStem},     {"破碎", Source::DayBranch},        {"文昌", Source::DayStem},
    {"旬丁", Source::XunDing},     {"医星", Source::MonthBranch},      {"生气", Source::MonthBranch},
    {"死气", Source::MonthBranch}, {"死神", Source::MonthBranch},      {"天喜", Source::MonthBranchExtra},
    {"孤辰", Source::MonthBranchExtra}, {"寡宿", Source::MonthBranchExtra}, {"火鬼", Source::MonthBranchExtra},
    {"贵人", Source::DayStem},     {"丧门", Source::YearBranch},       {"吊客", Source::YearBranch},
    {"游都", Source::DayStem},     {"病符", Source::YearBranch},       {"血支", Source::MonthBranch},
    {"哭神", Source::MonthBranchExtra}, {"天马", Source::MonthBranch}, {"丧车", Source::MonthBranchExtra},
}};

// Gives an empty view past the end, so a short list takes the same path as an unknown text. The
// view points into the caller's list and must not outlive it.
std::string_view item(std::span<const std::string> list, std::size_t i)
{
    return i < list.size() ? std::string_view(list[i]) : std::string_view{};
}

// perLine must be above 0, or the loop would never advance. The last line may be shorter, but none
// is ever empty, which commonShenShaPanelLines needs for its back() call.
std::vector<std::vector<std::string>> chunk(const std::vector<std::string>& entries, std::size_t perLine)
{
    std::vector<std::vector<std::string>> lines;
    for (std::size_t i = 0; i < entries.size(); i += perLine)
        lines.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(i),
                           entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), i + perLine)));
    return lines;
}

// A star without a target keeps its place as a bare "驿马-", so the line breaks fall after the same
// stars whatever the pillars hold.
std::vector<std::string> starEntries(std::span<const std::string> pillarInfo)
{
    std::vector<std::string> entries;
    entries.reserve(24);
    for (const ShenShaStar& star : commonShenShaStars(pillarInfo))
        entries.push_back(star.name + "-" + star.target);
    return entries;
}

} // namespace

std::array<ShenShaStar, 24> commonShenShaStars(std::span<const std::string> pillarInfo)
{
    // -1 for a text outside its list: the tables then give "".
    const int yearBranch = calendar::branchIndexOf(item(pillarInfo, 1));
    const int monthBranch = calendar::branchIndexOf(item(pillarInfo, 3));
    const int dayStem = calendar::stemIndexOf(item(pillarInfo, 4));
    const int dayBranch = calendar::branchIndexOf(item(pillarInfo, 5));
    // Passed on as text, unlike the stem and branches, which are turned into indexes first.
    const std::string_view xunHead = item(pillarInfo, 18);

    std::array<ShenShaStar, 24> stars;
    for (std::size_t i = 0; i < kStars.size(); ++i) {
        const StarSpec& spec = kStars[i];
        std::string_view target;
        switch (spec.source) {
        case Source::DayBranch: target = LiuRenShenShaTables::byDayBranch().target(spec.name, dayBranch); break;
        case Source::DayStem: target = LiuRenShenShaTables::byDayStem().target(spec.name, dayStem); break;
        case Source::XunDing: target = LiuRenShenShaTables::xunDingOf(xunHead); break;
        case Source::MonthBranch: target = LiuRenShenShaTables::byMonthBranch().target(spec.name, monthBranch); break;
        case Source::MonthBranchExtra:
            target = LiuRenShenShaTables::byMonthBranchExtra().target(spec.name, monthBranch);
            break;
        case Source::YearBranch: target = LiuRenShenShaTables::byYearBranch().target(spec.name, yearBranch); break;
        }
        stars[i] = {std::string(spec.name), std::string(target)};
    }
    return stars;
}

// Here 1 chooses eight to a line, while commonShenShaPanelLines does so for 0; a value of 0 or 1
// therefore gives the two functions different shapes.
std::string shenShaSummaryText(std::span<const std::string> pillarInfo, int layout)
{
    std::string text;
    for (const auto& line : chunk(starEntries(pillarInfo), layout == 1 ? 8 : 4)) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0)
                text += ' ';
            text += line[i];
        }
        text += '\n';
    }
    return text;
}

std::vector<std::vector<std::string>> commonShenShaPanelLines(std::span<const std::string> pillarInfo, int layout)
{
    auto lines = chunk(starEntries(pillarInfo), layout == 0 ? 8 : 4);
    for (auto& line : lines) {
        // With eight to a line the ends are 医星, 贵人 and 丧车, so only 丧车 is padded; with four, 日德,
        // 天喜, 病符 and 丧车 are.
        std::string& last = line.back();
        // 医星 and 贵人 carry two branches; the other line ends are padded to match.
        if (!last.starts_with("医星-") && !last.starts_with("贵人-"))
            last += "　";
    }
    return lines;
}

void GrowthStagePanelState::initState(std::string_view dayStem, int isWaterSoil)
{
    // An unknown stem comes back as -1, which max turns into row 0.
    selectedRow = std::max(0, calendar::stemIndexOf(dayStem));
    waterSoil = isWaterSoil;
    loadStages();
}

void GrowthStagePanelState::loadStages()
{
    // The clamped value is written back, so the selection and the loaded stages agree even after
    // an index outside the rows was set.
    selectedRow = std::clamp(selectedRow, 0, 14);
    const std::string_view label = calendar::growthStageRowLabels[static_cast<std::size_t>(selectedRow)];
    const auto& table = waterSoil != 0 ? calendar::growthStageTableWaterEarth() : calendar::growthStageTableFireEarth();
    const calendar::BranchRow* row = calendar::growthStageRow(table, label);
    std::string joined;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // A label without a row empties all twelve texts, so branches of the previous selection do
        // not stay on show.
        stages[i] = row ? std::string((*row)[i]) : std::string();
        joined += stages[i];
    }
    debugLog("==selectedWxTypeIndex:" + std::to_string(waterSoil) + "====text:" + std::string(label) + "==:" + joined);
}

const std::array<std::string_view, 12>& GrowthStagePanelState::cellLabels()
{
    static constexpr std::array<std::string_view, 12> labels{"长-", "沐-", "冠-", "临-", "帝-", "衰-",
                                                             "病-", "死-", "墓-", "绝-", "胎-", "养-"};
    return labels;
}

double roundedOutlineLength(double width, double height)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    if (!(width > 0) || !(height > 0))
        return 0;
    // The radius shrinks so that opposite corners cannot overlap. For 100 by 40 it is 8, giving
    // 168 + 48 + 50.27 = 266.27; for 10 by 4 it is 2, and the short sides have no straight part
    // left.
    const double r = std::min({8.0, width / 2, height / 2});
    return 2 * (width - 2 * r) + 2 * (height - 2 * r) + 2 * std::numbers::pi * r;
}

std::vector<DashRange> outlineDashes(double outlineLength)
{
    std::vector<DashRange> dashes;
    // A length of 8 gives 0 to 2, 3.5 to 5.5 and 7 to 8, the last one cut short; a length of 0
    // gives none.
    for (double d = 0; d < outlineLength; d += 3.5)
        dashes.push_back({d, std::min(d + 2, outlineLength)});
    return dashes;
}

std::optional<std::uint32_t> fiveElementColour(std::string_view text)
{
    struct Phase {
        std::string_view characters; // UTF-8, three bytes a character
        std::uint32_t colour;
    };
    static constexpr std::array<Phase, 5> phases{{
        {"甲乙寅卯", 0xFF1AAD19},
        {"丙丁巳午", 0xFFC0281B},
        {"戊己丑辰未戌", 0xFF8A7226},
        {"庚辛申酉", 0xFFE29636},
        {"壬癸子亥", 0xFF3478F6},
    }};
    // Counts bytes, not characters: one of the characters below takes three in UTF-8, so two
    // together are six and are refused here.
    if (text.size() != 3)
        return std::nullopt;
    for (const Phase& phase : phases) {
        // Steps by whole characters, so a match cannot begin in the middle of one and run into the
        // next.
        for (std::size_t i = 0; i + 3 <= phase.characters.size(); i += 3) {
            if (phase.characters.substr(i, 3) == text)
                return phase.colour;
        }
    }
    return std::nullopt;
}

std::int64_t trueSolarMilliseconds(std::int64_t clockMilliseconds, std::span<const calendar::CorrectionRow> rows)
{
    // The correction works in seconds, so the result is always a multiple of 1000 and the clock's
    // milliseconds are not kept.
    return calendar::toTrueSolarSeconds(clockMilliseconds, rows) * 1000;
}

std::optional<TrueSolarMoment> trueSolarMoment(std::int64_t clockMilliseconds, std::string_view longitude)
{
    static const std::int64_t first = calendar::epochMillisecondsOfChinaDateTime({1900, 1, 1, 0, 0, 0, 0});
    static const std::int64_t last = calendar::epochMillisecondsOfChinaDateTime({2099, 12, 31, 23, 59, 59, 999});
    // Far outside the range the day of the clock moment is meaningless; the
    // bound also keeps the arithmetic below far from overflow.
    constexpr std::int64_t day = 86'400'000;
    // One day of slack on each side leaves room for the correction: a clock moment just before
    // 1900 may still be moved into the range. The exact limits are applied to the result further
    // down.
    if (clockMilliseconds < first - day || clockMilliseconds > last + day)
        return std::nullopt;
    TrueSolarMoment moment;
    try {
        moment.longitudeRow = calendar::longitudeTimeOffset(longitude);
    } catch (const calendar::CalendarError& e) {
        debugLog(std::string("true solar time: ") + e.what());
        return std::nullopt;
    }
    // Month and day come from the uncorrected clock moment, so a correction that crosses midnight
    // does not change which row is used.
    const calendar::DateTime clock = calendar::chinaDateTimeFromEpochMilliseconds(clockMilliseconds);
    // Every real day has its row; the fallback only guards the type.
    moment.dayRow = calendar::equationOfTimeRow(clock.month, clock.day).value_or(calendar::CorrectionRow{"+", "0:0:0"});
    const auto rows = moment.rows();
    moment.milliseconds = trueSolarMilliseconds(clockMilliseconds, rows);
    // Tested after the correction, as a clock moment within the range can be carried over either
    // end by it.
    if (moment.milliseconds < first || moment.milliseconds > last) {
        debugLog("true solar time: outside 1900-2099 for " + std::to_string(clockMilliseconds));
        return std::nullopt;
    }
    return moment;
}

} // namespace ovantu::kitdisplay

/*
 * Builds the wheel texts and tracks the chosen positions of the small picker sheets. Where a stem
 * limits its branches, the state holds a short list for the current stem's polarity and a position
 * in that list; result() converts that position back to an index in the full branch list. Handlers
 * ignore positions outside their wheel, while initState replaces them with 0. initState has to run
 * before the handlers and result(), since it builds the lists or sizes they check against.
 */
#include "kit/models/WheelPickers.h"

#include "calendar/StemBranchTables.h"

#include <algorithm>
#include <span>

namespace ovantu::kit {
namespace {

constexpr std::string_view kYangStems[] = {"甲", "丙", "戊", "庚", "壬"};
constexpr std::string_view kYangBranches[] = {"子", "寅", "辰", "午", "申", "戌"};
// Both polarity lists have six entries, so a position valid in one is valid in the other: position
// 2 is 辰 above and 巳 here.
constexpr std::string_view kYinBranches[] = {"丑", "卯", "巳", "未", "酉", "亥"};

// The size is cast to int, not `i` to unsigned, so a negative position compares as negative and is
// rejected.
bool within(int i, std::size_t size) { return i >= 0 && i < static_cast<int>(size); }

std::vector<std::string> withHead(std::string_view head, std::span<const std::string_view> items,
                                  std::string_view suffix = {})
{
    std::vector<std::string> out;
    // With a head the items start at position 1; without one, position and item index are the
    // same.
    if (!head.empty())
        out.emplace_back(head);
    for (std::string_view item : items)
        out.push_back(std::string(item) + std::string(suffix));
    return out;
}

// Position of the branch named by a full-list index (its placeholder at 0
// when `hasPlaceholder`) in a parity list; 0 when the list lacks it.
int positionIn(const std::vector<std::string>& options, int fullIndex, bool hasPlaceholder)
{
    // Full index 4 in 干 子 丑 寅 卯 is branch 3, 卯, which sits at position 2 of 干 丑 卯 巳. fullIndexOf
    // makes the same trip backwards.
    const int branch = hasPlaceholder ? fullIndex - 1 : fullIndex;
    if (branch < 0 || branch >= 12)
        return 0;
    const std::string text(calendar::branchAt(branch));
    const auto it = std::find(options.begin(), options.end(), text);
    // Position 0 is the placeholder if the list has one, otherwise its first branch.
    return it == options.end() ? 0 : static_cast<int>(it - options.begin());
}

// The full-list index of the item at `position` of a parity list.
int fullIndexOf(const std::vector<std::string>& options, int position, bool hasPlaceholder)
{
    if (!within(position, options.size()))
        return 0;
    // The text is looked up rather than computed from the position, so the result does not depend
    // on which polarity list is in use.
    const std::optional<int> branch = branchNumberOf(options[position]);
    if (!branch)
        return 0; // the placeholder
    return hasPlaceholder ? *branch + 1 : *branch;
}

} // namespace

std::vector<std::string> branchesForStem(std::string_view stem, std::string_view placeholder)
{
    const bool yang = std::find(std::begin(kYangStems), std::end(kYangStems), stem) != std::end(kYangStems);
    return withHead(placeholder, yang ? std::span<const std::string_view>(kYangBranches)
                                      : std::span<const std::string_view>(kYinBranches));
}

std::optional<int> branchNumberOf(std::string_view branch)
{
    const int i = calendar::branchIndexOf(branch);
    if (i < 0)
        return std::nullopt;
    return i;
}

const std::vector<std::string>& stemBranchStemItems()
{
    static const auto items = withHead("天", calendar::tianGanList);
    return items;
}

const std::vector<std::string>& guaZhuStemItems()
{
    static const auto items = withHead("干", calendar::tianGanList);
    return items;
}

const std::vector<std::string>& dayStemItems()
{
    static const auto items = withHead({}, calendar::tianGanList);
    return items;
}

const std::vector<std::string>& genderItems()
{
    static const std::vector<std::string> items{"男命", "女命"};
    return items;
}

const std::vector<std::string>& genderItemsWithTitle()
{
    static const std::vector<std::string> items{"性别", "男命", "女命"};
    return items;
}

std::string yearPillarOf(int year)
{
    // C++ % keeps the sign of the dividend, so adding the modulus and reducing again keeps years
    // before 4 in range: year 3 gives 9 and 11. For 1901, 1897 gives stem 7 and branch 1, 辛丑.
    const int stem = ((year - 4) % 10 + 10) % 10;
    const int branch = ((year - 4) % 12 + 12) % 12;
    return std::string(calendar::stemAt(stem)) + std::string(calendar::branchAt(branch));
}

const std::vector<std::string>& natalYearItems()
{
    static const auto items = [] {
        std::vector<std::string> out;
        // Both ends are included, giving 200 items; position p stands for the year natalYearFirst
        // + p.
        for (int y = natalYearFirst; y <= 2100; ++y)
            out.push_back(std::to_string(y) + "-" + yearPillarOf(y));
        return out;
    }();
    return items;
}

const std::vector<std::string>& benMingItems()
{
    static const auto items = withHead("本命", calendar::diZhiList, "岁");
    return items;
}

const std::vector<std::string>& qiMenJuItems()
{
    static const auto items = [] {
        // qiMenJuOfPosition relies on this order: the default, then nine 阳遁 items, then nine 阴遁
        // items.
        std::vector<std::string> out{"默认"};
        for (int n = 1; n <= 9; ++n)
            out.push_back("阳遁" + std::to_string(n) + "局");
        for (int n = 1; n <= 9; ++n)
            out.push_back("阴遁" + std::to_string(n) + "局");
        return out;
    }();
    return items;
}

std::optional<int> qiMenJuOfPosition(int position)
{
    if (position < 0 || position > 18)
        return std::nullopt;
    // Position 9 stays 9, position 10 becomes -1 and position 18 becomes -9.
    return position <= 9 ? position : -(position - 9);
}

const std::vector<std::string>& branchItems()
{
    static const auto items = withHead({}, calendar::diZhiList);
    return items;
}

std::vector<std::string> suffixedBranchItems(std::string_view suffix)
{
    return withHead({}, calendar::diZhiList, suffix);
}

std::optional<int> PillarPick::stem() const
{
    if (stemPosition < 1 || stemPosition > 10)
        return std::nullopt;
    return stemPosition - 1;
}

std::optional<int> PillarPick::branch() const
{
    // branchIndex counts in the full list, not in the six-branch list on the wheel, so 1 is 子 and
    // 12 is 亥.
    if (branchIndex < 1 || branchIndex > 12)
        return std::nullopt;
    return branchIndex - 1;
}

// ---------------------------------------------------------------- stem-branch

void StemBranchPickerState::setStem(int position)
{
    // The index is not checked here; callers pass a position that has already been tested with
    // within().
    branchOptions = branchesForStem(stemBranchStemItems()[position], "干");
}

void StemBranchPickerState::initState(int stem, int branch)
{
    stemIndex = within(stem, stemBranchStemItems().size()) ? stem : 0;
    setStem(stemIndex);
    // The options must be built first, as the search runs in them. A branch of the other polarity
    // is not found and starts at the placeholder: stem 1 (甲) with branch 2 (丑) gives 0.
    branchPosition = positionIn(branchOptions, branch, true);
}

void StemBranchPickerState::onStemChanged(int position)
{
    if (!within(position, stemBranchStemItems().size()))
        return;
    setStem(position);
    stemIndex = position;
    // This also happens when the same stem is reported again.
    branchPosition = 0;
}

void StemBranchPickerState::onBranchChanged(int position)
{
    if (within(position, branchOptions.size()))
        branchPosition = position;
}

PillarPick StemBranchPickerState::result() const
{
    return {stemIndex, fullIndexOf(branchOptions, branchPosition, true)};
}

// ---------------------------------------------------------------- four pillars

void FourPillarPickerState::setDayStem(int position)
{
    dayBranchOptions = branchesForStem(dayStemItems()[position]);
}

void FourPillarPickerState::initState(int yearBranch, int monthBranch, int dayStem, int dayBranch, int hourBranch)
{
    dayStemIndex = within(dayStem, 10) ? dayStem : 0;
    setDayStem(dayStemIndex);
    yearBranchIndex = within(yearBranch, 12) ? yearBranch : 0;
    monthBranchIndex = within(monthBranch, 12) ? monthBranch : 0;
    hourBranchIndex = within(hourBranch, 12) ? hourBranch : 0;
    // There is no placeholder here, so a day branch that does not suit the stem starts at the
    // first one: 甲 with 丑 becomes 子.
    dayBranchPosition = positionIn(dayBranchOptions, dayBranch, false);
}

void FourPillarPickerState::onYearBranchChanged(int position)
{
    if (within(position, 12))
        yearBranchIndex = position;
}

void FourPillarPickerState::onMonthBranchChanged(int position)
{
    if (within(position, 12))
        monthBranchIndex = position;
}

void FourPillarPickerState::onDayStemChanged(int position)
{
    if (!within(position, 10))
        return;
    // dayBranchPosition is left alone: 甲 with position 2 is 辰, and after a turn to 乙 the same
    // position reads 巳.
    setDayStem(position);
    dayStemIndex = position;
}

void FourPillarPickerState::onDayBranchChanged(int position)
{
    if (within(position, dayBranchOptions.size()))
        dayBranchPosition = position;
}

void FourPillarPickerState::onHourBranchChanged(int position)
{
    if (within(position, 12))
        hourBranchIndex = position;
}

FourPillarPick FourPillarPickerState::result() const
{
    // Only the day branch needs converting; the other wheels show full lists, so their positions
    // are already the indexes. Position 2 of the yin list, 巳, comes back as 5.
    return {yearBranchIndex, monthBranchIndex, dayStemIndex, fullIndexOf(dayBranchOptions, dayBranchPosition, false),
            hourBranchIndex};
}

// ---------------------------------------------------------------- 卦主

void GuaZhuPickerState::setStem(int position)
{
    branchOptions = branchesForStem(guaZhuStemItems()[position], "支");
}

void GuaZhuPickerState::initState(int stem, int branch, int gender)
{
    stemIndex = within(stem, guaZhuStemItems().size()) ? stem : 0;
    setStem(stemIndex);
    branchPosition = positionIn(branchOptions, branch, true);
    // The limit 3 matches genderItemsWithTitle, where 0 is the title.
    genderIndex = within(gender, 3) ? gender : 0;
}

void GuaZhuPickerState::onStemChanged(int position)
{
    if (!within(position, guaZhuStemItems().size()))
        return;
    // Either polarity gives seven options including the placeholder, so branchPosition stays valid
    // and a placeholder stays a placeholder.
    setStem(position);
    stemIndex = position;
}

void GuaZhuPickerState::onBranchChanged(int position)
{
    if (within(position, branchOptions.size()))
        branchPosition = position;
}

void GuaZhuPickerState::onGenderChanged(int position)
{
    if (within(position, 3))
        genderIndex = position;
}

GuaZhuPick GuaZhuPickerState::result() const
{
    return {{stemIndex, fullIndexOf(branchOptions, branchPosition, true)}, genderIndex};
}

// ---------------------------------------------------------------- simple sheets

void SimplePickerState::initState(std::vector<int> start, std::vector<std::size_t> wheelSizes)
{
    sizes = std::move(wheelSizes);
    // There is one position per wheel, whatever the length of `start`: missing starting values
    // stay 0 and surplus ones are ignored.
    positions.assign(sizes.size(), 0);
    for (std::size_t w = 0; w < sizes.size() && w < start.size(); ++w)
        positions[w] = within(start[w], sizes[w]) ? start[w] : 0;
}

void SimplePickerState::onChanged(int wheel, int position)
{
    // The wheel is tested first because sizes[wheel] may be read only once that index is known to
    // be valid.
    if (within(wheel, positions.size()) && within(position, sizes[wheel]))
        positions[wheel] = position;
}

} // namespace ovantu::kit

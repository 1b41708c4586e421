/*
 * Checks the wheel pickers for stems and branches and the plain list pickers. The stem decides
 * which of two six-item branch lists is offered, so a stem change swaps the list under the current
 * branch position. One picker then returns to the placeholder, while the other two keep the
 * position. Results turn list positions back into branch numbers, which count from 1 where 0 is
 * the placeholder and from 0 in the four-pillar picker.
 */
#include "kit/models/WheelPickers.h"

#include <gtest/gtest.h>

using namespace ovantu::kit;

namespace {
using Texts = std::vector<std::string>;
// The two lists run in parallel: the same position in kYin is the branch that directly follows the
// one in kYang, as 寅 and 卯 at position 1.
const Texts kYang{"子", "寅", "辰", "午", "申", "戌"};
const Texts kYin{"丑", "卯", "巳", "未", "酉", "亥"};
// The placeholder takes position 0 and moves the branches up by one.
Texts with(const char* head, const Texts& list)
{
    Texts out{head};
    out.insert(out.end(), list.begin(), list.end());
    return out;
}
} // namespace

TEST(ParityRule, BranchesForEveryStemItem)
{
    struct Case {
        const char* stem;
        const char* placeholder;
        Texts expected;
    };
    // Placeholder stems such as 天, 干 and 支 get the kYin list, and an empty placeholder adds no
    // item at all.
    const Case cases[] = {
        {"甲", "干", with("干", kYang)}, {"乙", "干", with("干", kYin)}, {"天", "干", with("干", kYin)},
        {"干", "支", with("支", kYin)}, {"壬", "支", with("支", kYang)}, {"癸", "", kYin},
        {"戊", "", kYang},
    };
    for (const Case& c : cases)
        EXPECT_EQ(branchesForStem(c.stem, c.placeholder), c.expected) << c.stem;
}

TEST(StemBranchPicker, OpensOnTheCallersPillar)
{
    struct Case {
        int stem, branch;
        Texts options;
        int position;
    };
    const Case cases[] = {
        {1, 1, with("干", kYang), 1},  // 甲 子
        {2, 2, with("干", kYin), 1},   // 乙 丑
        {0, 0, with("干", kYin), 0},   // placeholders
        {2, 1, with("干", kYin), 0},   // 乙 with 子: not in the list, first item
        {11, 99, with("干", kYin), 0}, // stored garbage starts on the placeholders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stem << "/" << c.branch);
        StemBranchPickerState s;
        s.initState(c.stem, c.branch);
        EXPECT_EQ(s.branchOptions, c.options);
        EXPECT_EQ(s.branchPosition, c.position);
    }
}

TEST(StemBranchPicker, StemChangeResetsTheBranchToThePlaceholder)
{
    StemBranchPickerState s;
    s.initState(1, 7); // 甲 午
    EXPECT_EQ(s.branchOptions[s.branchPosition], "午");
    EXPECT_EQ(s.result(), (PillarPick{1, 7}));
    s.onStemChanged(2); // 乙
    EXPECT_EQ(s.branchOptions[s.branchPosition], "干");
    const PillarPick pick = s.result();
    EXPECT_EQ(pick, (PillarPick{2, 0}));
    EXPECT_EQ(pick.stem(), 1);
    EXPECT_FALSE(pick.branch().has_value());
    // Position 2 behind the placeholder is 卯, the fourth branch, so the pick stores 4, while
    // branch() counts from zero and gives 3.
    s.onBranchChanged(2); // 卯
    EXPECT_EQ(s.result(), (PillarPick{2, 4}));
    EXPECT_EQ(s.result().branch(), 3);
    s.onStemChanged(0);
    EXPECT_FALSE(s.result().stem().has_value());
}

TEST(FourPillarPicker, DayBranchKeepsItsPositionAcrossPolarity)
{
    FourPillarPickerState s;
    // No placeholder here, so numbers count from zero: branch 2 is 寅, at position 1 of its list.
    // Switching to 乙 keeps position 1, which now means 卯, number 3.
    s.initState(0, 2, 0, 2, 11); // day 甲寅
    EXPECT_EQ(s.dayBranchOptions, kYang);
    EXPECT_EQ(s.dayBranchPosition, 1);
    s.onDayStemChanged(1); // 乙
    EXPECT_EQ(s.dayBranchOptions[s.dayBranchPosition], "卯");
    EXPECT_EQ(s.result(), (FourPillarPick{0, 2, 1, 3, 11}));

    s.initState(0, 0, 0, 4, 0); // 甲辰 → 乙巳
    s.onDayStemChanged(1);
    EXPECT_EQ(s.dayBranchPosition, 2);
    EXPECT_EQ(s.result().dayBranch, 5);
}

TEST(GuaZhuPicker, PlaceholdersAndPolarity)
{
    GuaZhuPickerState s;
    s.initState(0, 0, 0);
    EXPECT_EQ(s.branchOptions, with("支", kYin));
    EXPECT_EQ(s.result(), (GuaZhuPick{{0, 0}, 0}));
    // A stored 0 means nothing chosen and must not be read as the first branch.
    EXPECT_FALSE(s.result().pillar.branch().has_value());

    s.initState(1, 3, 2); // 甲 寅 女命
    EXPECT_EQ(s.branchPosition, 2);
    s.onStemChanged(2); // 乙: the position stays, now 卯
    EXPECT_EQ(s.branchOptions[s.branchPosition], "卯");
    EXPECT_EQ(s.result(), (GuaZhuPick{{2, 4}, 2}));
}

TEST(SimplePickers, ItemsAndPositions)
{
    const Texts& years = natalYearItems();
    ASSERT_EQ(years.size(), 200u);
    EXPECT_EQ(years[0], "1901-辛丑");
    EXPECT_EQ(years[1], "1902-壬寅");
    EXPECT_EQ(years[1984 - natalYearFirst], "1984-甲子");
    EXPECT_EQ(years[199], "2100-庚申");

    const Texts& ju = qiMenJuItems();
    ASSERT_EQ(ju.size(), 19u);
    EXPECT_EQ(ju[10], "阴遁1局");
    EXPECT_EQ(ju[18], "阴遁9局");
    // Positions 1 to 9 map to themselves and 10 to 18 to −1 to −9; past the end there is no value.
    EXPECT_EQ(qiMenJuOfPosition(10), -1);
    EXPECT_EQ(qiMenJuOfPosition(9), 9);
    EXPECT_FALSE(qiMenJuOfPosition(19).has_value());

    EXPECT_EQ(benMingItems().size(), 13u);
    EXPECT_EQ(benMingItems()[1], "子岁");
    EXPECT_EQ(suffixedBranchItems("时").back(), "亥时");

    SimplePickerState natal;
    // The second argument gives the list sizes; 250 does not fit 200 years and starts at 0.
    natal.initState({1, 250}, {genderItems().size(), years.size()});
    EXPECT_EQ(natal.positions, (std::vector<int>{1, 0}));
    natal.onChanged(1, 199);
    natal.onChanged(1, 200); // outside: ignored
    // There are two wheels, so a change to wheel 5 must leave both positions alone.
    natal.onChanged(5, 1);
    EXPECT_EQ(natal.positions, (std::vector<int>{1, 199}));
}

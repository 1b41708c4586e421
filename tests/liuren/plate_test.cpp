/*
 * Checks computeLiuRenPlate and three of its companion helpers against charts written out in full.
 * A plate test passes four option numbers and a pillar list and compares the returned lists cell
 * by cell: the heaven plate comes from month general and hour, the lessons are read off that
 * plate, the transmissions follow, and generals, stems and void marks are laid over them. Further
 * tests hold the list lengths and the blank cells for input out of range. The last two call
 * dayXunInfo, buildTimeGanList and buildDiJiang without a plate.
 */
#include "liuren/LiuRenPlate.h"

#include "LiuRenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovantu::liuren;

using liurentest::cells;

namespace {

std::vector<std::string> pillars(const std::string& stem, const std::string& branch, const std::string& hour)
{
    return liurentest::dayAndHour(stem, branch, hour);
}

using PlateTest = liurentest::SilentLogTest;

} // namespace

TEST_F(PlateTest, JiaZiAtYinHourWithGeneralHai)
{
    const auto list = pillars("甲", "子", "寅");
    const LiuRenPlate plate = computeLiuRenPlate({11, 3, 1, 1}, list);
    // General 11 over hour 寅 (2) shifts the plate by 11 - 2 = 9: cell i holds branch (i + 9) % 12,
    // so cell 0, earth 子, carries 酉.
    EXPECT_EQ(plate.tianPan, cells("酉 戌 亥 子 丑 寅 卯 辰 巳 午 未 申"));
    EXPECT_EQ(plate.tianJiang, cells("阴 玄 常 虎 空 龙 勾 合 雀 蛇 贵 后"));
    EXPECT_EQ(plate.diJiang, cells("虎 空 龙 勾 合 雀 蛇 贵 后 阴 玄 常"));
    EXPECT_EQ(plate.timeGanList, cells("甲 乙 丙 丁 戊 己 庚 辛 壬 癸 甲 乙"));
    // Stems go with the branches of tianPan. In the decade of 甲子, 子 takes 甲 and 酉 takes 癸; 戌 and 亥
    // get no stem and show the void mark ◎.
    EXPECT_EQ(plate.tianGan, cells("癸 ◎ ◎ 甲 乙 丙 丁 戊 己 庚 辛 壬"));
    // Pairs of lower and upper: 甲 lodges in 寅, over which 亥 stands, and over 亥 stands 申; over the
    // day branch 子 stands 酉, and over 酉 stands 午.
    EXPECT_EQ(plate.siKe, cells("甲 亥 亥 申 子 酉 酉 午"));
    EXPECT_EQ(plate.siKeTianJiang, cells("常 后 阴 蛇"));
    EXPECT_EQ(plate.siKeTianGan, cells("◎ 壬 癸 庚"));
    // Each step takes what stands over the branch before: from 午 (6), (6 + 9) % 12 = 3 is 卯, then
    // (3 + 9) % 12 = 0 is 子.
    EXPECT_EQ(plate.sanChuan, cells("午 卯 子"));
    EXPECT_EQ(plate.sanChuanLiuQin, cells("孙 兄 父"));
    EXPECT_EQ(plate.sanChuanTianGan, cells("庚 丁 甲"));
    EXPECT_EQ(plate.sanChuanTianJiang, cells("蛇 勾 虎"));
    EXPECT_EQ(plate.sanChuanKongTag, cells("　 　 　"));
    EXPECT_EQ(plate.baziList, list);
    EXPECT_EQ(lessonKey(plate), "甲子亥");
}

TEST_F(PlateTest, DayNobleAtNightHourRunsForward)
{
    const LiuRenPlate night = computeLiuRenPlate({11, 3, 1, 1}, pillars("甲", "子", "寅"));
    for (const LiuRenPlateOptions options : {LiuRenPlateOptions{11, 1, 1, 1}, LiuRenPlateOptions{11, 2, 2, 1}}) {
        const LiuRenPlate plate = computeLiuRenPlate(options, pillars("甲", "子", "寅"));
        // Noble 丑 stands over earth 辰: forward.
        EXPECT_EQ(plate.tianJiang, cells("常 玄 阴 后 贵 蛇 雀 合 勾 龙 空 虎"));
        EXPECT_EQ(plate.diJiang, cells("后 贵 蛇 雀 合 勾 龙 空 虎 常 玄 阴"));
        EXPECT_EQ(plate.siKeTianJiang, cells("阴 虎 常 龙"));
        EXPECT_EQ(plate.sanChuanTianJiang, cells("龙 雀 后"));
        // The choice of noble moves the generals alone; lessons, transmissions and stems must
        // match the night plate.
        EXPECT_EQ(plate.siKe, night.siKe);
        EXPECT_EQ(plate.sanChuan, night.sanChuan);
        EXPECT_EQ(plate.tianGan, night.tianGan);
    }
}

TEST_F(PlateTest, TransmissionOverVoidEarthBranchIsMarked)
{
    const LiuRenPlate plate = computeLiuRenPlate({3, 3, 1, 1}, pillars("甲", "子", "子"));
    EXPECT_EQ(plate.tianPan, cells("卯 辰 巳 午 未 申 酉 戌 亥 子 丑 寅"));
    EXPECT_EQ(plate.sanChuan, cells("申 亥 寅"));
    EXPECT_EQ(plate.sanChuanTianGan, cells("壬 　 丙"));
    // ◎ marks a transmission that is void itself, here 亥. ⊙ marks one whose earth seat is void:
    // with a shift of 3, 寅 (2) stands over 亥 (11).
    EXPECT_EQ(plate.sanChuanKongTag, cells("　 ◎ ⊙"));
}

TEST_F(PlateTest, GeneralEqualToHourGivesTheHiddenLessons)
{
    const LiuRenPlate plate = computeLiuRenPlate({0, 3, 1, 1}, pillars("甲", "子", "子"));
    EXPECT_EQ(plate.tianPan, cells("子 丑 寅 卯 辰 巳 午 未 申 酉 戌 亥"));
    // Noble 未 (night) over earth 未: backward.
    EXPECT_EQ(plate.tianJiang, cells("虎 空 龙 勾 合 雀 蛇 贵 后 阴 玄 常"));
    EXPECT_EQ(plate.siKe, cells("甲 寅 寅 寅 子 子 子 子"));
    // With every branch over itself, stepping on from 寅 would give 寅 again, so this sequence
    // cannot come from the usual step.
    EXPECT_EQ(plate.sanChuan, cells("寅 巳 申"));
}

TEST_F(PlateTest, FourteenListsOfFixedLengths)
{
    const auto list = pillars("癸", "亥", "午");
    // The order is that of lists(). The 34 belongs to baziList, the input handed back; the lengths
    // must hold for the bad options below as well.
    const std::vector<std::size_t> lengths{3, 3, 3, 3, 3, 4, 8, 12, 12, 12, 12, 12, 34, 4};
    for (const LiuRenPlateOptions options :
         {LiuRenPlateOptions{5, 3, 1, 2}, LiuRenPlateOptions{12, 3, 1, 1}, LiuRenPlateOptions{5, 3, 7, 1},
          LiuRenPlateOptions{5, 3, 1, 0}}) {
        const LiuRenPlate plate = computeLiuRenPlate(options, list);
        const auto lists = plate.lists();
        ASSERT_EQ(lists.size(), 14u);
        for (std::size_t i = 0; i < lists.size(); ++i)
            EXPECT_EQ(lists[i]->size(), lengths[i]) << "item " << i;
    }
}

TEST_F(PlateTest, OutOfRangeInputsGiveEmptyCells)
{
    // Also true for a list without cells, so the lengths are left to the test above.
    const auto empty = [](const std::vector<std::string>& cells) {
        for (const auto& c : cells)
            if (!c.empty())
                return false;
        return true;
    };
    // No noble table: generals blank, the rest stands.
    LiuRenPlate plate = computeLiuRenPlate({11, 3, 5, 1}, pillars("甲", "子", "寅"));
    EXPECT_TRUE(empty(plate.tianJiang) && empty(plate.diJiang) && empty(plate.siKeTianJiang)
                && empty(plate.sanChuanTianJiang));
    EXPECT_EQ(plate.sanChuan, cells("午 卯 子"));
    // No transmission variant: transmissions blank, lessons stand.
    plate = computeLiuRenPlate({11, 3, 1, 3}, pillars("甲", "子", "寅"));
    EXPECT_TRUE(empty(plate.sanChuan) && empty(plate.sanChuanKongTag) && empty(plate.sanChuanLiuQin));
    EXPECT_EQ(plate.siKe, cells("甲 亥 亥 申 子 酉 酉 午"));
    EXPECT_EQ(lessonKey(plate), "甲子亥");
    // No pillar, no hour, no month general, a short list: everything blank.
    for (const auto& [options, list] : std::vector<std::pair<LiuRenPlateOptions, std::vector<std::string>>>{
             {{11, 3, 1, 1}, pillars("甲", "丑", "寅")},
             {{11, 3, 1, 1}, pillars("某", "子", "寅")},
             {{11, 3, 1, 1}, pillars("甲", "子", "")},
             {{-1, 3, 1, 1}, pillars("甲", "子", "寅")},
             {{12, 3, 1, 1}, pillars("甲", "子", "寅")},
             {{11, 3, 1, 1}, {"甲", "子"}}}) {
        plate = computeLiuRenPlate(options, list);
        for (std::size_t i = 0; i < 14; ++i) {
            // Item 12 is baziList, which repeats the input even when nothing can be computed from
            // it.
            if (i != 12) {
                EXPECT_TRUE(empty(*plate.lists()[i])) << "item " << i;
            }
        }
        EXPECT_EQ(plate.baziList, list);
        EXPECT_EQ(lessonKey(plate), "");
    }
}

TEST(PlateHelpers, DayXunInfo)
{
    struct Case { int stem, branch; const char* head; const char* voids; int ding; };
    for (const Case& c : {Case{0, 0, "甲子", "戌亥", 3}, Case{0, 10, "甲戌", "申酉", 1}, Case{1, 11, "甲戌", "申酉", 1},
                          Case{0, 8, "甲申", "午未", 11}, Case{9, 5, "甲申", "午未", 11}, Case{0, 6, "甲午", "辰巳", 9},
                          Case{0, 4, "甲辰", "寅卯", 7}, Case{9, 1, "甲辰", "寅卯", 7}, Case{0, 2, "甲寅", "子丑", 5},
                          Case{9, 11, "甲寅", "子丑", 5}}) {
        // The decade starts at branch (branch - stem) mod 12. For 9,5 that is 8, 申; the voids lie
        // 10 and 11 further on, at 6 and 7 (午未), and the 丁 branch 3 further on, at 11.
        const DayXunInfo info = dayXunInfo(c.stem, c.branch);
        EXPECT_EQ(info.head, c.head) << c.stem << "," << c.branch;
        EXPECT_EQ(info.voidPair, c.voids);
        EXPECT_EQ(info.dingBranch, c.ding);
    }
    // Stem 0 with branch 1 fails on unequal parity. The other pairs agree in parity, so only the
    // range check can refuse them.
    for (const auto& [stem, branch] : {std::pair{0, 1}, std::pair{10, 0}, std::pair{0, 12}, std::pair{-1, 1}})
        EXPECT_TRUE(dayXunInfo(stem, branch).head.empty());
}

TEST(PlateHelpers, HourStemsAndEarthGenerals)
{
    // Stems five apart share a start: 己 (5) begins at 甲 as 甲 (0) does. 子 gets stem (stem % 5) * 2,
    // so 庚 (6) gives 2, 丙.
    EXPECT_EQ(buildTimeGanList(pillars("己", "巳", "子")), "甲乙丙丁戊己庚辛壬癸甲乙");
    EXPECT_EQ(buildTimeGanList(pillars("庚", "午", "子")), "丙丁戊己庚辛壬癸甲乙丙丁");
    EXPECT_EQ(buildTimeGanList(pillars("癸", "亥", "子")), "壬癸甲乙丙丁戊己庚辛壬癸");
    EXPECT_EQ(buildTimeGanList({"甲"}), "");
    EXPECT_EQ(buildDiJiang(7), "虎空龙勾合雀蛇贵后阴玄常");
    EXPECT_EQ(buildDiJiang(1), "后贵蛇雀合勾龙空虎常玄阴");
    EXPECT_EQ(buildDiJiang(12), "");
}

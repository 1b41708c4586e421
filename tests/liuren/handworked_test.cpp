// Fourteen lessons worked by hand from the classical rules of the nine methods
// (九宗门), compared with the plate's four lessons and the transmission table.
//
// Elements: 木 甲乙寅卯, 火 丙丁巳午, 土 戊己辰戌丑未, 金 庚辛申酉, 水 壬癸亥子; 木克土,
// 土克水, 水克火, 火克金, 金克木. A lesson is (lower, upper); 贼 when the lower
// overcomes the upper, 克 when the upper overcomes the lower. Yang branches 子寅辰
// 午申戌, yin 丑卯巳未酉亥. Unless a rule says otherwise the middle is the heaven
// branch over the initial and the final the heaven branch over the middle.
#include "liuren/LiuRenPlate.h"
#include "liuren/LiuRenTexts.h"

#include "LiuRenTestSupport.h"

#include <gtest/gtest.h>

using namespace ovantu::liuren;

namespace {

struct Worked {
    const char* key;     // day stem, day branch, upper 1
    const char* lessons; // lower 1, upper 1, … lower 4, upper 4
    const char* chuan;   // initial, middle, final
    const char* rule;    // the rule that decides it
};

const Worked worked[] = {
    {"甲子卯", "甲卯卯辰子丑丑寅", "辰巳午",
     "重审: one 贼 (lesson 2, 卯木 below 辰土); initial 辰, then the plate turned by one: 巳, 午"},
    {"甲子亥", "甲亥亥申子酉酉午", "午卯子",
     "元首: no 贼, one 克 (lesson 4, 午火 over 酉金); initial 午, then 卯, 子"},
    {"甲子丑", "甲丑丑子子亥亥戌", "子亥戌",
     "比用: two 贼 (lessons 1 and 2, uppers 丑 and 子); the yang day takes the yang upper 子"},
    {"甲子未", "甲未未子子巳巳戌", "子巳戌",
     "知一 (比用): three 贼, uppers 未 子 巳; only 子 is yang like 甲"},
    {"丙寅寅", "丙寅寅亥寅亥亥申", "亥申巳",
     "蒿矢 (遥克): no 贼 or 克; the upper 亥水 overcomes the day stem 丙火 from afar"},
    {"戊辰酉", "戊酉酉丑辰申申子", "子辰申",
     "弹射 (遥克): no 贼 or 克, no upper overcomes 戊土; 戊土 overcomes the upper 子水"},
    {"庚午酉", "庚酉酉戌午未未申", "戌未酉",
     "昴星, yang day: no 克 near or far; initial the heaven branch over earth 酉 (戌), middle the "
     "branch's upper 未, final the stem's upper 酉"},
    {"丁丑辰", "丁辰辰丑丑戌戌未", "子辰戌",
     "昴星, yin day: initial the earth branch under heaven 酉 (子), middle the stem's upper 辰, final "
     "the branch's upper 戌"},
    {"戊辰午", "戊午午未辰巳巳午", "寅午午",
     "别责, yang day: three distinct lessons (戊 lodges in 巳), no 克; initial the heaven branch over the "
     "lodging 丑 of 癸, the stem combining with 戊 (寅); middle and final the stem's upper 午"},
    {"辛未未", "辛未未辰未辰辰丑", "亥未未",
     "别责, yin day: lessons 2 and 3 agree, no 克; initial the branch after 未 in its triad 亥卯未 (亥); "
     "middle and final the stem's upper 未"},
    {"丁未午", "丁午午巳未午午巳", "卯午午",
     "八专, yin day (丁 lodges in 未, the day branch): no 克; initial three back from the fourth upper "
     "巳 counting it (巳 辰 卯); middle and final the stem's upper 午"},
    {"丙寅巳", "丙巳巳巳寅寅寅寅", "巳申寅",
     "伏吟, yang day: no 克; initial the stem's upper 巳, then its punishment 申, then 申's punishment 寅"},
    {"丁卯未", "丁未未未卯卯卯卯", "卯子午",
     "伏吟, yin day: no 克; initial the branch's upper 卯, middle its punishment 子; 子 punishes 卯 back, "
     "so the final is the clash of 子 (午)"},
    {"丁卯丑", "丁丑丑未卯酉酉卯", "卯酉卯",
     "反吟 with 克: one 贼 (lesson 4, 酉金 below 卯木); initial 卯, middle the opposite 酉, final 卯"},
};

} // namespace

using HandWorkedLessons = liurentest::SilentLogTest;

TEST_F(HandWorkedLessons, PlateAndTableAgreeWithTheClassicalRules)
{
    for (const Worked& w : worked) {
        const std::string key = w.key;
        const int stem = stemIndexOf(key.substr(0, 3));
        const int upper1 = branchIndexOf(key.substr(6, 3));
        // At the 子 hour the month general is the turn of the plate itself.
        const auto pillars = liurentest::dayAndHour(key.substr(0, 3), key.substr(3, 3), "子");
        const int general = mod12(upper1 - lodgingBranch[stem]);
        for (int shehai : {1, 2}) {
            const LiuRenPlate plate = computeLiuRenPlate({general, 3, 1, shehai}, pillars);
            EXPECT_EQ(lessonKey(plate), key);
            EXPECT_EQ(liurentest::joined(plate.siKe), w.lessons) << key;
            EXPECT_EQ(liurentest::joined(plate.sanChuan), w.chuan) << key << " shehai " << shehai << ": " << w.rule;
        }
    }
}

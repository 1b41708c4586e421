#pragma once

#include <array>
#include <string>
#include <vector>

namespace ovantu::liuren {

// The cast options the plate reads (the `canShu` map of the casting pages).
struct LiuRenPlateOptions {
    int monthWillIdx = 0; // branch index 0..11 of the month general (月将)
    int helpmanMode = 3;  // 1 day noble (昼贵), 2 night noble (夜贵), other: by the hour (自动选贵人)
    int helpmanType = 1;  // noble table: 1 "甲戊庚牛羊", 2 "甲羊戊庚牛"
    int shehai = 1;       // transmission table variant: 1 涉害深度法, 2 直取孟仲季
};

// The Liu Ren plate of one moment: fourteen lists, item 0 … 13 in member order.
// Every element is one character ("◎" void, "⊙" a transmission sitting on a void
// earth branch, "　" U+3000 blank) except in `baziList`. Earth position i is earth
// branch i (子 = 0 … 亥 = 11). The Liu Ren pages draw items 0 … 9 and 13; the Jin Kou
// Jue engine reads `tianPan`, `diJiang` and `timeGanList`.
//
// A cell the plate cannot decide from out-of-range inputs is "" (see
// computeLiuRenPlate); the lengths of the lists never change.
struct LiuRenPlate {
    std::vector<std::string> sanChuanLiuQin;    //  0, 3: six relation of each transmission (兄孙财官父)
    std::vector<std::string> sanChuanTianGan;   //  1, 3: hidden stem of each transmission; "　" when void
    std::vector<std::string> sanChuan;          //  2, 3: initial, middle, final transmission (branches)
    std::vector<std::string> sanChuanTianJiang; //  3, 3: general riding each transmission
    std::vector<std::string> sanChuanKongTag;   //  4, 3: "⊙", "◎" or "　"
    std::vector<std::string> siKeTianJiang;     //  5, 4: general riding upper 1 … 4
    std::vector<std::string> siKe;              //  6, 8: lower 1, upper 1, … lower 4, upper 4;
                                                //        lower 1 is the day stem, the rest branches
    std::vector<std::string> tianPan;           //  7, 12: heaven branch over earth 子 … 亥
    std::vector<std::string> tianGan;           //  8, 12: hidden stem of that heaven branch; "◎" void
    std::vector<std::string> tianJiang;         //  9, 12: general riding that heaven branch
    std::vector<std::string> diJiang;           // 10, 12: earth-plate general on earth 子 … 亥
    std::vector<std::string> timeGanList;       // 11, 12: stem of the hours 子 … 亥 of the day
    std::vector<std::string> baziList;          // 12: the pillar info list passed in, unchanged
    std::vector<std::string> siKeTianGan;       // 13, 4: hidden stem of upper 1 … 4; "◎" when void

    // The fourteen lists in item order.
    std::array<const std::vector<std::string>*, 14> lists() const;
};

// The key of the lesson texts and lesson types: siKe items 0, 4 and 1 (day stem,
// day branch, upper 1), such as "甲子亥"; "" when the plate has no lessons.
std::string lessonKey(const LiuRenPlate& plate);

// Builds the plate from the options and a pillar info list (the 34 texts of a
// moment, or the 20-text list of given stems and branches); reads only item 4
// (day stem), 5 (day branch) and 7 (hour branch).
//
// Inputs outside their ranges never fail and never read outside a table:
// - a day pillar that is no pillar (unknown characters, unequal parity, a list
//   shorter than 8), an hour that is no branch, or monthWillIdx outside 0..11 give a
//   plate whose every cell is "";
// - a helpmanType other than 1 or 2 has no noble: the general cells are "";
// - a shehai other than 1 or 2 has no transmissions: items 0 … 4 are "".
// Writes the noble branch, the general direction and sequence to the debug log.
LiuRenPlate computeLiuRenPlate(const LiuRenPlateOptions& options, const std::vector<std::string>& pillars);

// Xun head, void pair and branch index of the xun's 丁 of a day pillar, e.g. 甲子 →
// {"甲子", "戌亥", 3}; empty texts and -1 for indices out of range or of unequal parity.
struct DayXunInfo {
    std::string head;     // "甲子", "甲戌", "甲申", "甲午", "甲辰" or "甲寅"
    std::string voidPair; // the two void branches, e.g. "戌亥"
    int dingBranch = -1;  // branch index of the stem 丁 in the xun
};
DayXunInfo dayXunInfo(int dayStem, int dayBranch);

// Hour stems of the hours 子 … 亥 of the day by the five-rat rule (五鼠遁), as twelve
// characters; "" when item 4 of the list is no stem.
std::string buildTimeGanList(const std::vector<std::string>& pillars);

// Earth-plate generals on the earth branches 子 … 亥 for a noble branch index, as
// twelve characters: 贵 on the noble's own branch, then backward for a noble among
// 巳午未申酉 and forward for any other; "" when the index is outside 0..11.
std::string buildDiJiang(int nobleBranch);

} // namespace ovantu::liuren

#pragma once

// The Jin Kou Jue cast: from a moment (or given stems and branches) and the cast
// options it builds the pillar list, the Liu Ren plate, the two year-of-life rows,
// the chart record, the twelve positions, the position shown and its spirit stars
// and moving lines. Pure: the page state copies the result into its fields and
// passes in every setting it reads.

#include "calendar/FourPillars.h"
#include "jinkou/JinKouChartInput.h"
#include "jinkou/JinKouPosition.h"
#include "jinkou/JinKouShenSha.h"
#include "liuren/LiuRenPlate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovantu::jinkou {

// Casting modes.
enum JinKouCastType : int {
    kCastAtMoment = 1,      // 时间: the pillars of the moment
    kCastGivenPillars = 2,  // 干支: stems and branches given as indexes
    kCastNumberedHour = 3,  // 报数: the moment's pillars, a number gives the plate's hour branch
};

// The cast options (the `canShu` map).
struct JinKouCanShu {
    int sc = 0;               // 报数: hour branch 0..11 of the plate
    std::vector<int> dry;     // 干支: [year stem, year branch, month stem, month branch, day stem,
                              // day branch, hour stem, hour branch] or [year branch, month
                              // branch, day stem, day branch, hour branch]
    int monthWillIdx = 0;     // month general branch 0..11
    int helpmanMode = 3;      // 1 昼贵, 2 夜贵, other: by the hour
    int helpmanType = 1;      // noble tables 1 or 2
    int shehai = 1;
    std::vector<int> guazhu1; // 年命一: [gender, branch] or [gender, stem, branch], 0-based; [] off
    std::vector<int> guazhu2; // 年命二
};

// 年命 row: four texts [男/女, birth stem or 某, birth branch, 行年 branch] for a
// person, three "" when the row is off.
using YearOfLifeRow = std::vector<std::string>;

// What one cast reads. The page sets its own dry, guazhu lists and castType to the
// values it puts into canShu and `type`, so those are taken once, here.
struct JinKouCastInput {
    std::int64_t momentMillis = 0;          // the chart's moment (castDate), epoch milliseconds
    std::vector<std::string> momentPillars; // pillar info list (34 texts) of the moment; modes 1, 3
    int type = kCastAtMoment;               // casting mode, also the record's type
    JinKouCanShu canShu;
    // 1: each year-of-life row follows its tick (isSelectedNm1 / 2); other: the
    // guazhu lists as they are.
    int flag = 1;
    bool isSelectedNm1 = false;
    bool isSelectedNm2 = false;
    int dfIndex = 0;        // the di-fen branch shown, 0..11
    int isJkjthValue = 0;   // the setting: 0 天后 at 亥, other 天后 at 子
    // The rows the page holds; a row whose guazhu list is empty (and not switched
    // off by flag 1) keeps what it held.
    YearOfLifeRow nianMing1{"", "", ""};
    YearOfLifeRow nianMing2{"", "", ""};
};

struct JinKouChart {
    std::int64_t castDate = 0;          // epoch milliseconds
    std::vector<std::string> baziList;  // the chart's pillar list (20 or 34 texts)
    liuren::LiuRenPlate plate;
    JinKouChartInput chartRecord;
    int castType = kCastAtMoment;
    std::string dataTypeText;           // 时间起课, 干支起课, 报数起课
    std::vector<JinKouPosition> defaultJkjList; // twelve, index = di-fen branch
    std::string fourGreatVoid;          // "水", "金" or "无" ("" without a day pillar)
    int chosenCell = 0;                 // board cell 0..15 of the position shown
    JinKouPosition chosenPosition;
    YearOfLifeRow nianMing1, nianMing2;
    JinKouShenSha shenSha;              // of chosenPosition
};

// Casts a chart. Never fails: an index out of its range (a stem, branch, sc,
// dfIndex or option) gives empty texts where it is read, never a read outside a
// table. For mode 3 `baziList` is the moment's own list (the hour the chart
// header shows); only the plate is built on the branch of sc.
JinKouChart castJinKou(const JinKouCastInput& input);
// The same, taking the moment's pillar list over instead of copying it.
JinKouChart castJinKou(JinKouCastInput&& input);

// Casts at a moment in epoch milliseconds read as China Standard Time: for modes
// 1 and 3 the pillar info list is built under the zi-hour mode (the setting
// "isZiShi"). A calendar::CalendarError of the calendar for a moment it cannot
// place reaches the caller, so a page can say the case cannot be opened.
JinKouChart castJinKouAt(std::int64_t momentMillis, calendar::ZiHourMode mode, JinKouCastInput input);

// The casting-mode text of a record type: 时间起课, 干支起课, 报数起课; "" for any
// other type. Logs the type.
std::string dataTypeText(std::int64_t type);

// The pillar list of given stems and branches (20 texts): eight indexes give the
// four pillars with their void pairs, na-yin names and xun heads; five indexes
// give the branches and the day stem, "某" for each stem not given, "某某" for the
// void pair and xun head and "某某某" for the na-yin of each pillar not given. Any
// other length reads its first eight items as the eight indexes. An index out of
// range gives "" for its character, a pair that is no pillar "" for its texts.
std::vector<std::string> givenPillarList(const std::vector<int>& dry);

// The 年命 row of a guazhu list in a chart whose year branch is `yearBranch`.
YearOfLifeRow yearOfLifeRow(const std::vector<int>& person, std::string_view yearBranch);

// Board cells: 巳 0, 午 1, 未 2, 申 3, 辰 4, 酉 7, 卯 8, 戌 11, 寅 12, 丑 13, 子 14, 亥 15;
// a branch outside 0..11 gives cell 0.
int boardCellOf(int branch);
// The branch of a board cell; -1 for a cell of the board's middle or outside it.
int branchOfBoardCell(int cell);

} // namespace ovantu::jinkou

#pragma once
// The plain state of the Liu Yao chart page: the cast (pillars, yin half,
// record, querent rows, the applied chart), the copy text and the coin cast.
// The QObject LiuYaoChartPageState wraps it for QML.

#include "calendar/DateTime.h"
#include "liuyao/ChartAssembly.h"
#include "liuyao/ChartRecord.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::liuyaopages {

using liuyao::SixInts;
using liuyao::SixTexts;
using ThreeTexts = std::array<std::string, 3>;
using CoinFaces = std::array<bool, 3>; // true 正, false 反

// "2024年3月5日 09:07".
std::string formatChartDate(const calendar::DateTime& moment);

// The casting types of the chart page and the input panel's result.
enum CastType { CoinCastType = 1, ChosenCastType = 2, TimeCastType = 3, RandomCastType = 4 };

// "模拟摇卦" for 1, "指定起卦" for 2, "时间起卦" for 3, "随机起卦" for 4, "" otherwise.
std::string_view castMethodLabelOf(int type);

// The record's type of a cast: the record has codes for coins (1) and chosen
// lines (2) only, so time and random casts are stored as chosen lines.
int recordTypeOf(int type);

// Whether a chart can be cast for the moment: the calendar covers
// 1900-01-01 00:00 .. 2099-12-31 23:59:59 (China Standard Time).
bool isChartMoment(const calendar::DateTime& moment);

// Whether a moment whose next solar term is `nextTermName` lies in the yin
// half of the year (from 夏至 up to 冬至).
bool isYinHalfByNextTerm(std::string_view nextTermName);

// The 20-text pillar list of chosen pillars [year branch, month branch, day
// stem, day branch, hour branch]; indexes out of range give "" at their place.
std::vector<std::string> chosenPillarList(const std::array<int, 5>& chosen);

// "子年 子月 甲子日 子时" of the five indexes.
std::string chosenPillarsTextOf(const std::array<int, 5>& chosen);

// texts[i] where flags[i] != 0, else `blank`.
SixTexts maskByFlags(const SixInts& flags, const SixTexts& texts, std::string_view blank = "\u3000");
SixTexts maskByFlagsWide(const SixInts& flags, const SixTexts& texts);

// The record's form of a querent list: [] when empty, shorter than two, or
// gender or branch 0; the list unchanged otherwise.
std::vector<int> normalisedGuaZhu(const std::vector<int>& guazhu);

// The querent row [sex, birth branch, 行年 branch] of [gender, branch 1..12] in
// a year of branch index `yearBranch` (0..11); ["", "", ""] unless the list is
// exactly two non-zero values in range.
ThreeTexts guaZhuRow(const std::vector<int>& guazhu, int yearBranch);

// "<main> 之 <changed>"; throws LiuYaoError for lines that are not six 0/1 values.
std::string hexagramTitle(std::span<const int> lines, std::span<const int> moving);

// The lines of a time cast: the hexagram and the one moving line of the
// moment's time numbers.
struct TimeCast {
    std::vector<int> zgArr;
    std::vector<int> dlArr;
};
TimeCast castByTime(const calendar::DateTime& moment);

// ---- coin cast ----

// Number of 反 faces -> line and moving flag and label.
bool coinThrowFlag(const CoinFaces& faces, int which);
std::string_view coinThrowLabel(const CoinFaces& faces);

struct CoinCast {
    static constexpr int tickMilliseconds = 60;
    static constexpr int shakeMilliseconds = 1200;

    CoinFaces faces{};
    int throws = 0; // [0, 6]
    std::array<bool, 6> lines{true, true, true, true, true, true};
    std::array<bool, 6> moving{};
    std::array<bool, 6> thrown{};
    std::array<std::string, 6> labels{"\u3000\u3000", "\u3000\u3000", "\u3000\u3000",
                                      "\u3000\u3000", "\u3000\u3000", "\u3000\u3000"};

    bool complete() const { return throws >= 6; }
    // Records the faces as the next throw (bottom line first); returns the
    // position filled, or -1 when six are recorded already.
    int recordThrow(const CoinFaces& thrownFaces);
    // Clears the throws; the faces stay as they are.
    void clearThrows();
};

// ---- the chart page ----

struct LiuYaoChartCore {
    // Choices of the page that a cast reads.
    calendar::DateTime chartMoment;
    int dateMode = 1; // 1 pillars from chartMoment, 2 chosen pillars
    std::array<int, 5> chosenPillars{};
    std::vector<int> guazhu1{0, 0, 0};
    std::vector<int> guazhu2{0, 0, 0};
    bool isZiShi = false;

    // Results of the last cast.
    std::vector<std::string> pillarInfo;
    bool isYinHalf = false;
    std::vector<int> movingFlags;
    ThreeTexts guazhuText1{};
    ThreeTexts guazhuText2{};
    liuyao::LiuYaoChartInput chartInput;
    std::string castMethodLabel;
    liuyao::LiuYaoEntry mainEntry;
    liuyao::LiuYaoEntry mainEntrySource;
    SixTexts fuLiuQinV2;
    liuyao::LiuYaoEntry changedEntry;
    liuyao::LiuYaoEntry changedEntrySource;
    bool isBianGua = false;
    bool hasChart = false;

    // Casts type 1 (coins), 2 (chosen lines), 3 (time) or 4 (random) at
    // `moment`, which becomes chartMoment and castMoment. Any other type, lines
    // and flags that are not six 0/1 values, or a moment (or chosen pillars)
    // the calendar cannot read leave the whole state as it was and give false.
    bool castLiuYao(int type, const calendar::DateTime& moment, std::span<const int> lines,
                    std::span<const int> moving);

    // The moment of the last cast: the chart shows and copies it.
    calendar::DateTime castMoment;

    // The chart as plain text (LF line ends, ending with an empty line).
    std::string copyText(std::string_view question) const;

    // The year branch index (0..11) the querent rows are read at, -1 unknown.
    int currentYearBranch() const;

private:
    void applyChart(const liuyao::LiuYaoChart& chart);
};

} // namespace ovantu::liuyaopages

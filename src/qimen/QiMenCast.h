#pragma once

// The one casting entry of the Qi Men chart page: it chooses the plate, fixes
// the ju, lays and annotates the palaces and prepares the pillar header, the
// 年命 texts and the chart record. The page only calls it and shows the result.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "qimen/QiMenChartInput.h"
#include "qimen/QiMenModel.h"

namespace ovantu::qimen {

// What the chart page's own fields hold for a cast.
struct QiMenPageChoice {
    int dingJu = 0;  // 定局: 0 茅山, 1 置闰, 2 拆补, 4 建宗
    bool isFp = false;
    std::vector<int> guazhu1{0, 0, 0};  // gender (0 none, 1 男, 2 女), stem 1..10, branch 1..12
    std::vector<int> guazhu2{0, 0, 0};
};

struct QiMenCastResult {
    PillarList pillars;           // of the cast moment
    QiMenChart chart;             // annotated; empty when `message` says why
    std::string pillarHeader;     // 甲辰年 丙寅月 戊子日 壬子时
    QiMenChartInput record;
    // The 年命 texts of each 卦主; nullopt for an empty list: the page keeps its texts.
    std::optional<std::array<std::string, 3>> nianMing1;
    std::optional<std::array<std::string, 3>> nianMing2;
    std::string message;          // "" on success
};

// Plate: 建宗 when page.dingJu is 4, else flying when page.isFp, else rotating.
// For the flying and 建宗 plates `options` gets isZhongMen 0 and isStarGateShun 1.
QiMenCastResult castQiMenChart(const CivilDateTime& moment, QiMenOptions& options, const QiMenPageChoice& page,
                               const QiMenCalendarSource& calendar);

// The three 年命 texts of a 卦主 list; nullopt for an empty list.
std::optional<std::array<std::string, 3>> nianMingTexts(const std::vector<int>& guazhu);

// Messages of an empty chart.
inline constexpr const char* kMessageNoJu = "局数无效，请选择局数";
inline constexpr const char* kMessageBadMethod = "定局方式无效";
inline constexpr const char* kMessageOutOfRange = "该时间超出历法范围，无法排盘";

} // namespace ovantu::qimen

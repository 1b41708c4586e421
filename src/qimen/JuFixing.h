#pragma once

// The ju methods of a moment: 茅山, 置闰, 拆补, a chosen ju and 阴盘, and the
// 符头 rule they share. Each takes the pillar info list of the moment (the
// day pillar already follows the zi-hour setting).

#include <optional>
#include <string_view>

#include "qimen/QiMenModel.h"

namespace ovantu::qimen {

struct YuanDay {
    int yuan = 0;     // 0 上元, 1 中元, 2 下元
    int yuanDay = 0;  // [1, 5]; 0 for a pillar that is not two known characters
};

// The 符头 rule: the yuan of a day and its day within the yuan.
YuanDay dayYuan(std::string_view dayPillar);

// The signed ju of a yuan and term index: positive in 冬至..芒种; 0 out of range.
int juDigit(int yuan, int termIndex);

// True when the list has the entries the ju methods read, with known names.
bool isUsablePillarList(const PillarList& pillars);

std::optional<JuResult> juByMaoShan(const PillarList& pillars, const CivilDateTime& moment);
std::optional<JuResult> juByChaiBu(const PillarList& pillars);
std::optional<JuResult> juBySelection(const PillarList& pillars, int ju);
std::optional<JuResult> juByYinPan(const PillarList& pillars);

struct SolsticeHead {
    CivilDateTime termDate;
    int diffDay = 0;  // [1, 15]: the solstice day's place after the last 上元 符头
};

// half 0: the 冬至 of `year`, half 12: its 夏至.
std::optional<SolsticeHead> solsticeHead(const QiMenCalendarSource& calendar, int year, int half);

// 置闰; nullopt when the calendar has no solstice for a year it needs.
std::optional<JuResult> juByZhiRun(const PillarList& pillars, const CivilDateTime& moment,
                                   const QiMenCalendarSource& calendar);

} // namespace ovantu::qimen

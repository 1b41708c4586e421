#pragma once

// The Qi Men chart model: the moment, the pillar info list, the result of a
// ju method, the chart of every plate builder and the cast options.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qimen/QiMenPalace.h"

namespace ovantu::qimen {

// A civil date-time in China Standard Time (fixed UTC+8, no daylight saving).
struct CivilDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // Whole seconds since 1970-01-01 00:00:00 of the same civil clock.
    std::int64_t localSeconds() const;
    std::int64_t epochMilliseconds() const;
    static CivilDateTime fromLocalSeconds(std::int64_t seconds);
    CivilDateTime plusDays(int days) const;
    // Same date at hh:00:00.
    CivilDateTime atHour(int hh) const;

    friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

// Ordering on the full time of day, milliseconds included.
bool isBefore(const CivilDateTime& a, const CivilDateTime& b);

// "yyyy-MM-dd HH:mm:ss" -> date-time; nullopt for any other form or a date that does not exist.
std::optional<CivilDateTime> parseYmdHms(const std::string& text);
// "yyyy-MM-dd HH:mm"
std::string formatYmdHm(const CivilDateTime& moment);
std::string formatYmdHms(const CivilDateTime& moment);

// The 34 texts of the calendar core's pillar info list of a moment.
using PillarList = std::vector<std::string>;

struct JuResult {
    int juNum = 0;
    int termIndex = 0;  // [0, 23]; -1 only from juByJianZong for an unknown term
    int yuan = 0;       // 0 上元, 1 中元, 2 下元
    int yuanDay = 0;    // [1, 5]; 0 from juByMaoShan
    std::optional<std::string> desc;  // only from juByZhiRun
};

// The header of a chart: the shown stems of the day and hour (the six-yi stem
// for a 甲), the pillar info list, the ju, the xun head with its six-yi stem,
// and the duty star and door.
struct QiMenHeader {
    std::string dayGan;
    std::string hourGan;
    PillarList baziList;
    std::string juText;
    std::string xunText;
    std::string zhiFuText;
    std::string zhiShiText;

    // dayGan, hourGan, baziList, juText, xunText, zhiFuText, zhiShiText
    nlohmann::ordered_json toJson() const;
};

// The map form of a chart, as the pages and the copy text read it.
struct QiMenChartMaps {
    nlohmann::ordered_json header = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json> palaces;
};

// A chart of any plate: the header and the nine palaces in grid order
// 4 9 2 / 3 5 7 / 8 1 6. Palaces keep presence semantics: a key a builder
// does not set is absent, and the marks isHorse / isEmpty / isDayEmpty are
// true or absent, never false.
struct QiMenChart {
    QiMenHeader header;
    std::vector<QiMenPalace> palaces;

    bool empty() const { return palaces.empty(); }
    // The palace whose luoshu is `palace`, or nullptr.
    const QiMenPalace* palace(int palace) const;
    // The header map; {} for an empty chart.
    nlohmann::ordered_json headerJson() const;
    std::vector<nlohmann::ordered_json> palacesJson() const;
    QiMenChartMaps toJson() const { return {headerJson(), palacesJson()}; }
};

// The options of a cast, as the chart page passes them.
struct QiMenOptions {
    bool isFp = false;
    CivilDateTime dateStr;       // the moment of the chart
    int juType = 0;              // 0 茅山, 1 置闰, 2 拆补, 3 chosen ju, 4 阴盘 / 建宗
    int selectJu = 0;            // chosen ju, 0 for none
    int emptyType = 0;           // passed along; no builder reads it
    std::optional<int> horseType = 0;  // absent takes the horse of 子
    int attachType = 1;
    std::vector<int> guazhu1;
    std::vector<int> guazhu2;
    // Set by the chart entry for the flying and 建宗 plates.
    std::optional<int> isZhongMen;
    std::optional<int> isStarGateShun;
};

// The day pillar and moment of a solstice, as the 置闰 method needs them.
struct SolsticeMoment {
    std::string dayGz;      // day pillar of the solstice day under the zi-hour setting
    CivilDateTime dayTime;  // the term moment, to the second
};

// What the engine asks of the calendar core. The zi-hour setting ("isZiShi")
// is fixed when the source is made, so the engine never reads settings.
class QiMenCalendarSource {
public:
    virtual ~QiMenCalendarSource() = default;
    virtual PillarList pillarInfoList(const CivilDateTime& moment) const = 0;
    // kind 23: the December 冬至 of `year`; kind 11: the June 夏至 of `year`.
    virtual std::optional<SolsticeMoment> solsticeDayPillar(int year, int kind) const = 0;
};

} // namespace ovantu::qimen

#pragma once
// The cast the Jin Kou input page hands to its chart page, as the page
// tests give it: by the moment (type 1), by given pillars (type 2, with `dry`)
// or by a number (type 3, with `number`).
#include "calendar/DateTime.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

// Epoch milliseconds of a China Standard Time moment.
inline qint64 msOf(int y, int mo, int d, int h = 0, int mi = 0)
{
    return ovantu::calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, 0, 0});
}

inline QVariantMap castRequest(qint64 ms, int type, const QVariantList& dry = {}, int number = 0)
{
    QVariantMap canShu{{"sc", number}, {"dry", dry}, {"dateStr", ms}, {"monthWillIdx", 6}, {"helpmanMode", 3},
                       {"helpmanType", 1}, {"shehai", 1}, {"guazhu1", QVariantList{1, 6, 6}},
                       {"guazhu2", QVariantList()}, {"isSelectedNm1", true}, {"isSelectedNm2", false},
                       {"dfIndex", 0}};
    for (const char* key : {"selectedYearTianGanIndex", "selectedYearDiZhiIndex", "selectedMonthTianGanIndex",
                            "selectedMonthDiZhiIndex", "selectedDayTianGanIndex", "selectedDayDiZhiIndex",
                            "selectedTimeTianGanIndex", "selectedTimeDiZhiIndex"})
        canShu.insert(key, 0);
    return {{"dateTime", QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600))},
            {"canShu", canShu}, {"flag", 1}, {"type", type}};
}

#pragma once
// Shared pieces of the BaZi page tests: China Standard Time moments and a
// search for a birth whose lucks start in its birth year.

#include <QDateTime>
#include <QTimeZone>
#include <QVariantMap>

#include <utility>

#include "bazi/pages/BaZiChartPageState.h"

namespace bazitest {

inline QDateTime cst(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone(8 * 3600));
}

inline QVariantMap openingMap(const QDateTime& at, int xb)
{
    return {{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", QVariantMap{{"dateTime", at}, {"xb", xb}}}};
}

// A birth moment and gender whose first luck starts within its birth year
// (decade 0 marked isSlear), searched day by day through 1990; an invalid
// moment when none is found.
inline std::pair<QDateTime, int> birthWithLuckInItsFirstYear()
{
    ovantu::bazi::pages::BaZiChartPageState probe;
    for (int day = 0; day < 400; ++day) {
        const QDateTime at = cst(1990, 1, 1, 10, 0).addDays(day);
        for (int xb : {1, 2}) {
            probe.initState(openingMap(at, xb));
            if (probe.daYunList().value(0).toMap().value("isSlear").toBool())
                return {at, xb};
        }
    }
    return {};
}

} // namespace bazitest

/*
 * Turns epoch moments into page texts, and loosely typed QVariant values into strict integers.
 * Both date helpers first convert the moment to China time, so the device's time zone has no
 * effect. The readers return nullopt for an unsuitable value, which lets callers tell it from 0 or
 * an empty list.
 */
#include "jinkou/pages/JinKouPageSupport.h"

#include "calendar/CalendarError.h"
#include "calendar/DateTime.h"
#include "calendar/SolarDate.h"
#include "calendar/TrueSolarTime.h"

#include <QDateTime>

#include <climits>
#include <cmath>

namespace ovantu::jinkoupages {

QString formatMoment(qint64 ms, const char* pattern)
{
    return QString::fromStdString(
        calendar::formatDateTime(calendar::chinaDateTimeFromEpochMilliseconds(ms), pattern));
}

QString lunarCaptionOf(qint64 ms)
{
    try {
        return QString::fromStdString(calendar::lunarDateCaption(
            calendar::SolarDate::fromDateTime(calendar::chinaDateTimeFromEpochMilliseconds(ms))));
    } catch (const calendar::CalendarError&) {
        return QString();
    }
}

std::optional<qint64> wholeNumberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole doubles up to 9.0e15 lie below 2^53 (about 9.007e15), so each is exact and the
        // cast cannot overflow. 3.0 gives 3; 3.5, NaN and infinity give nothing.
        if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QList<int>> intListOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QList<int>>())
        return value.value<QList<int>>();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<int> out;
    for (const QVariant& item : value.toList()) {
        const auto n = wholeNumberOf(item);
        // One unusable item rejects the whole list, so positions never shift: [1, 2.5, 3] gives
        // nothing, not [1, 3]. An empty list stays an empty list.
        if (!n || *n < INT_MIN || *n > INT_MAX)
            return std::nullopt;
        out.append(static_cast<int>(*n));
    }
    return out;
}

QVariantList toVariantList(const QList<int>& list)
{
    QVariantList out;
    for (int v : list)
        out.append(v);
    return out;
}

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace ovantu::jinkoupages

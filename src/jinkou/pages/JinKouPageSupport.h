#pragma once
// Small helpers the Jin Kou page states share: the region's true solar time,
// the date texts of the pages and the reading of handed-over maps. The clock
// and the pillar info list of a moment are the Liu Ren pages' (one present
// moment for both modules).

#include "liuren/pages/LiuRenPageSupport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ovantu::jinkoupages {

using liurenpages::pillarInfoOf;
using liurenpages::presentMoment;
using liurenpages::setPresentMomentClock;
using liurenpages::shortDateText;

// formatDateTime of a moment in China Standard Time ("yyyy-MM-dd HH:mm").
QString formatMoment(qint64 epochMilliseconds, const char* pattern);
// lunarDateCaption of a moment; "" for a moment the calendar cannot place.
QString lunarCaptionOf(qint64 epochMilliseconds);

// A list of whole numbers from QML or C++ (QVariantList of numbers or
// QList<int>); nothing when the value is no such list.
std::optional<QList<int>> intListOf(const QVariant& value);
// A whole number (int, long, or a double without fraction); nothing otherwise.
std::optional<qint64> wholeNumberOf(const QVariant& value);
QVariantList toVariantList(const QList<int>& list);

QString qs(std::string_view text);

} // namespace ovantu::jinkoupages

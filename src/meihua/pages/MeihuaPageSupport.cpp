/*
 * Turns loosely typed QVariant input into checked engine values, and engine values back into the
 * maps, lists and strings the pages use. Reading a panel result is all or nothing: the number
 * helpers return nothing for a wrong type or range, and panelResultOf then refuses the whole map
 * instead of filling in a default. Dates and plain numbers both end in momentOfMilliseconds, so
 * they meet the same bound. Line arrays become text keys with the top line first, and the trigram
 * colours rely on that order when they split a key.
 */
#include "meihua/pages/MeihuaPageSupport.h"

#include "base/DebugLog.h"
#include "frame/SettingsController.h"
#include "hexagram/PalaceMap.h"
#include "meihua/DerivedKeys.h"

#include <QDateTime>
#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace ovantu::meihuapages {

namespace {

// Epoch milliseconds of 0001-01-01 and 9999-12-31 give every moment the
// calendar types can hold; the engine refuses what lies outside 1900-2099.
constexpr double kMillisecondsBound = 253402300800000.0;

// A plain integer: an int-typed value, or a double without a fraction; never
// a text, a bool or null.
std::optional<std::int64_t> plainInteger(const QVariant& value)
{
    // The type is tested before any conversion because QVariant would also turn the text "12" or
    // the bool true into a number.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // A larger unsigned value would turn negative in the signed result.
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Below 9.0e15 a double holds each whole number exactly, and the cast to 64 bits cannot
        // overflow. 3.0 passes as 3; 3.5, NaN and infinity are refused.
        if (!std::isfinite(d) || std::trunc(d) != d || std::abs(d) > 9.0e15)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    default:
        return std::nullopt;
    }
}

// Both bounds are inclusive. The comparison is made in 64 bits before narrowing, so 4294967297 is
// refused for 1..8 instead of wrapping to 1.
std::optional<int> integerIn(const QVariant& value, std::int64_t low, std::int64_t high)
{
    const auto n = plainInteger(value);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    return static_cast<int>(*n);
}

// The upper bound is the largest ten-digit number, which no longer fits a 32-bit int, hence the
// 64-bit result.
std::optional<std::int64_t> enteredNumber(const QVariant& value)
{
    const auto n = plainInteger(value);
    if (!n || *n < 0 || *n > 9'999'999'999LL)
        return std::nullopt;
    return n;
}

// The modes are listed one by one since the accepted values skip 6; a test for 1..9 would let it
// through.
bool isPanelType(int type)
{
    namespace m = meihua::castmode;
    for (int t : {m::time, m::random, m::twoNumbers, m::chosenLines, m::twoNumbersWithHour, m::threeNumbers,
                  m::hourMinute, m::threeNumbersWithHour})
        if (type == t)
            return true;
    return false;
}

} // namespace

// The checks come before the cast because converting NaN or an oversized double to an integer is
// undefined. Negative values, moments before 1970, are accepted, and a fraction of a millisecond
// is dropped.
std::optional<calendar::DateTime> momentOfMilliseconds(double ms)
{
    if (!std::isfinite(ms) || std::abs(ms) > kMillisecondsBound)
        return std::nullopt;
    return calendar::chinaDateTimeFromEpochMilliseconds(static_cast<std::int64_t>(ms));
}

// A QDateTime is reduced to its epoch milliseconds, so its own time zone does not matter: the same
// instant gives the same China time.
std::optional<calendar::DateTime> momentOfVariant(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        return momentOfMilliseconds(static_cast<double>(dt.toMSecsSinceEpoch()));
    }
    if (const auto n = plainInteger(value))
        return momentOfMilliseconds(static_cast<double>(*n));
    return std::nullopt;
}

std::optional<meihua::MeihuaPanelResult> panelResultOf(const QVariantMap& map)
{
    static const QStringList keys{"type", "dateTime", "sgVal", "xgVal", "bVal", "dlVal", "n1", "n2", "n3", "sc"};
    for (const QString& key : keys)
        if (!map.contains(key))
            return std::nullopt;
    meihua::MeihuaPanelResult r;
    const auto type = integerIn(map.value("type"), 0, 99);
    const auto moment = momentOfVariant(map.value("dateTime"));
    const auto sg = integerIn(map.value("sgVal"), 1, 8);
    const auto xg = integerIn(map.value("xgVal"), 1, 8);
    const auto b = integerIn(map.value("bVal"), 0, 6);
    const auto n1 = enteredNumber(map.value("n1"));
    const auto n2 = enteredNumber(map.value("n2"));
    const auto n3 = enteredNumber(map.value("n3"));
    const auto sc = integerIn(map.value("sc"), 0, 12);
    if (!type || !isPanelType(*type) || !moment || !sg || !xg || !b || !n1 || !n2 || !n3 || !sc)
        return std::nullopt;
    const QVariant dl = map.value("dlVal");
    // A string list gets past this test, but its entries are texts and fail the integer check
    // below, so only an empty one is accepted.
    if (dl.typeId() != QMetaType::QVariantList && dl.typeId() != QMetaType::QStringList &&
        !dl.canConvert<QVariantList>())
        return std::nullopt;
    const QVariantList flags = dl.toList();
    // Mode 4 needs exactly six flags. In another mode even six zeros are refused.
    if (*type == meihua::castmode::chosenLines ? flags.size() != 6 : !flags.isEmpty())
        return std::nullopt;
    for (const QVariant& f : flags) {
        const auto v = integerIn(f, 0, 1);
        if (!v)
            return std::nullopt;
        r.dlVal.push_back(*v);
    }
    r.type = *type;
    r.dateTime = *moment;
    r.sgVal = *sg;
    r.xgVal = *xg;
    r.bVal = *b;
    r.n1 = *n1;
    r.n2 = *n2;
    r.n3 = *n3;
    r.sc = *sc;
    return r;
}

// The entered numbers go in as qint64, a type plainInteger accepts, so panelResultOf can read the
// map back.
QVariantMap panelResultMap(const meihua::MeihuaPanelResult& r)
{
    QVariantList flags;
    for (int f : r.dlVal)
        flags.append(f);
    return {{QStringLiteral("type"), r.type},
            {QStringLiteral("dateTime"),
             QDateTime::fromMSecsSinceEpoch(calendar::epochMillisecondsOfChinaDateTime(r.dateTime))},
            {QStringLiteral("sgVal"), r.sgVal},
            {QStringLiteral("xgVal"), r.xgVal},
            {QStringLiteral("bVal"), r.bVal},
            {QStringLiteral("dlVal"), flags},
            {QStringLiteral("n1"), static_cast<qint64>(r.n1)},
            {QStringLiteral("n2"), static_cast<qint64>(r.n2)},
            {QStringLiteral("n3"), static_cast<qint64>(r.n3)},
            {QStringLiteral("sc"), r.sc}};
}

// The map travels through JSON text because the engine's reader takes an nlohmann value. An
// exception from the parser or the reader is logged and becomes an empty result; telling the user
// is left to the caller.
std::optional<meihua::MeihuaChartInput> chartInputOf(const QVariantMap& record)
{
    try {
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Compact);
        return meihua::MeihuaChartInput::fromJson(nlohmann::json::parse(json.toStdString()));
    } catch (const std::exception& e) {
        debugLog(std::string("meihua record refused: ") + e.what());
        return std::nullopt;
    }
}

// A QVariantMap sorts by key, so the field order of the ordered JSON is lost. JSON that is not an
// object gives an empty map.
QVariantMap variantMapOf(const nlohmann::ordered_json& json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).toVariant().toMap();
}

QVariantList intList(const std::array<int, 6>& values)
{
    QVariantList list;
    for (int v : values)
        list.append(v);
    return list;
}

// Any value other than 1 becomes '0'. Lines {1,1,1,0,0,0} give "111000".
std::string keyOfLines(const std::array<int, 6>& lines)
{
    std::string key(6, '0');
    for (std::size_t i = 0; i < 6; ++i)
        key[i] = lines[i] == 1 ? '1' : '0';
    return key;
}

QString palaceOf(const std::string& name)
{
    const auto palace = hexagram::hexagramPalace(name);
    return palace ? QString::fromUtf8(palace->data(), static_cast<qsizetype>(palace->size())) : QString();
}

QStringList trigramColourNames(const SettingsController& settings, const std::array<int, 6>& lines)
{
    const std::string key = keyOfLines(lines);
    // The key starts at the top line, so its first three characters are the upper trigram:
    // "111000" splits into "111" above and "000" below.
    const int upper = meihua::trigramOfCode(std::string_view(key).substr(0, 3));
    const int lower = meihua::trigramOfCode(std::string_view(key).substr(3, 3));
    const QString upperName = settings.trigramColour(upper).name();
    const QString lowerName = settings.trigramColour(lower).name();
    return {upperName, upperName, upperName, lowerName, lowerName, lowerName};
}

QString tileFontFamilyFor(bool ordinaryZiTi)
{
    // "hwkt" names the Kai face of the tiles; the platform's Kai fonts stand in for it.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("hwkt"),
                                   {QStringLiteral("AR PL UKai CN"), QStringLiteral("KaiTi"), QStringLiteral("楷体"),
                                    QStringLiteral("STKaiti"), QStringLiteral("AR PL UKai TW")});
        return true;
    }();
    (void)substituted;
    return ordinaryZiTi ? QString() : QStringLiteral("hwkt");
}

// The comparison with '0' to '9' also drops full-width and other non-ASCII digits, which
// QChar::isDigit would keep. The first ten digits win: "12a34567890123" gives "1234567890".
QString digitsOnly(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
        if (out.size() == kNumberFieldDigits)
            break;
    }
    return out;
}

} // namespace ovantu::meihuapages

/*
 * Holds the region, the correction rows, the avatar stamp and the state of the login dialog for
 * the pages that share them. The constructor fills in defaults, and the start hook then replaces
 * them with stored values where those are usable. A setter changes the member first, then the
 * preference store, then emits its own signal for QML and last the general update, so listeners
 * read the new value. The dialog state lives in memory only.
 */
#include "frame/BaseController.h"

#include "frame/AppRoutes.h"
#include "frame/Navigator.h"
#include "base/DebugLog.h"


namespace ovantu {
namespace {

// The start hook looks for these same keys in the stored rows, so rows under other names count as
// incomplete.
const QString kOpt = QStringLiteral("opt");
const QString kDate = QStringLiteral("date");

std::string rowsText(const QList<TextMap>& rows)
{
    QStringList items;
    // Both texts go into one arg() call, so a "%2" inside the first is not taken for a
    // placeholder.
    for (const TextMap& row : rows)
        items << QStringLiteral("{opt: %1, date: %2}").arg(row.value(kOpt), row.value(kDate));
    return ("[" + items.join(QStringLiteral(", ")) + "]").toStdString();
}

std::string listText(const QStringList& list)
{
    return ("[" + list.join(QStringLiteral(", ")) + "]").toStdString();
}

} // namespace

QStringList BaseController::defaultRegion()
{
    return {QStringLiteral("北京市"), QStringLiteral("北京城区"), QStringLiteral("东城区"),
            QStringLiteral("116.4484808"), QStringLiteral("39.89751283")};
}

// Sign and amount are separate texts. The first row fits the default longitude: (120 -
// 116.4484808) * 4 minutes is about 14.206 minutes, so "-" and "0:14:12".
QList<TextMap> BaseController::defaultTimeCorrections()
{
    return {TextMap{{kOpt, QStringLiteral("-")}, {kDate, QStringLiteral("0:14:12")}},
            TextMap{{kOpt, QStringLiteral("-")}, {kDate, QStringLiteral("0:7:46")}}};
}

BaseController::BaseController()
    : m_region(defaultRegion())
    , m_timeCorrections(defaultTimeCorrections())
    , m_avatarStamp(QString::fromLatin1(kDefaultAvatarStamp))
{
}

// The three stored values fall back to their defaults independently. No change signal is emitted:
// the registry runs this hook before put() returns the new instance, so its caller already sees
// the loaded values.
void BaseController::onInit()
{
    PreferenceStore& store = PreferenceStore::instance();
    debugLog("0000000==============BaseController=onInit()==============0000000");

    const std::optional<QStringList> storedRegion = store.getCityNames();
    if (storedRegion && !storedRegion->isEmpty())
        m_region = *storedRegion;

    const QList<TextMap> storedRows = store.getCityNameTimes();
    debugLog("======vuexCityNameTimesvuexCityNameTimesvuexCityNameTimesvuexCityNameTimes============="
             + rowsText(storedRows) + "====item");
    if (!storedRows.isEmpty()) {
        // Every row needs both texts; a damaged list keeps the defaults.
        bool complete = true;
        for (const TextMap& row : storedRows)
            complete = complete && row.contains(kOpt) && row.contains(kDate);
        if (complete) {
            m_timeCorrections.clear();
            // Rows are rebuilt with just the two known keys; anything else stored in them is
            // dropped.
            for (const TextMap& row : storedRows)
                m_timeCorrections.append(TextMap{{kOpt, row.value(kOpt)}, {kDate, row.value(kDate)}});
        } else {
            debugLog("stored correction rows lack opt or date; the defaults stay");
        }
    }

    const QVariant stamp = store.getGroupRandomNumber();
    // A missing stamp is written back as the default text, while setAvatarStamp stores an integer.
    // The value is therefore read as a QVariant, which can carry either.
    if (stamp.isNull())
        store.setString(QLatin1String(prefkeys::groupRandomNumber), QString::fromLatin1(kDefaultAvatarStamp));
    else
        m_avatarStamp = stamp.toString(); // an integer becomes its decimal digits

    debugLog("88888===============" + listText(storedRegion.value_or(QStringList())) + "="
             + listText(m_region) + "=============88888");
    debugLog("99999===============" + rowsText(storedRows) + "=" + rowsText(m_timeCorrections)
             + "=============99999");
}

// Builds a fresh copy on each call, so changing the list in QML does not reach m_timeCorrections.
QVariantList BaseController::timeCorrectionList() const
{
    QVariantList list;
    for (const TextMap& row : m_timeCorrections)
        list.append(QVariantMap{{kOpt, row.value(kOpt)}, {kDate, row.value(kDate)}});
    return list;
}

// Only emptiness is tested; the order of the entries is up to the caller. Setting the same region
// again still stores it and notifies.
void BaseController::setRegion(const QStringList& region)
{
    if (region.isEmpty()) {
        debugLog("city is empty");
        return;
    }
    debugLog("city isNotEmpty---" + listText(region));
    m_region = region;
    PreferenceStore::instance().setCityNames(region);
    emit regionChanged();
    update();
}

void BaseController::setTimeCorrections(const QList<TextMap>& rows)
{
    if (rows.isEmpty()) {
        debugLog("cityNameTime is empty");
        return;
    }
    debugLog("cityNameTime isNotEmpty---" + rowsText(rows));
    m_timeCorrections = rows;
    PreferenceStore::instance().setCityNameTimes(rows);
    emit timeCorrectionsChanged();
    update();
}

// Converts QML's maps and hands over to the typed overload, which ignores an empty list, stores
// and notifies. A missing key, or an entry that is no map, yields empty texts but keeps its row.
void BaseController::setTimeCorrections(const QVariantList& rows)
{
    QList<TextMap> typed;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        typed.append(TextMap{{kOpt, map.value(kOpt).toString()}, {kDate, map.value(kDate).toString()}});
    }
    setTimeCorrections(typed);
}

void BaseController::setAvatarStamp(qint64 seconds)
{
    m_avatarStamp = QString::number(seconds);
    PreferenceStore::instance().setInt(QLatin1String(prefkeys::groupRandomNumber), seconds);
    emit avatarStampChanged();
    update();
}

void BaseController::showLoginRequiredDialog()
{
    // Further requests while the dialog is open are dropped, so several failing actions lead to
    // one dialog.
    if (m_loginDialogOpen)
        return;
    m_loginDialogOpen = true;
    emit loginDialogOpenChanged();
}

void BaseController::closeLoginRequiredDialog(bool goToLogin)
{
    // A second outcome for the same dialog is ignored, so the login route is not pushed twice.
    if (!m_loginDialogOpen)
        return;
    // The dialog is closed and announced before the navigation starts.
    m_loginDialogOpen = false;
    emit loginDialogOpenChanged();
    if (goToLogin)
        sharedController<Navigator>()->pushNamed(QString::fromLatin1(AppRoutes::login));
}

} // namespace ovantu

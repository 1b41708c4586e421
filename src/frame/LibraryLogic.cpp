/*
 * Keeps the list of module entries, stores it through PreferenceStore and derives from it the
 * labels of the enabled tabs. onInit() loads the list, and buildVisibleTabs() validates, sorts and
 * publishes it, taking the defaults when tabsOf() refuses it. The setters edit one entry in place
 * and pass through saveAndRepublish(), which stores the list before rebuilding the tabs. A refused
 * list does not reach m_modules, so the lookups and setters can count on four values and an
 * integer position in an entry.
 */
#include "frame/LibraryLogic.h"

#include "frame/PreferenceStore.h"
#include "base/DebugLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace ovantu {
namespace {

struct ModuleTab {
    const char* name;
    const char* page;
};

// Row order gives the default id and position, 0 for the first row and 7 for the last. The names
// are also the lookup keys for stored entries: after a row is renamed, a stored list that enables
// the old name is replaced whole by the defaults.
constexpr std::array<ModuleTab, 8> kModules{{
    {"日历", "CalendarPage"},
    {"梅花", "MeihuaTabPage"},
    {"六壬", "LiuRenTabPage"},
    {"奇门", "QiMenTabPage"},
    {"六爻", "LiuYaoTabPage"},
    {"八字", "BaZiTabPage"},
    {"金口", "JinKouTabPage"},
    {"紫微", "ZiWeiTabPage"},
}};

std::string listText(const QList<QVariantList>& modules)
{
    QJsonArray list;
    for (const QVariantList& entry : modules)
        list.append(QJsonArray::fromVariantList(entry));
    return QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString();
}

bool isEnabled(const QVariant& value)
{
    // Only the number 1 shows a module; the text "1" does not.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() == 1.0;
    default:
        return false;
    }
}

} // namespace

QList<LibraryLogic::Entry> LibraryLogic::defaultModules()
{
    QList<Entry> list;
    for (int i = 0; i < static_cast<int>(kModules.size()); ++i)
        list.append(Entry{QString::fromUtf8(kModules[size_t(i)].name), i, i, 1});
    return list;
}

QString LibraryLogic::tabPageOf(const QString& name)
{
    for (const ModuleTab& m : kModules) {
        if (name == QString::fromUtf8(m.name))
            return QString::fromLatin1(m.page);
    }
    return {};
}

std::optional<qint64> LibraryLogic::positionOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        // An integer text: optional sign and decimal digits, nothing else.
        const QString text = value.toString();
        // The pattern and the conversion both have to accept the text. "-2" passes both, while
        // "99999999999999999999" matches the pattern but overflows 64 bits and gives nullopt.
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (ok && integer.match(text).hasMatch())
            return v;
        return std::nullopt;
    }
    default:
        // A fractional number (3.0 too) is no integer text.
        return std::nullopt;
    }
}

LibraryLogic::LibraryLogic()
    : m_modules(defaultModules())
{
}

void LibraryLogic::onInit()
{
    const QList<QVariantList> stored = PreferenceStore::instance().getTabArray();
    debugLog("0000000==============LibraryLogic=onInit()==============0000000");
    debugLog("===============tabArrStorage1==============" + listText(stored));
    QList<Entry> modules = m_modules;
    if (!stored.isEmpty()) {
        modules.clear();
        for (const QVariantList& entry : stored) {
            // One short entry also discards the entries collected before it, so the result is the
            // stored list or the defaults, not a mixture.
            if (entry.size() < 4) {
                debugLog("stored module entry has fewer than four values; default modules used");
                modules = defaultModules();
                break;
            }
            // Values past the fourth are dropped here and are gone from storage after the next
            // save.
            modules.append(entry.mid(0, 4));
        }
    }
    buildVisibleTabs(std::move(modules));
}

std::optional<QStringList> LibraryLogic::tabsOf(QList<Entry>& modules)
{
    // The positions are checked before the sort because its comparator dereferences positionOf()
    // without a test.
    for (const Entry& entry : modules) {
        if (entry.size() < 4 || !positionOf(entry[2])) {
            debugLog("module entry malformed: " + listText({entry}));
            return std::nullopt;
        }
    }
    // Entries of equal position keep their list order: with the first default at 0 and the second
    // moved from 1 to 0, the first stays in front.
    std::stable_sort(modules.begin(), modules.end(),
                     [](const Entry& a, const Entry& b) { return *positionOf(a[2]) < *positionOf(b[2]); });
    QStringList tabs;
    for (const Entry& entry : modules) {
        // Disabled entries are skipped before the name lookup, so an unknown name spoils the list
        // only when it is enabled.
        if (!isEnabled(entry[3]))
            continue;
        const QString name = entry[0].toString();
        if (tabPageOf(name).isEmpty()) {
            debugLog(("enabled module of unknown name: " + name).toStdString());
            return std::nullopt;
        }
        tabs << name;
    }
    return tabs;
}

void LibraryLogic::buildVisibleTabs(QList<Entry> modules)
{
    std::optional<QStringList> tabs = tabsOf(modules);
    if (!tabs) {
        debugLog("module list malformed; default modules used");
        modules = defaultModules();
        // The defaults have integer positions and known names, so this call yields a value that
        // the join below can dereference.
        tabs = tabsOf(modules);
    }
    const std::string labels = ("[" + tabs->join(QStringLiteral(", ")) + "]").toStdString();
    for (int i = 0; i < 2; ++i)
        debugLog("===============listTabTmp.obslistTabTmp.obslistTabTmp.obslistTabTmp.obs====================="
                 + labels);
    if (modules != m_modules) {
        m_modules = modules;
        emit modulesChanged();
    }
    if (*tabs != m_visibleTabs) {
        m_visibleTabs = *tabs;
        emit visibleTabsChanged();
    }
    update();
}

void LibraryLogic::buildVisibleTabs(const QVariantList& modules)
{
    QList<Entry> list;
    // An element that cannot convert to a list becomes an empty entry, which tabsOf() refuses, so
    // the whole argument gives way to the defaults.
    for (const QVariant& entry : modules)
        list.append(entry.toList());
    buildVisibleTabs(std::move(list));
}

QVariantList LibraryLogic::moduleList() const
{
    QVariantList list;
    // Wrapping the entry in a QVariant keeps it nested; appending the bare list would splice its
    // four values into the result.
    for (const Entry& entry : m_modules)
        list.append(QVariant(entry));
    return list;
}

// The result 0 is also the answer for an unknown name and is no valid index into an empty list, so
// callers test for emptiness first.
int LibraryLogic::entryIndexOf(const QString& name) const
{
    for (qsizetype i = m_modules.size() - 1; i >= 0; --i) {
        if (m_modules[i].value(0).toString() == name)
            return static_cast<int>(i);
    }
    return 0;
}

bool LibraryLogic::getNavigateItemTag(const QString& name) const
{
    if (m_modules.isEmpty())
        return false;
    return isEnabled(m_modules[entryIndexOf(name)].value(3));
}

int LibraryLogic::getNavigateItemSort(const QString& name) const
{
    if (m_modules.isEmpty())
        return 0;
    return static_cast<int>(positionOf(m_modules[entryIndexOf(name)].value(2)).value_or(0));
}

void LibraryLogic::setNavigateItemTagSort(const QString& name, int position)
{
    if (m_modules.isEmpty())
        return;
    m_modules[entryIndexOf(name)][2] = position;
    saveAndRepublish();
}

void LibraryLogic::setNavigateItemTag(const QString& name, bool shown)
{
    if (m_modules.isEmpty())
        return;
    m_modules[entryIndexOf(name)][3] = shown ? 1 : 0;
    saveAndRepublish();
}

int LibraryLogic::shownCount() const
{
    return static_cast<int>(std::count_if(m_modules.begin(), m_modules.end(),
                                          [](const Entry& e) { return isEnabled(e.value(3)); }));
}

void LibraryLogic::saveAndRepublish()
{
    debugLog("module list: " + listText(m_modules));
    PreferenceStore::instance().saveTabOrder(m_modules);
    // The setter has already changed m_modules, so the comparison in buildVisibleTabs() can notice
    // only a reordering; an edited value has to be announced here.
    emit modulesChanged();
    update();
    buildVisibleTabs(m_modules);
}

} // namespace ovantu

#pragma once

#include "frame/ControllerRegistry.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace ovantu {

// The list of divination modules and the labels of the visible module tabs.
// An entry is [name, id, position, enabled]: name a text, id and position
// integers (a position may be stored as integer text), enabled 1 (shown).
// Stored as JSON under "tabArrStorageV2".
class LibraryLogic : public SharedController {
    Q_OBJECT
    Q_PROPERTY(QVariantList modules READ moduleList NOTIFY modulesChanged)
    Q_PROPERTY(QStringList visibleTabs READ visibleTabs NOTIFY visibleTabsChanged)
public:
    using Entry = QVariantList;

    static QList<Entry> defaultModules();
    // The tab page type of a module name; empty for a name that is none of the eight.
    static QString tabPageOf(const QString& name);
    // The integer value of a position: an integer, or a text that is one.
    static std::optional<qint64> positionOf(const QVariant& value);

    LibraryLogic();

    // Loads the stored list (when there is one) and builds the tabs from it.
    void onInit() override;

    QList<Entry> modules() const { return m_modules; }
    QVariantList moduleList() const;
    QStringList visibleTabs() const { return m_visibleTabs; }

    // Sorts `modules` by position and rebuilds the visible tab labels from the
    // enabled entries; `modules` becomes the controller's list. A malformed
    // list (an entry with fewer than four values, a position that is no
    // integer, an enabled entry of unknown name) is replaced by the default
    // modules, with a log line, instead of failing.
    void buildVisibleTabs(QList<Entry> modules);
    Q_INVOKABLE void buildVisibleTabs(const QVariantList& modules);

    // By module name: the last entry of that name, the first entry when none
    // has it. The setters store the whole list and rebuild the tabs.
    Q_INVOKABLE bool getNavigateItemTag(const QString& name) const;
    Q_INVOKABLE int getNavigateItemSort(const QString& name) const;
    Q_INVOKABLE void setNavigateItemTagSort(const QString& name, int position);
    Q_INVOKABLE void setNavigateItemTag(const QString& name, bool shown);
    // How many entries are shown.
    int shownCount() const;

signals:
    void modulesChanged();
    void visibleTabsChanged();

private:
    int entryIndexOf(const QString& name) const;
    void saveAndRepublish();
    // The labels of `sorted`, or nullopt when it is malformed.
    static std::optional<QStringList> tabsOf(QList<Entry>& modules);

    QList<Entry> m_modules;
    QStringList m_visibleTabs;
};

} // namespace ovantu

#pragma once
// The chart modules' pages, opened in the application's window as a user
// opens them: a module tab's input page, its chart cast from there in place
// (comparison mode) or pushed (regular mode), and the rail's own chart
// pages (六爻, 六壬, 奇门) as they open or after a cast on them.

#include "AppFixture.h"
#include "ChartApp.h"
#include "Deadline.h"

#include "frame/ControllerRegistry.h"
#include "frame/SettingsController.h"

#include <QQuickItem>

namespace chartpages {

// Where a chart module is shown.
enum class Shown { Input, InPlace, Pushed, Rail, RailCast };

// The visible item named `name` at or below `item` (several pages of a
// segmented panel hold items of one name).
inline QQuickItem* visibleNamed(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = visibleNamed(child, name))
            return found;
    }
    return nullptr;
}

// The module tabs with a chart (ChartApp.h's one table).
inline constexpr const auto& kModules = kChartModules;

struct RailChart {
    const char* name;
    int entry;
};
// The rail's entries that show a chart page of their own.
inline constexpr RailChart kRailCharts[] = {{"六爻", 1}, {"六壬", 2}, {"奇门", 3}};

// The rail's chart page of entry `entry` by a click on the entry; after a
// click on its 立即起课 / 立即排盘 when `cast`. Its cast button, or null.
inline QQuickItem* showRailChart(AppFixture& app, int entry, bool cast)
{
    QQuickItem* railEntry =
        ovantu::testing::findItemByName(app.window->contentItem(), QStringLiteral("railEntry%1").arg(entry));
    if (!railEntry)
        return nullptr;
    click(railEntry);
    QQuickItem* button = nullptr;
    QQuickItem* home = app.topPage();
    if (!QTest::qWaitFor([&] { return app.settle() && (button = visibleNamed(home, QStringLiteral("castButton"))); },
                         ovantu::testsupport::deadline()))
        return nullptr;
    if (cast) {
        click(button);
        (void)QTest::qWaitFor([&] { return app.settle() && !button->isEnabled(); },
                              ovantu::testsupport::deadline());
    }
    return button;
}

// The page shown: the module tab's input panel (in the regular mode, so a
// cast leaves it for a pushed chart), the chart cast from it in place, or the
// chart pushed on the stack; for the rail's pages `tab` holds the entry's
// index and the page's cast button comes back.
inline QQuickItem* showChart(AppFixture& app, const QString& tab, const QString& panelName, Shown shown)
{
    using ovantu::testing::findItemByName;
    if (shown == Shown::Rail || shown == Shown::RailCast)
        return showRailChart(app, tab.toInt(), shown == Shown::RailCast);
    ovantu::sharedController<ovantu::SettingsController>()->setServiceModeVal(shown == Shown::InPlace ? 1 : 0);
    // The module's tab already shown (the way back from its pushed chart),
    // else opened by the rail and the tab bar.
    QQuickItem* page = visibleNamed(app.topPage(), QStringLiteral("moduleTab_") + tab);
    if (!page || !visibleNamed(page, panelName))
        app.openModuleTab(tab, panelName, page);
    if (!page || shown == Shown::Input)
        return page ? findItemByName(page, panelName) : nullptr;
    // A chart shown in place stays there until 重新排盘.
    if (shown == Shown::InPlace) {
        if (QQuickItem* chart = visibleNamed(page, QStringLiteral("chartPage")))
            return chart;
    }
    QQuickItem* cast = nullptr;
    if (!QTest::qWaitFor([&] { return (cast = visibleNamed(page, QStringLiteral("castButton"))) != nullptr; },
                         ovantu::testsupport::deadline()))
        return nullptr;
    click(cast);
    if (shown == Shown::InPlace) {
        QQuickItem* chart = nullptr;
        (void)QTest::qWaitFor([&] { return (chart = visibleNamed(page, QStringLiteral("chartPage"))) != nullptr; },
                              ovantu::testsupport::deadline());
        return chart;
    }
    QQuickItem* top = nullptr;
    (void)QTest::qWaitFor([&] { return app.settle() && (top = app.topPage()) && top->objectName() != u"home"
                                       && !findItemByName(top, QStringLiteral("railGroup")); }, ovantu::testsupport::deadline());
    return top;
}

// The area of a chart shown by showChart(): the pushed chart, or in place
// the tab's page, which holds the chart and its 重新排盘; null when none
// showed or the window did not come to rest.
inline QQuickItem* showChartArea(AppFixture& app, const QString& tab, const QString& panelName, Shown shown)
{
    QQuickItem* chart = showChart(app, tab, panelName, shown);
    if (!chart || !app.settle())
        return nullptr;
    return shown == Shown::InPlace ? visibleNamed(app.topPage(), QStringLiteral("moduleTab_") + tab) : chart;
}

} // namespace chartpages

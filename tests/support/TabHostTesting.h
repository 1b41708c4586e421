#pragma once
// The shared checks of a chart module's tab (the module tab host), run on a
// real window offscreen: the tab inside a page stack that follows the
// navigator as the root page's does.
//
// Comparison mode (service mode 1): 排盘 fades to a chart page built from its
// own file whose `result` is the cast; the 重新/排盘 button fades back to the
// panel with its entries kept; the next cast builds a new chart page.
// Regular mode (0): 排盘 pushes the module's route with {"isNavigated": true,
// "id": 0, "index": 0, "result": cast}; the pushed page's back control pops it.
//
// Each module gives how to cast, how to set and read back an entry of its
// panel, and what its chart page must hold of a cast.
#include "Deadline.h"
#include "TestFolder.h"
#include "Settle.h"
#include "frame/ControllerRegistry.h"
#include "frame/Navigator.h"
#include "frame/SettingsController.h"
#include "QmlWindowTesting.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace ovantu::testsupport {

// The moment the module tests pick on their panels: 2024-01-01 12:00 CST.
inline constexpr qint64 kTabHostMoment = 1704081600000;

struct TabHostModule {
    TabHostModule(QString importName, QString tab, QString chartRoute, QByteArray stateName)
        : import(std::move(importName)), tabType(std::move(tab)), route(std::move(chartRoute)),
          panelStateName(std::move(stateName))
    {
    }

    QString import;             // "Ovantu.LiuYao"
    QString tabType;            // "LiuYaoTabPage"
    QString route;              // "/liuyao/detail"
    QByteArray panelStateName;  // the input page's property holding its state: "state"
    QString panelName = QStringLiteral("inputPage"); // the input page's object name in the tab
    // 排盘 on the panel.
    std::function<void(QObject* panelState)> cast;
    // Sets an entry before the first cast; checks it is still there after re-cast.
    std::function<void(QObject* panelState)> setEntries;
    std::function<void(QObject* panelState)> checkEntriesKept;
    // What the chart page (in place, or pushed when `pushed`) holds of `cast`.
    std::function<void(QQuickItem* chartPage, const QVariantMap& cast, bool pushed)> checkChartHoldsCast;
};

class TabHostWindow {
public:
    explicit TabHostWindow(const TabHostModule& module)
        : m_name(module.tabType)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = testing::showNavigatorWindow(&m_engine, module.import,
                                                module.tabType + QStringLiteral(" { objectName: \"tab\" }"),
                                                QStringLiteral("/home"));
        window = m_window.get();
        if (!window)
            return;
        stack = window->findChild<QQuickItem*>(QStringLiteral("stack"));
        tab = window->findChild<QQuickItem*>(QStringLiteral("tab"));
        if (tab) {
            host = tab->property("hostState").value<QObject*>();
            auto* input = tab->findChild<QQuickItem*>(module.panelName);
            panelItem = input;
            if (input)
                panelState = input->property(module.panelStateName.constData()).value<QObject*>();
        }
    }

    bool ready() const { return window && stack && tab && host && panelItem && panelState; }
    QQuickItem* chartItem() const { return tab->property("chartItem").value<QQuickItem*>(); }
    QQuickItem* topPage() const { return stack->property("currentItem").value<QQuickItem*>(); }
    qreal panelValue() const { return host->property("panelValue").toReal(); }

    // A click in the middle of an item, as a user's tap.
    void tap(QQuickItem* item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    // A screenshot in the test's own folder, e.g. "LiuYaoTabPage-pushed.png".
    void shoot(const QString& what) const
    {
        QVERIFY(waitSettled(window));
        window->grabWindow().save(ovantu::testsupport::shotFile(m_name + QLatin1Char('-') + what + QStringLiteral(".png")));
    }

    QQuickWindow* window = nullptr;
    QQuickItem* stack = nullptr;
    QQuickItem* tab = nullptr;
    QObject* host = nullptr;
    QQuickItem* panelItem = nullptr;
    QObject* panelState = nullptr;

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_name;
};

inline void checkComparisonMode(const TabHostModule& module)
{
    sharedController<SettingsController>()->setServiceModeVal(1);
    TabHostWindow w(module);
    QVERIFY(w.ready());
    QVERIFY(w.host->property("compareMode").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(w.panelValue(), 1.0, deadline());
    QVERIFY(!w.chartItem());
    auto* recast = w.tab->findChild<QQuickItem*>(QStringLiteral("recastButton"));
    QVERIFY(recast && !recast->isVisible());

    module.setEntries(w.panelState);
    if (QTest::currentTestFailed())
        return;
    module.cast(w.panelState);
    const QVariantMap first = w.host->property("lastCast").toMap();
    QVERIFY2(!first.isEmpty(), "the panel handed no cast to the host");
    // The fade-out, the switch at full transparency, the fade-in.
    QTRY_VERIFY_WITH_TIMEOUT(w.host->property("showingChart").toBool(), deadline());
    QTRY_COMPARE_WITH_TIMEOUT(w.panelValue(), 1.0, deadline());
    // The chart page exists: a page that fails to build (as a bound Loader's
    // inline component does) leaves the tab empty.
    QPointer<QQuickItem> firstPage = w.chartItem();
    QVERIFY2(firstPage, "no chart page was built for the cast");
    QVERIFY(firstPage->isVisible());
    QVERIFY(firstPage->width() > 0 && firstPage->height() > 0);
    QVERIFY(!w.panelItem->isVisible());
    QCOMPARE(firstPage->property("result").toMap(), first);
    // In place the page has no app bar.
    auto* inPlaceBack = firstPage->findChild<QQuickItem*>(QStringLiteral("chartBackButton"));
    QVERIFY(!inPlaceBack || !inPlaceBack->isVisible());
    module.checkChartHoldsCast(firstPage, first, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(recast->isVisible());
    QCOMPARE(w.stack->property("depth").toInt(), 1);
    w.shoot(QStringLiteral("in-place"));

    // 重新/排盘: back to the panel, entries kept, the chart page dropped.
    w.tap(recast);
    QTRY_VERIFY_WITH_TIMEOUT(!w.host->property("showingChart").toBool(), deadline());
    QTRY_COMPARE_WITH_TIMEOUT(w.panelValue(), 1.0, deadline());
    QTRY_VERIFY_WITH_TIMEOUT(firstPage.isNull(), deadline());
    QVERIFY(w.panelItem->isVisible());
    QVERIFY(!recast->isVisible());
    module.checkEntriesKept(w.panelState);
    if (QTest::currentTestFailed())
        return;

    // A second cast builds a new page for the new map.
    module.cast(w.panelState);
    QTRY_VERIFY_WITH_TIMEOUT(w.host->property("showingChart").toBool(), deadline());
    QPointer<QQuickItem> secondPage = w.chartItem();
    QVERIFY(secondPage);
    const QVariantMap second = w.host->property("lastCast").toMap();
    QCOMPARE(secondPage->property("result").toMap(), second);
    module.checkChartHoldsCast(secondPage, second, false);
    QTRY_COMPARE_WITH_TIMEOUT(w.panelValue(), 1.0, deadline());
    sharedController<SettingsController>()->setServiceModeVal(0);
}

inline void checkRegularMode(const TabHostModule& module)
{
    sharedController<SettingsController>()->setServiceModeVal(0);
    TabHostWindow w(module);
    QVERIFY(w.ready());
    QVERIFY(!w.host->property("compareMode").toBool());
    module.setEntries(w.panelState);
    if (QTest::currentTestFailed())
        return;
    module.cast(w.panelState);
    QTRY_COMPARE_WITH_TIMEOUT(w.stack->property("depth").toInt(), 2, deadline());
    auto* navigator = sharedController<Navigator>();
    QCOMPARE(navigator->currentPath(), module.route);
    QQuickItem* page = w.topPage();
    QVERIFY(page);
    const QVariantMap args = page->property("routeArguments").toMap();
    QCOMPARE(args.value("isNavigated").toBool(), true);
    QCOMPARE(args.value("id").toInt(), 0);
    QCOMPARE(args.value("index").toInt(), 0);
    const QVariantMap cast = args.value("result").toMap();
    QVERIFY(!cast.isEmpty());
    // The tab stays on the panel.
    QVERIFY(!w.host->property("showingChart").toBool());
    module.checkChartHoldsCast(page, cast, true);
    if (QTest::currentTestFailed())
        return;
    // The pushed page's app bar: a back control that pops the route.
    auto* back = page->findChild<QQuickItem*>(QStringLiteral("chartBackButton"));
    QVERIFY2(back && back->isVisible(), "the pushed chart page has no back control");
    QVERIFY(ovantu::testsupport::waitSettled(w.window));
    w.shoot(QStringLiteral("pushed"));
    w.tap(back);
    QTRY_COMPARE_WITH_TIMEOUT(w.stack->property("depth").toInt(), 1, deadline());
    QCOMPARE(navigator->depth(), 1);
    QCOMPARE(w.topPage(), w.tab);
}

} // namespace ovantu::testsupport

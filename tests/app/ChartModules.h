#pragma once
// The six chart modules as the application tests drive them: the module
// tab's name, its input panel and how a cast is handed to the tab, and the
// property of the chart page that holds its state.
#include "AppFixture.h"
#include "Deadline.h"

#include <QObject>
#include <QString>
#include <QTest>

namespace ovantu::testing {

// 2024-01-01 12:00 China Standard Time.
inline constexpr qint64 kMoment = 1704081600000;

// One chart module: its tab, its input panel and how a cast is handed to
// the tab, and the chart page's state.
struct Module {
    const char* tab;          // the module tab's name: "八字"
    const char* panelName;    // the input panel's object name in the tab
    const char* panelState;   // the panel's property holding its state
    const char* pageState;    // the chart page's property holding its state
    void (*cast)(QObject* panelState);
};

inline void invoke(QObject* o, const char* method) { QVERIFY2(QMetaObject::invokeMethod(o, method), method); }

inline const Module kModules[] = {
    {"八字", "inputForm", "formState", "chartState",
     [](QObject* panel) {
         QVERIFY(QMetaObject::invokeMethod(panel, "onGenderChanged", Q_ARG(int, 2)));
         QVERIFY(QMetaObject::invokeMethod(panel, "onDatePicked", Q_ARG(double, double(kMoment)), Q_ARG(int, 0)));
         bool ok = false;
         QVERIFY(QMetaObject::invokeMethod(panel, "submitCast", Q_RETURN_ARG(bool, ok)));
         QVERIFY(ok);
     }},
    {"六壬", "inputPage", "inputState", "chartState", [](QObject* panel) { invoke(panel, "onCastLiuRen"); }},
    {"金口", "inputPage", "inputState", "chartState", [](QObject* panel) { invoke(panel, "onCast"); }},
    {"六爻", "inputPage", "state", "state", [](QObject* panel) { invoke(panel, "onCast"); }},
    {"梅花", "inputPage", "state", "chartState",
     [](QObject* panel) { QVERIFY(QMetaObject::invokeMethod(panel, "onCast", Q_ARG(int, 0))); }},
    {"奇门", "inputPage", "state", "state",
     [](QObject* panel) {
         QVERIFY(QMetaObject::invokeMethod(panel, "confirmDate", Q_ARG(double, double(kMoment)), Q_ARG(int, 0)));
         bool ok = false;
         QVERIFY(QMetaObject::invokeMethod(panel, "onCast", Q_RETURN_ARG(bool, ok)));
         QVERIFY(ok);
     }},
};

inline const Module& moduleNamed(const QString& tab)
{
    for (const Module& m : kModules) {
        if (tab == QString::fromUtf8(m.tab))
            return m;
    }
    qFatal("no module %s", qPrintable(tab));
}

// The chart page a cast from the panel of `tab` (the module's tab, opened)
// shows: pushed in the regular mode, in place in the comparison mode. Null
// when none came within seconds.
inline QQuickItem* castChartPage(const AppFixture& app, const Module& m, QQuickItem* tab, bool inPlace)
{
    QQuickItem* panel = tab ? findItemByName(tab, QString::fromUtf8(m.panelName)) : nullptr;
    QObject* panelState = panel ? panel->property(m.panelState).value<QObject*>() : nullptr;
    if (!panelState)
        return nullptr;
    m.cast(panelState);
    if (QTest::currentTestFailed())
        return nullptr;
    QQuickItem* page = nullptr;
    if (inPlace) {
        QQuickItem* host = nullptr;
        for (QQuickItem* p = panel; p; p = p->parentItem()) {
            if (p->property("hostState").value<QObject*>())
                host = p;
        }
        if (host)
            (void)QTest::qWaitFor([&] { return (page = host->property("chartItem").value<QQuickItem*>()); },
                                  ovantu::testsupport::deadline());
        return page;
    }
    if (QTest::qWaitFor([&] { return app.navigator()->depth() == 2; }, ovantu::testsupport::deadline()))
        page = app.topPage();
    return page;
}

} // namespace ovantu::testing
